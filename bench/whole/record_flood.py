"""A program under the flood with its port opened from the command line,
plain or recording (--log, --trace) into files on tmpfs; the log is then
checked against what the virtual port wrote."""
import os
import signal
import time

from procs import cpu_ns
from quill_testing import status_kb, wait_until

SHM = "/dev/shm"
# The flood counts 00..FF from its first byte (tools/vport_source.h).
PERIOD = bytes(range(256))
CHUNK = 1 << 20


def settled(get, settle=0.5, timeout=30):
    """What get() returns once it stops changing for `settle` seconds."""
    value, since = get(), time.monotonic()
    deadline = since + timeout
    while time.monotonic() < deadline:
        time.sleep(0.05)
        now = get()
        if now != value:
            value, since = now, time.monotonic()
        elif time.monotonic() - since >= settle:
            break
    return value


def log_is_flood(path, start, end):
    """Whether the file holds exactly the flood's bytes start..end."""
    if os.path.getsize(path) != end - start:
        return False
    expected = PERIOD[start % 256:] + PERIOD * (CHUNK // 256 + 1)
    with open(path, "rb") as f:
        while chunk := f.read(CHUNK):  # a multiple of 256: each starts alike
            if chunk != expected[:len(chunk)]:
                return False
    return True


def traced_bytes(path):
    """Bytes the trace's RX lines count, and how many lines it has."""
    total = lines = 0
    with open(path, "rb") as f:
        for line in f:
            lines += 1
            fields = line.split(b" ", 3)
            if len(fields) > 2 and fields[1] == b"RX":
                total += int(fields[2])
    return total, lines


class RecordFlood:
    def record_flood(self, program, record, seconds):
        """Bytes per second taken from the flood, CPU, resident memory every
        0.5 s; with `record` (True: both files, "log": the log alone), whether
        the log equals what the port wrote."""
        ports = self.ports()
        port = self.vport("flood", ports)
        stem = os.path.join(SHM, f"quill-bench-{os.getpid()}-{program}")
        files = {"log": stem + ".log", "trace": stem + ".trace"}
        args = (["--log", files["log"]] if record else []) + (
            ["--trace", files["trace"]] if record is True else [])
        # The flood fills the pty and waits; opening the port drops what it
        # holds (TComm purges both queues), so the log starts after that.
        # Besides the flood the port writes only its two lines at start.
        lines = len(f"registered COM1 -> {port.device} in {ports}\n"
                    f"quillmont-vport: start Quillmont with QUILLMONT_PORTS={ports}\n")
        dropped = settled(port.written) - lines
        process, window, _ = self.launch(program, ports, args + ["COM1"])
        try:
            s = self.screen
            s.click_ok(wait_until(s.notice, "the notice that the port is open"))
            wait_until(lambda: not s.notice(), "the notice to close")
            s.move_away()
            time.sleep(1.0)
            written, cpu, rss = port.written(), cpu_ns(process.pid), []
            start = time.monotonic()
            while time.monotonic() - start < seconds:
                rss.append(status_kb(process.pid, "VmRSS"))
                time.sleep(0.5)
            elapsed = time.monotonic() - start
            result = {"rate": (port.written() - written) / elapsed,
                      "cpu": (cpu_ns(process.pid) - cpu) / 1e9 / elapsed,
                      "rss": rss, "hwm": status_kb(process.pid, "VmHWM")}
            if record:
                # The flood stops; what the pty still holds drains into the log.
                os.kill(port.process.pid, signal.SIGSTOP)
                sent = settled(port.written) - lines
                result["sent"] = sent - dropped
                result["logged"] = settled(lambda: os.path.getsize(files["log"]))
                result["equal"] = log_is_flood(files["log"], dropped, sent)
                if record is True:
                    settled(lambda: os.path.getsize(files["trace"]))
                    result["traced"], result["trace_lines"] = traced_bytes(files["trace"])
                    result["trace_mb"] = os.path.getsize(files["trace"]) / 1e6
                result["notice"] = s.notice() is not None
                os.kill(port.process.pid, signal.SIGCONT)
            return result
        finally:
            self.quit(process)
            self.procs.stop(port.process)
            for path in files.values():
                if os.path.exists(path):
                    os.remove(path)


def rounds(bench, programs, seconds, log):
    """Each program plain, recording both files and the log alone, in an
    order that lets a drift of the shared machine's load fall on each."""
    r = {}
    names = {False: "", True: " with --log and --trace", "log": " with --log"}
    for program in programs:
        r[program] = {False: [], True: [], "log": []}
        for record in (False, True, "log", "log", True, False):
            log(f"{program} under the flood{names[record]}")
            r[program][record].append(bench.record_flood(program, record, seconds))
    return r
