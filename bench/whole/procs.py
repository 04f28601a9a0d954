"""Processes of a whole-program run and the /proc counters read from them.
Every process started here dies with the harness and is stopped by
Processes.stop_all."""
import ctypes
import glob
import os
import select
import signal
import subprocess
import threading
import time
import tty

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def wait_until(condition, what, timeout=20.0, interval=0.002):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out waiting for {what}")
        time.sleep(interval)


class Processes:
    def __init__(self, workdir):
        self.workdir = workdir
        self._running = []

    def start(self, args, log=None, **kwargs):
        out = open(os.path.join(self.workdir, log), "ab") if log else subprocess.DEVNULL
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        kwargs.setdefault("stdout", out)
        kwargs.setdefault("stderr", out)
        try:
            process = subprocess.Popen(args, preexec_fn=_die_with_parent, **kwargs)
        finally:
            if log:
                out.close()
        self._running.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if process in self._running:
            self._running.remove(process)

    def stop_all(self):
        for process in reversed(list(self._running)):
            self.stop(process)

    def start_xvfb(self):
        """Xvfb on a display it picks, black root; returns it and ":N"."""
        read_end, write_end = os.pipe()
        try:
            process = self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                        "-nolisten", "tcp", "-noreset", "-br"], log="xvfb.log",
                       pass_fds=(write_end,))
        finally:
            os.close(write_end)
        with os.fdopen(read_end, "rb") as numbers:
            ready, _, _ = select.select([numbers], [], [], 30)
            if not ready:
                raise RuntimeError("Xvfb reported no display")
            return process, ":" + numbers.readline().decode().strip()


class VirtualPort:
    """quillmont-vport registered as COM1; records when it reports input."""

    def __init__(self, procs, vport, mode, directory):
        self.process = procs.start([vport, "--mode", mode, "--name", "COM1", "--dir", directory],
                                   stdout=subprocess.PIPE, log="vport.log")
        line = self.process.stdout.readline().decode()
        if not line.startswith("registered "):
            raise RuntimeError(f"unexpected first line from the port: {line!r}")
        self.device = line.split()[3]
        self._cv = threading.Condition()
        self._reports = []  # monotonic time of each "rx" line
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            if raw.startswith(b"rx "):
                with self._cv:
                    self._reports.append(time.monotonic())
                    self._cv.notify_all()

    def wait_report(self, after, timeout=5.0):
        """Time of the first report after `after`, or None."""
        with self._cv:
            self._cv.wait_for(lambda: any(t > after for t in self._reports), timeout)
            return next((t for t in self._reports if t > after), None)

    def written(self):
        return io_counter(self.process.pid, "wchar")


class PacedPort:
    """A pty registered as COM1 that the harness feeds at a steady rate
    (bytes per second, every 10 ms) or reads from."""

    def __init__(self, directory):
        self.master, self._slave = os.openpty()
        tty.setraw(self._slave)
        os.set_blocking(self.master, False)
        self.device = os.ttyname(self._slave)
        os.symlink(self.device, os.path.join(directory, "COM1"))
        self._stop = threading.Event()
        self._thread = None
        self.sent = 0

    def feed(self, rate):
        def run():
            chunk = bytes(i % 256 for i in range(max(1, rate // 100)))
            due = time.monotonic()
            while not self._stop.is_set():
                due += 0.01
                try:
                    self.sent += os.write(self.master, chunk)
                except BlockingIOError:  # a reader that stopped reading
                    pass
                time.sleep(max(0.0, due - time.monotonic()))
        self._thread = threading.Thread(target=run, daemon=True)
        self._thread.start()

    def read_exactly(self, count, timeout):
        got = 0
        deadline = time.monotonic() + timeout
        while got < count:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.master], [], [], left)[0]:
                return None
            try:
                got += len(os.read(self.master, count - got))
            except BlockingIOError:
                pass
        return time.monotonic()

    def close(self):
        self._stop.set()
        if self._thread:
            self._thread.join()
        os.close(self.master)
        os.close(self._slave)


def io_counter(pid, name):
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            key, value = line.split(":")
            if key == name:
                return int(value)
    return 0


def cpu_ns(pid):
    """CPU time of every thread of the process, in nanoseconds."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except OSError:  # a thread that just ended
            pass
    return total


def context_switches(pid):
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/status"):
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0
