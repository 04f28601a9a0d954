"""What the end-to-end tests and the whole-program benchmarks share: the
processes of a run (the X server, the virtual port and the programs), waiting
on a condition, and a raw pseudo-terminal. Every process started here is
stopped by Processes.stop_all, and dies with this one if the run itself is
killed. The runner scripts put this folder on PYTHONPATH."""
import ctypes
import os
import select
import signal
import subprocess
import threading
import time
import tty

_PR_SET_PDEATHSIG = 1
_LOOK_VARIABLES = ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "GTK_THEME")
_libc = ctypes.CDLL(None, use_errno=True)


def die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def wait_for(get, done, what, timeout=15.0, interval=0.05):
    """Returns the first value of get() that done() accepts; errors while the
    UI is settling count as not yet. A time-out shows the last value got."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = get()
            if done(last):
                return last
        except Exception as error:  # the accessible tree changes under us
            last = repr(error)
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}; last seen: {last!r}")
        time.sleep(interval)


def wait_until(condition, what, timeout=15.0, interval=0.05):
    """Returns the first true value of condition()."""
    return wait_for(condition, bool, what, timeout, interval)


def wait_for_equal(get, expected, what, timeout=15.0):
    wait_for(get, lambda value: value == expected, f"{what} to be {expected!r}", timeout)


def open_raw_pty():
    """A pseudo-terminal in raw mode: (master, slave, device path); the
    master does not block. The caller closes both descriptors."""
    master, slave = os.openpty()
    tty.setraw(slave)
    os.set_blocking(master, False)
    return master, slave, os.ttyname(slave)


def status_kb(pid, field):
    """A size field of /proc/PID/status (VmRSS, VmHWM), in kB."""
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith(field + ":"))


def wchar(pid):
    """Bytes the process has written through system calls (/proc/PID/io)."""
    with open(f"/proc/{pid}/io") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("wchar:"))


def _read_line(stream, timeout, what):
    ready, _, _ = select.select([stream], [], [], timeout)
    if not ready:
        raise AssertionError(f"timed out waiting for {what}")
    return stream.readline()


class VirtualPort:
    """A running quillmont-vport: its device, the bytes it reports received
    and when each report came."""

    def __init__(self, process):
        self.process = process
        self._cv = threading.Condition()
        self._received = bytearray()
        self._reports = []  # monotonic time of each "rx" line
        line = _read_line(process.stdout, 15, "the port's registration").decode()
        if not line.startswith("registered "):
            raise AssertionError(f"unexpected first line from the port: {line!r}")
        self.device = line.split()[3]  # registered COMn -> DEVICE in DIR
        self._reader = threading.Thread(target=self._read_reports, daemon=True)
        self._reader.start()

    def _read_reports(self):
        for raw in self.process.stdout:
            at = time.monotonic()
            line = raw.decode(errors="replace").strip()
            if line.startswith("rx "):
                with self._cv:
                    self._received += bytes.fromhex(line[3:])
                    self._reports.append(at)
                    self._cv.notify_all()

    def received(self):
        with self._cv:
            return bytes(self._received)

    def wait_report(self, after, timeout=5.0):
        """Time of the first report after `after`, or None."""
        with self._cv:
            self._cv.wait_for(lambda: any(t > after for t in self._reports), timeout)
            return next((t for t in self._reports if t > after), None)

    def written(self):
        """Bytes the port has written so far."""
        return wchar(self.process.pid)


class Processes:
    def __init__(self, workdir):
        self.workdir = workdir
        self._running = []

    def start(self, args, log=None, **kwargs):
        """Popen with no input, dying with this process; what it prints goes
        to the log named in the working directory unless redirected."""
        out = open(os.path.join(self.workdir, log), "wb") if log else subprocess.DEVNULL
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        kwargs.setdefault("stdout", out)
        kwargs.setdefault("stderr", out)
        try:
            process = subprocess.Popen(args, preexec_fn=die_with_parent, **kwargs)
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

    def start_xvfb(self, *options, size="1024x768"):
        """Starts Xvfb on a display it picks itself; returns it and ":N"."""
        read_end, write_end = os.pipe()
        with os.fdopen(read_end, "rb") as numbers:
            try:
                process = self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      f"{size}x24", "-nolisten", "tcp", "-noreset", *options],
                                     log="xvfb.log", pass_fds=(write_end,))
            finally:
                os.close(write_end)
            number = _read_line(numbers, 30, "Xvfb to report its display").strip()
        return process, ":" + number.decode()

    def start_weston(self, runtime_dir, socket):
        """Starts weston on the headless back end with the pixman renderer,
        the screenshooter allowed (--debug), on a socket in its own runtime
        folder; returns once the socket takes clients."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        process = self.start(["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                              "--no-config", f"--socket={socket}", "--width=1024", "--height=768",
                              "--idle-time=0"],
                             env=dict(env, XDG_RUNTIME_DIR=runtime_dir), log="weston.log")
        path = os.path.join(runtime_dir, socket)
        wait_until(lambda: process.poll() is not None or os.path.exists(path), "weston's socket",
                   30)
        if process.poll() is not None:
            raise AssertionError(f"weston ended: {self.log('weston.log')}")
        return process

    def start_vport(self, vport, mode, directory):
        process = self.start([vport, "--mode", mode, "--dir", directory],
                             stdout=subprocess.PIPE, log=f"vport-{mode}.log")
        return VirtualPort(process)

    def start_program(self, path, ports_dir, look=None, args=(), user=None, env=None):
        """Starts a program with args; `look`, when given, replaces the
        desktop's theme and style variables (QT_QPA_PLATFORMTHEME,
        QT_STYLE_OVERRIDE, GTK_THEME); `user` (uid, gid) runs it as another
        user, with no supplementary groups; `env` adds variables."""
        variables = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                         QUILLMONT_PORTS=ports_dir, XDG_RUNTIME_DIR=self.workdir)
        if look is not None:
            for name in _LOOK_VARIABLES:
                variables.pop(name, None)
            variables.update(look)
        variables.update(env or {})
        command = [path, *args]
        if user is not None:
            command = ["setpriv", f"--reuid={user[0]}", f"--regid={user[1]}", "--clear-groups",
                       *command]
        return self.start(command, env=variables, log=os.path.basename(path) + ".log")

    def log(self, name):
        try:
            with open(os.path.join(self.workdir, name), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

