"""The guest's initramfs: busybox, the USB-serial and USB gadget modules of
the installed kernel, an /init script and the programs to run, as a newc cpio archive."""
import os
import pathlib
import stat

# The drivers under test and the USB device emulator's gadget side; what
# they need comes first, in modules.dep order. cp210x, ch341 and pl2303 wait
# for their emulated chips.
WANTED = ["uhci-hcd", "ftdi_sio", "dummy_hcd", "libcomposite", "usb_f_fs", "cdc-acm",
          "cp210x", "ch341", "pl2303"]


def kernel_version():
    """The newest kernel of the linux-image package with modules installed."""
    boots = sorted(pathlib.Path("/boot").glob("vmlinuz-*"))
    for vmlinuz in reversed(boots):
        ver = vmlinuz.name[len("vmlinuz-"):]
        if pathlib.Path("/lib/modules", ver).is_dir():
            return ver, vmlinuz
    raise RuntimeError("no kernel with modules under /boot (linux-image-amd64)")


def module_name(path):
    return pathlib.PurePath(path).name.split(".ko")[0]


def load_order(ver):
    """Paths (under /lib/modules/VER) of WANTED and their dependencies, each
    after the modules it needs."""
    root = pathlib.Path("/lib/modules", ver)
    deps = {}
    for line in (root / "modules.dep").read_text().splitlines():
        path, _, needs = line.partition(":")
        deps[path] = needs.split()
    by_name = {module_name(p).replace("-", "_"): p for p in deps}
    order = []

    def visit(path):
        if path in order:
            return
        # A module's own line lists what it needs, the deepest last.
        for need in reversed(deps[path]):
            visit(need)
        order.append(path)

    for name in WANTED:
        path = by_name.get(name.replace("-", "_"))
        if path is None:
            raise RuntimeError(f"module {name} not found for kernel {ver}")
        visit(path)
    return [root / p for p in order]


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
    names = []
    for path in load_order(ver):
        names.append(module_name(path))
        cpio.file(f"lib/modules/{names[-1]}.ko", path.read_bytes(), 0o644)
    cpio.file("lib/modules/order", ("\n".join(names) + "\n").encode(), 0o644)
    for name, path in programs.items():
        cpio.file("bin/" + name, pathlib.Path(path).read_bytes())
    cpio.file("init", init_script.encode())
    pathlib.Path(out_path).write_bytes(cpio.bytes())
    os.chmod(out_path, 0o644)
    return out_path
