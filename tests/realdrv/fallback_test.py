#!/usr/bin/env python3
"""Checks that run_realdrv.py falls back from KVM to TCG on each way a KVM
QEMU has been seen to fail, and that a failing last try is still a failure.
KVM is faked by fake_kvm_qemu.py, put first on PATH as qemu-system-x86_64,
so this runs the same with or without /dev/kvm; the TCG boots are real.

  fallback_test.py BUILD_DIR"""
import os
import pathlib
import re
import signal
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
# One short guest test that starts no thread of the component (the program
# counts threads at its end); the environment still waits for both lines.
FILTER = "Lines/LinesTest.TheDriverHasCountersAndModemLines/uart"

# The fake's mode, --kvm, the runner's status, how the log names the
# failure, QEMU's stderr as logged, whether a TCG boot follows.
CASES = [
    ("exit", "first", 0, r"KVM start-up failed: QEMU ended with status -6 before",
     r"qemu-system-x86_64: error: failed to set MSR", True),
    ("drop", "first", 0, r"KVM start-up failed: QMP handshake: ", r"\(empty\)", True),
    ("silent", "first", 0, r"KVM start-up failed: no kernel line within 10 s", r"\(empty\)", True),
    ("exit", "on", 1, r"KVM start-up failed: QEMU ended with status -6 before",
     r"qemu-system-x86_64: error: failed to set MSR", False),
]


def install_fake(bin_dir):
    """The fake as an executable named like QEMU, run by this interpreter."""
    source = (HERE / "fake_kvm_qemu.py").read_text().split("\n", 1)[1]
    fake = bin_dir / "qemu-system-x86_64"
    fake.write_text(f"#!{sys.executable}\n{source}")
    fake.chmod(0o755)


def problems(case, status, log, fake_pid):
    _, _, want_status, reason, stderr, tcg_after = case
    found = []
    if fake_pid is None:
        found.append("the fake never ran under -accel kvm")
    else:
        try:
            os.kill(fake_pid, signal.SIGKILL)
            found.append(f"the failed KVM QEMU (pid {fake_pid}) was left running")
        except ProcessLookupError:
            pass
    if status != want_status:
        found.append(f"exit status {status}, expected {want_status}")
    failed = re.search(f"=== {reason}.*\n=== QEMU's stderr:\n{stderr}", log)
    if not failed:
        found.append(f"no {reason!r} followed by QEMU's stderr {stderr!r}")
        return found
    after = log[failed.end():]
    if tcg_after:
        for want in ("=== trying TCG", "with TCG", "[  PASSED  ] 1 test.",
                     "=== guest program exit status 0"):
            if want not in after:
                found.append(f"no {want!r} after the failure")
    elif "=== FAILED" not in after or "with TCG" in after:
        found.append("the only try's failure is not reported as FAILED")
    return found


def main():
    build = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory(prefix="realdrv-fallback-") as tmp:
        tmp = pathlib.Path(tmp)
        install_fake(tmp)
        for case in CASES:
            mode, kvm = case[:2]
            pid_file = tmp / f"{mode}-{kvm}.pid"
            # CI=true too: an explicit --kvm beats the CI default.
            env = dict(os.environ, PATH=f"{tmp}{os.pathsep}{os.environ['PATH']}", CI="true",
                       QUILL_FAKE_KVM=mode, QUILL_FAKE_KVM_PID=str(pid_file))
            # A file, not a pipe: a QEMU the runner leaves behind would hold a
            # pipe open.
            log_path = tmp / f"{mode}-{kvm}.log"
            with open(log_path, "wb") as out:
                run = subprocess.run([sys.executable, str(HERE / "run_realdrv.py"), build,
                                      "--kvm", kvm, "--filter", FILTER, "--timeout", "300"],
                                     env=env, stdin=subprocess.DEVNULL, stdout=out,
                                     stderr=subprocess.STDOUT, timeout=400)
            log = log_path.read_text(errors="replace")
            fake_pid = int(pid_file.read_text()) if pid_file.exists() else None
            found = problems(case, run.returncode, log, fake_pid)
            print(f"=== {mode} --kvm {kvm}: {'FAILED' if found else 'ok'}", flush=True)
            if found:
                failures += 1
                print(log + "\n".join(f"  - {p}" for p in found), flush=True)
            else:
                print("\n".join(line for line in log.splitlines()
                                if line.startswith(("=== booting", "=== KVM start-up failed"))),
                      flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
