"""The guest's initramfs: busybox, the USB-serial modules of the installed
kernel, an /init script and the programs to run, as a newc cpio archive."""
import os
import pathlib
import stat

# Load order: each needs the ones before it.
MODULES = ["usb-common", "usbcore", "uhci-hcd", "usbserial", "ftdi_sio"]


def kernel_version():
    """The newest kernel of the linux-image package with modules installed."""
    boots = sorted(pathlib.Path("/boot").glob("vmlinuz-*"))
    for vmlinuz in reversed(boots):
        ver = vmlinuz.name[len("vmlinuz-"):]
        if pathlib.Path("/lib/modules", ver).is_dir():
            return ver, vmlinuz
    raise RuntimeError("no kernel with modules under /boot (linux-image-amd64)")


def module_path(ver, name):
    root = pathlib.Path("/lib/modules", ver, "kernel")
    for candidate in {name, name.replace("-", "_"), name.replace("_", "-")}:
        found = list(root.rglob(candidate + ".ko"))
        if found:
            return found[0]
    raise RuntimeError(f"module {name} not found for kernel {ver}")


class Cpio:
    """A newc archive written entry by entry."""

    def __init__(self):
        self.parts = []
        self.ino = 1

    def _entry(self, name, mode, data=b"", nlink=1):
        fields = [self.ino, mode, 0, 0, nlink, 0, len(data), 0, 0, 0, 0, len(name) + 1, 0]
        self.ino += 1
        header = b"070701" + b"".join(b"%08X" % f for f in fields)
        blob = header + name.encode() + b"\0"
        blob += b"\0" * (-len(blob) % 4) + data
        blob += b"\0" * (-len(blob) % 4)
        self.parts.append(blob)

    def dir(self, name):
        self._entry(name, stat.S_IFDIR | 0o755, nlink=2)

    def file(self, name, data, mode=0o755):
        self._entry(name, stat.S_IFREG | mode, data)

    def symlink(self, name, target):
        self._entry(name, stat.S_IFLNK | 0o777, target.encode())

    def bytes(self):
        self._entry("TRAILER!!!", 0)
        return b"".join(self.parts)


def build(out_path, init_script, programs, ver):
    """programs: {name in /bin: host path}. Returns the archive's path."""
    cpio = Cpio()
    for d in ["bin", "dev", "proc", "sys", "tmp", "lib", "lib/modules"]:
        cpio.dir(d)
    cpio.file("bin/busybox", pathlib.Path("/bin/busybox").read_bytes())
    for applet in ["sh", "mount", "insmod", "poweroff", "cat", "echo", "dmesg", "grep", "sed"]:
        cpio.symlink("bin/" + applet, "busybox")
    for name in MODULES:
        cpio.file(f"lib/modules/{name}.ko", module_path(ver, name).read_bytes(), 0o644)
    for name, path in programs.items():
        cpio.file("bin/" + name, pathlib.Path(path).read_bytes())
    cpio.file("init", init_script.encode())
    pathlib.Path(out_path).write_bytes(cpio.bytes())
    os.chmod(out_path, 0o644)
    return out_path
