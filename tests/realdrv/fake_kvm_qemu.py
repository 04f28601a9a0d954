#!/usr/bin/env python3
"""Stands in for qemu-system-x86_64, earlier on PATH, in the runner's
fallback test: given "-accel kvm" it fails as $QUILL_FAKE_KVM says and
writes its process id to $QUILL_FAKE_KVM_PID; otherwise it becomes the real
QEMU found further along PATH.

  exit    QEMU's abort under a KVM it cannot use: the MSR error, no connection
  drop    connects the runner's sockets, closes them and aborts
  silent  connects, answers the monitor and serves both data lines, but the
          kernel never prints; lives until killed"""
import json
import os
import shutil
import socket
import sys
import threading


def chardevs(argv):
    """{id: (path, served)} of the -chardev socket options."""
    found = {}
    for flag, value in zip(argv, argv[1:]):
        if flag == "-chardev" and value.startswith("socket,"):
            opts = dict(kv.split("=", 1) for kv in value.split(",")[1:])
            found[opts["id"]] = (opts["path"], opts.get("server") == "on")
    return found


def monitor_id(argv):
    for flag, value in zip(argv, argv[1:]):
        if flag == "-mon":
            return dict(kv.split("=", 1) for kv in value.split(","))["chardev"]
    return None


def connect(path):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    return s


def serve(path):
    """Listens like QEMU's telnet chardev, keeping every connection open."""
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(1)

    def run():
        kept = []
        while True:
            kept.append(listener.accept()[0])

    threading.Thread(target=run, daemon=True).start()


def answer_monitor(sock):
    f = sock.makefile("rwb")
    f.write(json.dumps({"QMP": {"version": {}, "capabilities": []}}).encode() + b"\n")
    f.flush()
    for _ in f:
        f.write(b'{"return": {}}\n')
        f.flush()


def fail(mode, argv):
    if mode == "exit":
        sys.stderr.write("qemu-system-x86_64: error: failed to set MSR 0x10a to 0x69\n")
        sys.stderr.flush()
        os.abort()
    devs = chardevs(argv)
    clients = {name: connect(path) for name, (path, served) in devs.items() if not served}
    if mode == "drop":
        for s in clients.values():
            s.close()
        os.abort()
    if mode == "silent":
        for path, served in devs.values():
            if served:
                serve(path)
        answer_monitor(clients[monitor_id(argv)])
        threading.Event().wait()  # until the runner kills it
    sys.exit(f"fake_kvm_qemu: unknown mode {mode!r}")


def main():
    argv = sys.argv[1:]
    if any(a == "-accel" and b == "kvm" for a, b in zip(argv, argv[1:])):
        with open(os.environ["QUILL_FAKE_KVM_PID"], "w") as f:
            f.write(str(os.getpid()))
        fail(os.environ.get("QUILL_FAKE_KVM", "exit"), argv)
    own = os.path.realpath(os.path.dirname(os.path.abspath(sys.argv[0])))
    rest = [d for d in os.environ["PATH"].split(os.pathsep) if os.path.realpath(d or ".") != own]
    real = shutil.which("qemu-system-x86_64", path=os.pathsep.join(rest))
    if real is None:
        sys.exit("fake_kvm_qemu: no real qemu-system-x86_64 on PATH")
    os.execv(real, [real, *argv])


if __name__ == "__main__":
    main()
