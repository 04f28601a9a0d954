"""One measurement each: a program or a peer on a port, with the counters
read around a fixed window of time. Each returns plain numbers."""
import os
import statistics
import time

from gui_peers import GraphicalPeers
from peers import Readers
from record_flood import RecordFlood
from procs import PacedPort, context_switches, cpu_ms_per_mb, cpu_ns
from quill_testing import status_kb, wait_until
from x11 import Screen


class Bench(Readers, GraphicalPeers, RecordFlood):
    def __init__(self, procs, build, workdir):
        super().__init__(procs, build, workdir)
        self.xvfb, self.display = procs.start_xvfb()
        self.screen = Screen(self.display)

    def path(self, program):
        return os.path.join(self.build, "app", program)

    # The programs.

    def launch(self, program, ports, args=()):
        """Starts a program with `args`; returns it, its window and the ms to
        its first frame."""
        env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                   QUILLMONT_PORTS=ports, XDG_RUNTIME_DIR=self.workdir)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        start = time.monotonic()
        process = self.procs.start([self.path(program), *args], env=env, log=program + ".log")
        # Polled every 2 ms: the wait is part of the figure.
        window = wait_until(self.screen.main_window, "the main window", 20, 0.002)
        wait_until(lambda: self.screen.painted(window), "the first frame", 20, 0.002)
        return process, window, (time.monotonic() - start) * 1000

    def open_port(self, window, hex_mode=False, send_text="5a"):
        s = self.screen
        s.click(window, "Edit4")
        s.type(window, send_text)
        s.click(window, "Button10")
        s.click_ok(wait_until(s.notice, "the notice that the port is open"))
        wait_until(lambda: not s.notice(), "the notice to close")
        if hex_mode:
            s.click(window, "Button6")

    def quit(self, process):
        self.procs.stop(process)

    def flood_program(self, program, hex_mode, seconds):
        """Bytes per second a program takes from the flood, its CPU share, how
        long each Send Data click takes to reach the port, and its memory."""
        ports = self.ports()
        port = self.vport("flood", ports)
        process, window, _ = self.launch(program, ports)
        rss_before = status_kb(process.pid, "VmRSS")
        self.open_port(window, hex_mode)
        time.sleep(1.0)
        written, cpu = port.written(), cpu_ns(process.pid)
        start = time.monotonic()
        clicks = []
        while time.monotonic() - start < seconds:
            clicked = self.screen.click(window, "Button12")
            answered = port.wait_report(clicked, timeout=2.0)
            clicks.append((answered - clicked) * 1000 if answered else float("inf"))
            time.sleep(0.5)
        elapsed = time.monotonic() - start
        result = {
            "rate": (port.written() - written) / elapsed,
            "cpu": (cpu_ns(process.pid) - cpu) / 1e9 / elapsed,
            "click_median": statistics.median(clicks),
            "click_worst": max(clicks),
            "clicks": len(clicks),
            "rss_before": rss_before,
            "hwm": status_kb(process.pid, "VmHWM"),
        }
        self.quit(process)
        self.procs.stop(port.process)
        return result

    # A steady stream well below what any reader can take.

    def paced_cpu(self, reader, rate, seconds, in_xterm=False):
        """CPU milliseconds per MB received at `rate` bytes per second: of the
        reader, of the terminal emulator showing a peer's output (in_xterm),
        and of the X server."""
        ports = self.ports()
        port = PacedPort(ports)
        stop, pids = [], {}
        try:
            if reader.startswith("quillmont"):
                process, window, _ = self.launch(reader, ports)
                stop.append(process)
                self.open_port(window)
                self.screen.move_away()
                pids["reader"] = process.pid
            elif in_xterm:
                term, peer = self._xterm(self.peer_args(reader, port.device))
                stop.append(term)
                pids["reader"], pids["terminal"] = peer, term.pid
            else:
                process, drain = self._terminal(self.peer_args(reader, port.device))
                stop += [process, drain]
                pids["reader"] = process.pid
            pids["x"] = self.xvfb.pid
            result = cpu_ms_per_mb(port, rate, pids, seconds)
            result.setdefault("terminal", 0.0)
            return result
        finally:
            for p in stop:
                self.procs.stop(p)
            port.close()
            self._drop_log(reader)

    def send_times(self, program, repeats, count=2048):
        """Ms from the Send Data click to the last of `count` bytes at the peer."""
        ports = self.ports()
        port = PacedPort(ports)
        process, window, _ = self.launch(program, ports)
        try:
            self.open_port(window, send_text="a" * count)
            times = []
            for _ in range(repeats):
                clicked = self.screen.click(window, "Button12")
                done = port.read_exactly(count, timeout=10)
                times.append((done - clicked) * 1000 if done else float("inf"))
                time.sleep(0.2)
            return times
        finally:
            self.quit(process)
            port.close()

    def idle_wakeups(self, program, seconds):
        """Context switches per second of every thread, port open, no traffic,
        the pointer away from the window."""
        ports = self.ports()
        port = PacedPort(ports)
        process, window, _ = self.launch(program, ports)
        try:
            self.open_port(window)
            self.screen.move_away()
            time.sleep(2.0)
            before = context_switches(process.pid)
            time.sleep(seconds)
            return (context_switches(process.pid) - before) / seconds
        finally:
            self.quit(process)
            port.close()

    def removal_ms(self, program, repeats):
        """Ms from the device going away (the pty's other end closed, as an
        adapter is pulled out) to the window's notice on the screen."""
        times = []
        for _ in range(repeats):
            ports = self.ports()
            port = PacedPort(ports)
            process, window, _ = self.launch(program, ports)
            try:
                self.open_port(window)
                gone = time.monotonic()
                port.close()
                wait_until(self.screen.notice, "the notice that the device is gone", 20, 0.002)
                times.append((time.monotonic() - gone) * 1000)
            finally:
                self.quit(process)
        return times

    def startup_ms(self, program):
        process, _, ms = self.launch(program, self.ports())
        self.quit(process)
        return ms
