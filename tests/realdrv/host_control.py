"""Answers the guest's requests on its control line (ttyS2), one line each:
the guest asks the host to send, check, break, stream, unplug and re-plug."""
import threading

from host_ends import pattern

FTDI_DEVICE = {"driver": "usb-serial", "id": "ftdi", "bus": "uhci.0", "chardev": "ftdi"}


class Control:
    def __init__(self, sock, ends, qmp, log):
        self.file = sock.makefile("rwb")
        self.ends = ends
        self.qmp = qmp
        self.log = log
        self.closed = threading.Event()
        threading.Thread(target=self._run, daemon=True).start()

    def _run(self):
        try:
            for raw in self.file:
                line = raw.decode(errors="replace").strip()
                if not line:
                    continue
                try:
                    reply = self.handle(line.split())
                except Exception as e:  # the guest's test fails, the host goes on
                    reply = f"err {type(e).__name__}: {e}"
                self.log(f"[ctl] {line} -> {reply}")
                self.file.write(reply.encode() + b"\n")
                self.file.flush()
        except OSError:
            pass  # QEMU has gone; the console's end tells the rest
        self.closed.set()

    def handle(self, words):
        cmd, args = words[0], words[1:]
        if cmd == "hello":
            return "ok"
        if cmd in ("unplug", "plug"):
            if cmd == "unplug":
                # QEMU 7.2 dies (SIGSEGV in usb_wakeup) when its chardev
                # hands the adapter data while it is being removed: the
                # stream stops and QEMU takes all of it first. What QEMU
                # and the guest hold is still in flight at the unplug.
                self.ends["ftdi"].stream(False)
                self.ends["ftdi"].wait_drained(10)
                self.qmp.execute("device_del", id="ftdi")
                self.qmp.wait_event("DEVICE_DELETED", 20)
            else:
                self.qmp.execute("device_add", **FTDI_DEVICE)
            return "ok"
        end = self.ends[args[0]]
        if cmd == "send":  # send END COUNT START
            end.send(pattern(int(args[1]), int(args[2])))
            return "ok"
        if cmd == "expect":  # expect END COUNT START TIMEOUT_MS
            count, start = int(args[1]), int(args[2])
            got = end.take(count, int(args[3]) / 1000)
            want = pattern(count, start)
            if got == want:
                return "ok"
            diff = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), len(got))
            return f"bad got {len(got)} of {count}, first difference at {diff}"
        if cmd == "clear":
            end.clear()
            return "ok"
        if cmd == "count":
            return f"ok {end.count()}"
        if cmd == "waitcount":  # waitcount END COUNT TIMEOUT_MS
            return f"ok {end.wait_count(int(args[1]), int(args[2]) / 1000)}"
        if cmd == "sink":
            end.sink = args[1] == "on"
            end.clear()
            return "ok"
        if cmd == "stream":
            return f"ok {end.stream(args[1] == 'on')}"
        if cmd == "break":
            end.send_break()
            return "ok"
        return "err unknown request"
