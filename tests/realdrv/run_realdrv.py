#!/usr/bin/env python3
"""Runs the serial component's real-driver tests in a QEMU guest: the 8250
UART at /dev/ttyS1 and QEMU's FTDI adapter under ftdi_sio at /dev/ttyUSB0.
This host drives both lines' far ends and the adapter's unplug and re-plug.

  run_realdrv.py BUILD_DIR [--bench] [--filter F] [--kvm auto|on|off] [--timeout S]
  run_realdrv.py --deps-only

Exits non-zero when any guest test fails, the guest does not finish in time,
or QEMU fails. Lines the guest prints as "REALDRV-TABLE ..." and
"REALDRV-BENCH ..." are repeated at the end."""
import argparse
import os
import pathlib
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # run from the source tree by CTest
import guest_image  # noqa: E402
from host_control import Control  # noqa: E402
from host_ends import DataEnd  # noqa: E402
from host_qmp import Qmp  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
PACKAGES = ["qemu-system-x86", "linux-image-amd64", "busybox-static"]


def log(text):
    print(text, flush=True)


def kvm_usable():
    return os.access("/dev/kvm", os.R_OK | os.W_OK)


class Guest:
    """One QEMU run: its sockets, the console it prints, how it ended."""

    def __init__(self, work, kernel, initrd, run, kvm, guest_args):
        self.work = work
        self.console_lines = []
        self.exit_code = None
        self.done = threading.Event()
        self.started = threading.Event()
        self.kernel_up = threading.Event()
        listeners = {}
        for name in ("con", "ctl", "qmp"):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.bind(str(work / f"{name}.sock"))
            s.listen(1)
            listeners[name] = s
        accel = ["-accel", "kvm", "-cpu", "host"] if kvm else ["-accel", "tcg"]
        served = lambda name: (f"socket,id={name},path={work / (name + '.sock')},"
                               "server=on,wait=off,telnet=on")
        client = lambda name: f"socket,id={name},path={work / (name + '.sock')}"
        cmd = ["qemu-system-x86_64", *accel, "-m", "256", "-smp", "1",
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
        self.stderr_path = work / "qemu.err"
        with open(self.stderr_path, "wb") as err:
            self.qemu = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stderr=err)
        try:
            deadline = time.monotonic() + 20
            conns = {}
            for name, s in listeners.items():
                s.settimeout(20)
                conns[name], _ = s.accept()
                conns[name].settimeout(None)
                s.close()
            self.ends = {"uart": DataEnd("uart", str(work / "uart.sock"), deadline),
                         "ftdi": DataEnd("ftdi", str(work / "ftdi.sock"), deadline)}
            self.qmp = Qmp(conns["qmp"])
        except BaseException:
            self.stop()
            raise
        self.control = Control(conns["ctl"], self.ends, self.qmp, log)
        threading.Thread(target=self._console, args=(conns["con"],), daemon=True).start()

    def _console(self, sock):
        for raw in sock.makefile("rb"):
            line = raw.decode(errors="replace").rstrip("\r\n")
            self.console_lines.append(line)
            log(line)
            if line.startswith("[") or line.startswith("REALDRV-"):
                self.kernel_up.set()
            if line.startswith("REALDRV-START"):
                self.started.set()
            elif line.startswith("REALDRV-EXIT "):
                self.exit_code = int(line.split()[1])
                self.done.set()
        self.done.set()

    def wait(self, timeout):
        """The guest program's exit status, or None if it never got there."""
        if not self.started.wait(min(timeout, 120)):
            return None
        self.done.wait(timeout)
        return self.exit_code

    def stop(self):
        if self.qemu.poll() is not None:
            log(f"=== QEMU ended with status {self.qemu.returncode}")
            log(self.stderr_path.read_text(errors="replace"))
        else:
            self.qemu.terminate()
            try:
                self.qemu.wait(10)
            except subprocess.TimeoutExpired:
                self.qemu.kill()
                self.qemu.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir", type=pathlib.Path, nargs="?")
    parser.add_argument("--deps-only", action="store_true",
                        help="only install the Debian packages the guest needs")
    parser.add_argument("--bench", action="store_true", help="run the benchmark instead")
    parser.add_argument("--kvm", choices=["auto", "on", "off"], default="auto")
    parser.add_argument("--filter", help="the guest's --gtest_filter")
    parser.add_argument("--timeout", type=float, default=420, help="whole guest run, s")
    args = parser.parse_args()

    subprocess.run([str(ROOT / "scripts/deps.sh"), *PACKAGES], check=True)
    if args.deps_only:
        return 0
    if args.build_dir is None:
        parser.error("the build directory is needed")
    build = args.build_dir.resolve()
    run = "realdrv_bench" if args.bench else "realdrv_tests"
    path = build / ("bench" if args.bench else "tests/realdrv") / run
    if not path.exists():
        log(f"missing {path}: build the target {run} first")
        return 2
    programs = {run: path}

    ver, kernel = guest_image.kernel_version()
    began = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="realdrv-") as tmp:
        work = pathlib.Path(tmp)
        # Debian installs the kernel readable by root only.
        if not os.access(kernel, os.R_OK):
            copy = work / kernel.name
            with open(copy, "wb") as out:
                subprocess.run(["sudo", "cat", str(kernel)], stdout=out, check=True)
            kernel = copy
        return run_guest(args, work, ver, kernel, programs, run, began)


def run_guest(args, work, ver, kernel, programs, run, began):
    initrd = guest_image.build(work / "initrd.cpio", (HERE / "guest_init.sh").read_text(),
                               programs, ver)
    tries = [True, False] if args.kvm == "auto" and kvm_usable() else [args.kvm == "on"]
    code = None
    for kvm in tries:
        log(f"=== booting {ver} with {'KVM' if kvm else 'TCG'}")
        if args.bench:
            guest_args = ["kvm" if kvm else "tcg"]
        else:
            guest_args = ["--gtest_color=no"]
            if args.filter:
                guest_args.append(f"--gtest_filter={args.filter}")
        guest = Guest(work, kernel, initrd, run, kvm, guest_args)
        try:
            # Under a working KVM the kernel's first line comes within a
            # second or two; a nested KVM that hangs before it (seen after
            # "Probing EDD") is given up on and TCG tried instead.
            if kvm and len(tries) > 1 and not guest.kernel_up.wait(10):
                log("=== the kernel did not start under KVM; trying TCG")
                continue
            code = guest.wait(args.timeout - (time.monotonic() - began))
            break
        finally:
            guest.stop()
            for f in work.glob("*.sock"):
                f.unlink()
    log(f"=== guest run took {time.monotonic() - began:.0f} s")
    for line in guest.console_lines:
        if line.startswith(("REALDRV-INFO", "REALDRV-TABLE", "REALDRV-BENCH")):
            log(line)
    if code is None:
        log("=== FAILED: the guest program did not finish in time")
        return 1
    log(f"=== guest program exit status {code}")
    return 0 if code == 0 else 1

if __name__ == "__main__":
    sys.exit(main())
