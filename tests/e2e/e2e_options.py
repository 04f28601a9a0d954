"""The command line through the real programs: PORT by COM name and by path,
every setting, a rate the list lacks, --hex, and --list."""
import grp
import os
import subprocess
import sys
import tempfile

from e2e_case import ProgramCase
from e2e_ui import OPENED, list_named
from quill_testing import open_raw_pty, wait_for_equal, wait_until

LISTS = ("Port", "Baud rate", "Data bits", "Parity", "Stop bits")
DEFAULTS = ["COM1", "9600", "数据位8位", "无校验None", "停止位1"]

# (label, arguments (or what they are made of with the port), the lists shown)
STARTS = [
    ("short options", ["-b", "115200", "-d", "7", "-p", "even", "-s", "2", "com1"],
     ["COM1", "115200", "数据位7位", "偶校验Even", "停止位2"]),
    ("long options", ["--baudrate=57600", "--databits=5", "--parity=Space", "--stopbits", "1.5",
                      "COM1"],
     ["COM1", "57600", "数据位5位", "空Space", "停止位1.5"]),
    ("device path", lambda vport: [vport.device], DEFAULTS),
    ("rate not in the list", ["-b", "921600", "COM1"], ["COM1", "921600", *DEFAULTS[2:]]),
]


class OptionsCase(ProgramCase):
    def shown(self, ui):
        return [list_named(ui, what).get_name() for what in LISTS]

    def expect_opened(self, ui):
        wait_for_equal(ui.notice, OPENED, "the notice that the port opened at start")
        ui.dismiss_notice()
        self.assertFalse(ui.enabled("Open COM"))
        self.assertTrue(ui.enabled("Close COM"))

    def echo(self, vport, ui, area, wire, shown):
        before = len(vport.received())
        ui.set_text("Send data area", area)
        ui.press("Send Data")
        wait_for_equal(lambda: vport.received()[before:], wire, "the bytes at the port")
        wait_for_equal(lambda: ui.text("Receive data area"), shown, "the echo shown")

    # With PORT, the port opens at start with the lists showing the settings.
    def test_port_opens_at_start_with_its_settings(self):
        for label, args, shown in STARTS:
            with self.subTest(label):
                vport, ui = self.launch("echo", args)
                self.expect_opened(ui)
                self.assertEqual(self.shown(ui), shown)
                self.echo(vport, ui, "AB", b"AB", "AB")

    # The rate the list lacks is its last item, for this run only.
    def test_a_rate_not_in_the_list_is_added_at_its_end(self):
        vport, ui = self.launch("echo", ["-b", "921600", "COM1"])
        self.expect_opened(ui)
        items = [i.get_name() for i in ui.list_items(list_named(ui, "Baud rate"))]
        self.assertEqual(items[-2:], ["1024000", "921600"])

    # Without PORT the options only select; Open COM opens with them.
    def test_options_alone_select_without_opening(self):
        vport, ui = self.launch("echo", ["-b", "115200", "-p", "odd", "--hex"])
        self.assertEqual(self.shown(ui), ["COM1", "115200", "数据位8位", "奇校验Odd", "停止位1"])
        self.assertTrue(ui.enabled("Open COM"))
        self.assertIsNone(ui.notice())
        ui.press("Open COM")
        wait_for_equal(ui.notice, OPENED, "the notice that the port is open")
        ui.dismiss_notice()
        wait_until(lambda: ui.button("COM-16"), 'the mode switch reading "COM-16"')

    # --hex: blocks show as hex pairs from the first one.
    def test_hex_shows_blocks_in_hex_from_the_start(self):
        vport, ui = self.launch("echo", ["--hex", "COM1"])
        self.expect_opened(ui)
        wait_until(lambda: ui.button("COM-16"), 'the mode switch reading "COM-16"')
        self.echo(vport, ui, "41420d", b"AB\r", "41420D")
        self.assertEqual(ui.text("Result"), "Receive Data By COM-16")

    # A device no COM name leads to gets a free one for this run.
    def test_a_device_without_a_name_gets_a_free_one(self):
        master, slave, path = open_raw_pty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        vport, ui = self.launch("echo", [path])
        self.expect_opened(ui)
        name = list_named(ui, "Port").get_name()
        self.assertRegex(name, r"^COM([2-9]|[1-4][0-9])$")
        ui.set_text("Send data area", "hi")
        ui.press("Send Data")
        got = bytearray()

        def read():
            try:
                got.extend(os.read(master, 64))
            except BlockingIOError:
                pass
            return bytes(got)
        wait_for_equal(read, b"hi", "the bytes at the unnamed device")


# Holds an exclusive flock on the device named first, as picocom and tio do,
# until its input ends.
FLOCK_HOLDER = """
import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
fcntl.flock(fd, fcntl.LOCK_EX)
print("locked", flush=True)
sys.stdin.read()
"""


class ListCase(ProgramCase):
    def list_ports(self, ports, user=None):
        command = [self.session.programs[self.variant.name], "--list"]
        if user:
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", *command]
        run = subprocess.run(command, capture_output=True, text=True, timeout=60,
                             env=dict(os.environ, QUILLMONT_PORTS=ports))
        self.assertEqual(run.returncode, 0, run.stderr)
        return {line.split()[0]: line.split(None, 4) for line in run.stdout.splitlines()}

    def free_pty(self):
        """A device nobody has open: the master is kept, the slave closed."""
        master, slave = os.openpty()
        path = os.ttyname(slave)
        os.close(slave)
        self.addCleanup(os.close, master)
        return path

    # Each port with its device and state: held by another program's flock,
    # free, and, for a user outside the device's group, no permission.
    def test_list_names_who_holds_a_port_and_who_may_not_open_it(self):
        ports = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", ports])
        os.chmod(ports, 0o755)  # the other user reads it too
        held, free = self.free_pty(), self.free_pty()
        os.symlink(held, os.path.join(ports, "COM2"))
        os.symlink(free, os.path.join(ports, "COM3"))
        holder = subprocess.Popen([sys.executable, "-c", FLOCK_HOLDER, held],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(holder.wait)
        self.addCleanup(holder.stdin.close)
        self.assertEqual(holder.stdout.readline().strip(), "locked")

        listed = self.list_ports(ports)
        self.assertEqual(listed["COM2"], ["COM2", held, "-", "-",
                                          f"in use by python3 (pid {holder.pid})"])
        self.assertEqual(listed["COM3"], ["COM3", free, "-", "-", "free"])
        # As a serial device is: root:dialout, 0660.
        os.chown(free, 0, grp.getgrnam("dialout").gr_gid)
        os.chmod(free, 0o660)
        self.assertEqual(self.list_ports(ports, user="nobody")["COM3"][4],
                         "no permission (group dialout)")
