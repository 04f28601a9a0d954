"""Processes of a whole-program run and the /proc counters read from them.
Every process started here dies with the harness and is stopped by
Processes.stop_all."""
import glob
import os
import select
import threading
import time

import quill_testing


class Processes(quill_testing.Processes):
    def start_xvfb(self):
        """Xvfb with a black root."""
        return super().start_xvfb("-br")


class PacedPort:
    """A pty registered as COM1 that the harness feeds at a steady rate
    (bytes per second, every 10 ms) or reads from."""

    def __init__(self, directory):
        self.master, self._slave, self.device = quill_testing.open_raw_pty()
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


def cpu_ms_per_mb(port, rate, pids, seconds):
    """Feeds `port` at `rate` bytes/s and returns each pid's CPU ms per MB fed
    over `seconds`, after a second to settle."""
    port.feed(rate)
    time.sleep(1.0)
    sent = port.sent
    before = {k: cpu_ns(pid) for k, pid in pids.items()}
    time.sleep(seconds)
    mb = (port.sent - sent) / 1e6
    return {k: (cpu_ns(pid) - before[k]) / 1e6 / mb for k, pid in pids.items()}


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
