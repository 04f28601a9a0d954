#!/usr/bin/env python3
"""Runs the serial component's real-driver tests in a QEMU guest: the 8250
UART at /dev/ttyS1 and QEMU's FTDI adapter under ftdi_sio at /dev/ttyUSB0.
This host drives both lines' far ends and the adapter's unplug and re-plug.
The guest also plays a CDC-ACM modem itself (on dummy_hcd) for cdc_acm.

  run_realdrv.py BUILD_DIR [--bench] [--filter F] [--kvm auto|first|on|off] [--timeout S]
  run_realdrv.py --deps-only

KVM goes first outside CI (CI=true: TCG only); any failure of a KVM try
before the guest program starts (QEMU ending, a connection failing, no
kernel line) is logged and the guest booted again under TCG. Exits non-zero
when any guest test fails, the guest does not finish in time, or the last
try fails. Lines the guest prints as "REALDRV-TABLE ..." and
"REALDRV-BENCH ..." are repeated at the end."""
import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # run from the source tree by CTest
import guest_image  # noqa: E402
from host_qemu import Guest, StartFailed  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
PACKAGES = ["qemu-system-x86", "linux-image-amd64", "busybox-static"]
# A working KVM prints the kernel's first line within a second or two and
# starts the program soon after; a nested KVM may hang before either.
KVM_CONNECT_S = 20
KVM_KERNEL_LINE_S = 10
KVM_PROGRAM_S = 60


def log(text):
    print(text, flush=True)


def kvm_usable():
    return os.access("/dev/kvm", os.R_OK | os.W_OK)


def accelerators(mode):
    """The tries in order: True for KVM, False for TCG."""
    if mode == "on":
        return [True]
    if mode == "off":
        return [False]
    if mode == "first":
        return [True, False]
    # CI wants the same run on every machine, whatever its KVM does.
    if os.environ.get("CI", "").lower() == "true" or not kvm_usable():
        return [False]
    return [True, False]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir", type=pathlib.Path, nargs="?")
    parser.add_argument("--deps-only", action="store_true",
                        help="only install the Debian packages the guest needs")
    parser.add_argument("--bench", action="store_true", help="run the benchmark instead")
    parser.add_argument("--kvm", choices=["auto", "first", "on", "off"], default="auto",
                        help="auto: TCG under CI, else KVM first where /dev/kvm is usable; "
                        "first: KVM, then TCG on any failure; on: KVM only; off: TCG only")
    parser.add_argument("--filter", help="the guest's --gtest_filter; with --bench, \"chips\" runs only the emulated chips")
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
    deadline = began + args.timeout
    tries = accelerators(args.kvm)
    code = guest = None
    for i, kvm in enumerate(tries):
        accel = "KVM" if kvm else "TCG"
        log(f"=== booting {ver} with {accel}")
        if args.bench:
            guest_args = [accel.lower()] + ([args.filter] if args.filter else [])
        else:
            guest_args = ["--gtest_color=no"]
            if args.filter:
                guest_args.append(f"--gtest_filter={args.filter}")
        guest = Guest(work, kvm, log)

        def within(seconds):
            # TCG is the last resort and may be slow on a loaded machine: it
            # has the whole run's time.
            return min(deadline, time.monotonic() + seconds) if kvm else deadline

        try:
            guest.start(kernel, initrd, run, guest_args, within(KVM_CONNECT_S))
            guest.wait_program(within(KVM_KERNEL_LINE_S), within(KVM_PROGRAM_S))
            code = guest.wait(deadline)
            guest.stop()
            if guest.ended_itself:
                log(f"=== QEMU ended with status {guest.qemu.returncode}")
                log(guest.stderr())
            break
        except StartFailed as e:
            guest.stop()
            log(f"=== {accel} start-up failed: {e}")
            log(f"=== QEMU's stderr:\n{guest.stderr() or '(empty)'}")
            if i + 1 == len(tries):
                log("=== FAILED: the guest program never started")
                return 1
            log("=== trying TCG")
        finally:
            guest.stop()
            for f in work.glob("*.sock"):
                f.unlink()
    log(f"=== guest run took {time.monotonic() - began:.0f} s")
    for line in guest.console_lines:
        if line.startswith(("REALDRV-INFO", "REALDRV-TABLE", "REALDRV-BENCH")):
            log(line)
    if code is None:
        log("=== FAILED: the guest program did not finish "
            + ("(its console closed)" if guest.done.is_set() else "in time"))
        return 1
    log(f"=== guest program exit status {code}")
    return 0 if code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
