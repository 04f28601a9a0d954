"""The QEMU monitor's machine protocol (QMP), for unplugging and
re-plugging the USB adapter."""
import json
import time


class Qmp:
    """The QEMU monitor's machine protocol, one command at a time."""

    def __init__(self, sock, timeout):
        """The handshake must be over within the timeout: a QEMU that hangs
        or dies while starting must not hold the run up."""
        self.sock = sock
        self.file = sock.makefile("rwb")
        self.events = []
        sock.settimeout(timeout)
        self._read()  # greeting
        self.execute("qmp_capabilities")
        sock.settimeout(None)

    def _read(self):
        line = self.file.readline()
        if not line:
            raise ConnectionError("QEMU monitor closed")
        return json.loads(line)

    def execute(self, command, **arguments):
        msg = {"execute": command}
        if arguments:
            msg["arguments"] = arguments
        self.file.write(json.dumps(msg).encode() + b"\n")
        self.file.flush()
        while True:
            reply = self._read()
            if "event" in reply:
                self.events.append(reply)
            elif "error" in reply:
                raise RuntimeError(f"{command}: {reply['error']}")
            elif "return" in reply:
                return reply["return"]

    def wait_event(self, name, timeout):
        """Waits for an event (one already seen counts)."""
        end = time.monotonic() + timeout
        while True:
            for i, e in enumerate(self.events):
                if e["event"] == name:
                    return self.events.pop(i)
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {name} event")
            self.sock.settimeout(left)
            try:
                self.events.append(self._read())
            finally:
                self.sock.settimeout(None)
