"""One QEMU run of the guest: starting it, its connections, the console it
prints, and how it ended. A failure before the guest program starts raises
StartFailed, which the runner answers with another try (KVM, then TCG)."""
import select
import socket
import subprocess
import threading
import time

from host_control import Control
from host_ends import DataEnd
from host_qmp import Qmp


class StartFailed(Exception):
    """The guest never got as far as its program."""


class Guest:
    def __init__(self, work, kvm, log):
        self.work = work
        self.kvm = kvm
        self.log = log
        self.qemu = None
        self.launched = time.monotonic()
        self.stopped = False
        self.control = None
        self.ends = {}
        self.console_lines = []
        self.exit_code = None
        self.ended_itself = False
        self.done = threading.Event()  # the program's exit line, or the console's end
        self.started = threading.Event()
        self.kernel_up = threading.Event()
        self.stderr_path = work / "qemu.err"

    def _sock(self, name):
        return str(self.work / f"{name}.sock")

    def _command(self, kernel, initrd, run, guest_args):
        accel = ["-accel", "kvm", "-cpu", "host"] if self.kvm else ["-accel", "tcg"]
        client = lambda name: f"socket,id={name},path={self._sock(name)}"
        served = lambda name: client(name) + ",server=on,wait=off,telnet=on"
        return ["qemu-system-x86_64", *accel, "-m", "256", "-smp", "1",
                "-nodefaults", "-no-user-config", "-display", "none", "-no-reboot",
                "-kernel", str(kernel), "-initrd", str(initrd),
                "-append", f"console=ttyS0 edd=off panic=-1 loglevel=4 realdrv.run={run}"
                + "".join(f" realdrv.args={a}" for a in guest_args),
                "-chardev", client("con"), "-serial", "chardev:con",
                "-chardev", served("uart"), "-serial", "chardev:uart",
                "-chardev", client("ctl"), "-serial", "chardev:ctl",
                "-chardev", client("qmp"), "-mon", "chardev=qmp,mode=control",
                "-chardev", served("ftdi"),
                "-device", "piix3-usb-uhci,id=uhci",
                "-device", "usb-serial,bus=uhci.0,chardev=ftdi,id=ftdi"]

    def start(self, kernel, initrd, run, guest_args, deadline):
        """Starts QEMU and makes every connection by the deadline."""
        listeners = {}
        try:
            for name in ("con", "ctl", "qmp"):
                listeners[name] = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                listeners[name].bind(self._sock(name))
                listeners[name].listen(1)
            with open(self.stderr_path, "wb") as err:
                self.qemu = subprocess.Popen(self._command(kernel, initrd, run, guest_args),
                                             stdin=subprocess.DEVNULL, stderr=err)
            self.launched = time.monotonic()
            conns = {name: self._accept(s, name, deadline) for name, s in listeners.items()}
        finally:
            for s in listeners.values():
                s.close()
        qmp = self._step("QMP handshake",
                         lambda: Qmp(conns["qmp"], max(1, deadline - time.monotonic())))
        for name in ("uart", "ftdi"):
            self.ends[name] = self._step(f"connecting to the {name} line", lambda: DataEnd(
                name, self._sock(name), deadline, lambda: self.qemu.poll() is None))
        self.control = Control(conns["ctl"], self.ends, qmp, self.log)
        threading.Thread(target=self._console, args=(conns["con"],), daemon=True).start()

    def _accept(self, listener, name, deadline):
        # Short waits, so that a QEMU that dies before connecting is seen at once.
        while not select.select([listener], [], [], 0.1)[0]:
            if self.qemu.poll() is not None:
                raise StartFailed(f"QEMU ended with status {self.qemu.returncode} "
                                  f"before connecting its {name} socket")
            if time.monotonic() > deadline:
                raise StartFailed(f"QEMU did not connect its {name} socket in "
                                  f"{deadline - self.launched:.0f} s")
        conn, _ = listener.accept()
        return conn

    def _step(self, what, make):
        try:
            return make()
        except Exception as e:
            raise self._failed(f"{what}: {type(e).__name__}: {e}") from e

    def _failed(self, what):
        """A connection broke: says too whether QEMU is ending with it."""
        try:
            self.qemu.wait(2)
            what += f" (QEMU ended with status {self.qemu.returncode})"
        except subprocess.TimeoutExpired:
            pass
        return StartFailed(what)

    def _console(self, sock):
        for raw in sock.makefile("rb"):
            line = raw.decode(errors="replace").rstrip("\r\n")
            self.console_lines.append(line)
            self.log(line)
            if line.startswith("[") or line.startswith("REALDRV-"):
                self.kernel_up.set()
            if line.startswith("REALDRV-START"):
                self.started.set()
            elif line.startswith("REALDRV-EXIT "):
                self.exit_code = int(line.split()[1])
                self.done.set()
        self.done.set()

    def wait_program(self, kernel_by, program_by):
        """Returns once the guest program has started: the kernel's first line
        by one deadline, the program's start by the other."""
        self._wait_start(self.kernel_up, kernel_by, "no kernel line")
        self._wait_start(self.started, program_by, "the guest program did not start")

    def _wait_start(self, event, deadline, what):
        begun = time.monotonic()
        while not event.wait(0.1):
            if self.qemu.poll() is not None:
                raise StartFailed(f"QEMU ended with status {self.qemu.returncode} "
                                  "before the guest program started")
            closed = [name for name, gone in [("console", self.done.is_set()),
                                              ("control", self.control.closed.is_set()),
                                              *((n, e.closed) for n, e in self.ends.items())]
                      if gone]
            if closed:
                raise self._failed(f"the {' and '.join(closed)} connection closed "
                                   "before the guest program started")
            if time.monotonic() > deadline:
                raise StartFailed(f"{what} within {deadline - begun:.0f} s")

    def wait(self, deadline):
        """The guest program's exit status, or None if it never got there."""
        self.done.wait(max(0, deadline - time.monotonic()))
        return self.exit_code

    def stop(self):
        if self.qemu is None or self.stopped:
            return
        self.stopped = True
        self.ended_itself = self.qemu.poll() is not None
        if not self.ended_itself:
            self.qemu.terminate()
            try:
                self.qemu.wait(10)
            except subprocess.TimeoutExpired:
                self.qemu.kill()
                self.qemu.wait()

    def stderr(self):
        try:
            return self.stderr_path.read_text(errors="replace").strip()
        except OSError:
            return ""
