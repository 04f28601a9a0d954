"""The host ends of the guest's data lines: telnet sockets that QEMU serves,
so that a break can be sent as well as bytes."""
import array
import fcntl
import os
import select
import socket
import termios
import threading
import time

IAC, BREAK = 0xFF, 0xF3
NEGOTIATION = {0xFB, 0xFC, 0xFD, 0xFE}  # WILL WONT DO DONT: one more byte


def pattern(size, start=0):
    """Position i holds (start + i) modulo 251, as the guest's Pattern()."""
    return bytes((start + i) % 251 for i in range(size))


def connect_unix(path, deadline, alive):
    """QEMU serves this socket; it appears shortly after QEMU starts, unless
    QEMU has ended (alive() false)."""
    while True:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.connect(path)
            return s
        except (FileNotFoundError, ConnectionRefusedError):
            s.close()
            if not alive():
                raise ConnectionError(f"QEMU ended before serving {path}")
            if time.monotonic() > deadline:
                raise TimeoutError(f"QEMU never served {path}")
            select.select([], [], [], 0.02)


class DataEnd:
    """One data line's host end: keeps what the guest sent, writes on demand
    without ever blocking the caller for long."""

    def __init__(self, name, path, deadline, alive):
        self.name = name
        self.sock = connect_unix(path, deadline, alive)
        # A small send buffer keeps few stale bytes queued in front of an
        # unplugged adapter.
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4096)
        self.cond = threading.Condition()
        self.buf = bytearray()
        self.total = 0
        self.sink = False
        self.out = bytearray()  # queued for the guest
        self.streaming = False
        self.stream_pos = 0
        self.sent = 0
        self.closed = False
        self._iac = 0  # bytes of a telnet command still to skip
        self._wake_r, self._wake_w = os.pipe()
        threading.Thread(target=self._run, daemon=True).start()

    def _strip(self, data):
        out = bytearray()
        for b in data:
            if self._iac == 1:  # byte after IAC
                if b == IAC:
                    out.append(IAC)
                    self._iac = 0
                else:
                    self._iac = 2 if b in NEGOTIATION else 0
            elif self._iac == 2:
                self._iac = 0
            elif b == IAC:
                self._iac = 1
            else:
                out.append(b)
        return out

    def _wake(self):
        os.write(self._wake_w, b"x")

    def _run(self):
        while not self.closed:
            with self.cond:
                want_write = bool(self.out) or self.streaming
            r, w, _ = select.select([self.sock, self._wake_r], [self.sock] if want_write else [], [])
            if self._wake_r in r:
                os.read(self._wake_r, 512)
            if self.sock in r:
                try:
                    data = self.sock.recv(65536)
                except OSError:  # QEMU has gone
                    data = b""
                if not data:
                    with self.cond:
                        self.closed = True
                        self.cond.notify_all()
                    return
                data = self._strip(data)
                with self.cond:
                    self.total += len(data)
                    if not self.sink:
                        self.buf += data
                    self.cond.notify_all()
            if self.sock in w:
                with self.cond:
                    if not self.out and self.streaming:
                        chunk = pattern(1004, self.stream_pos)
                        self.stream_pos = (self.stream_pos + len(chunk)) % 251
                        self.out += chunk
                    try:
                        n = self.sock.send(bytes(self.out[:4096]), socket.MSG_DONTWAIT)
                    except BlockingIOError:
                        n = 0
                    except OSError:  # QEMU has gone; the reader sees it next
                        self.out.clear()
                        self.streaming = False
                        n = 0
                    del self.out[:n]
                    self.sent += n
                    self.cond.notify_all()

    def send(self, data):
        escaped = bytes(data).replace(b"\xff", b"\xff\xff")
        with self.cond:
            self.out += escaped
        self._wake()

    def send_break(self):
        with self.cond:
            self.out += bytes([IAC, BREAK])
        self._wake()

    def stream(self, on):
        with self.cond:
            self.streaming = on
            if not on:
                self.out.clear()
            sent = self.sent
        self._wake()
        return sent

    def unread(self):
        """Bytes sent that QEMU has not read yet (TIOCOUTQ)."""
        n = array.array("i", [0])
        fcntl.ioctl(self.sock.fileno(), termios.TIOCOUTQ, n)
        with self.cond:
            return n[0] + len(self.out)

    def wait_drained(self, timeout):
        end = time.monotonic() + timeout
        while self.unread() > 0:
            if time.monotonic() > end:
                raise TimeoutError(f"{self.name}: QEMU stopped reading")
            select.select([], [], [], 0.005)

    def take(self, count, timeout):
        """The next `count` bytes from the guest, or fewer at the deadline."""
        end = time.monotonic() + timeout
        with self.cond:
            self.cond.wait_for(lambda: len(self.buf) >= count or time.monotonic() >= end,
                               timeout)
            got = bytes(self.buf[:count])
            del self.buf[:count]
            return got

    def clear(self):
        with self.cond:
            self.buf.clear()

    def count(self):
        with self.cond:
            return self.total

    def wait_count(self, count, timeout):
        with self.cond:
            self.cond.wait_for(lambda: self.total >= count, timeout)
            return self.total
