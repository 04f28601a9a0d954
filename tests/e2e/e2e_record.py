"""The record of a session (--log, --trace) and --reconnect, through the real
programs on the virtual port."""
import os
import re

from e2e_case import ProgramCase
from e2e_ui import OPENED
from quill_testing import wait_for, wait_for_equal, wait_until

DISCONNECTED = ("错误！", "串口已经断开！")
REOPENED = ("成功！", "串口已经重新打开！")
CLOSED = ("成功！", "串口已经成功关闭！")
FULL_DISK = ("错误！", "记录文件写入失败：/dev/full（No space left on device）")
LINE = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} (RX|TX|--) (.*)$")


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def trace_lines(path):
    """(kind, rest) of each line; a line of another form fails the test."""
    lines = read_file(path).decode().splitlines()
    parsed = [LINE.match(line) for line in lines]
    assert all(parsed), f"a trace line of another form: {lines}"
    return [(m.group(1), m.group(2)) for m in parsed]


def received_in(lines):
    """The bytes of the RX lines, checked against their counts."""
    data = b""
    for kind, rest in lines:
        if kind == "RX":
            count, *pairs = rest.split(" ")
            assert int(count) == len(pairs), rest
            data += bytes.fromhex("".join(pairs))
    return data


class RecordCase(ProgramCase):
    def path(self, name):
        return os.path.join(self.session.processes.workdir, f"{self.variant.name}-{name}")

    def opened(self, ui):
        wait_for_equal(ui.notice, OPENED, "the notice that the port opened at start")
        ui.dismiss_notice()

    def echo(self, vport, ui, area, wire):
        before = len(vport.received())
        ui.set_text("Send data area", area)
        ui.press("Send Data")
        wait_for_equal(lambda: vport.received()[before:], wire, "the bytes at the port")

    # Every byte received, raw and appended; one line per block and event.
    def test_log_and_trace_hold_the_session(self):
        log, trace = self.path("session.log"), self.path("session.trace")
        with open(log, "wb") as f:
            f.write(b"before\n")
        vport, ui = self.launch("echo", ["--log", log, "--trace", trace, "COM1"])
        self.opened(ui)
        self.echo(vport, ui, "AB", b"AB")
        ui.press("COM-10")
        wait_until(lambda: ui.button("COM-16"), 'hex mode ("COM-16")')
        self.echo(vport, ui, "00FF0d", b"\x00\xff\r")
        wait_for_equal(lambda: read_file(log), b"before\nAB\x00\xff\r", "the log")
        ui.press("Close COM")
        wait_for_equal(ui.notice, CLOSED, "the notice that the port closed")
        lines = wait_for(lambda: trace_lines(trace), lambda t: t and t[-1] == ("--", "close"),
                         "the close in the trace")
        self.assertEqual(lines[0], ("--", f"open COM1 {vport.device} 9600 8N1"))
        self.assertEqual([rest for kind, rest in lines if kind == "TX"],
                         ["2 41 42", "3 00 FF 0D"])
        self.assertEqual(received_in(lines), b"AB\x00\xff\r")

    # A record file that cannot be written is said once; the port, the
    # display and the other file carry on.
    def test_a_full_disk_is_reported_once(self):
        trace = self.path("full.trace")
        vport, ui = self.launch("echo", ["--log", "/dev/full", "--trace", trace, "COM1"])
        self.opened(ui)
        self.echo(vport, ui, "AB", b"AB")
        wait_for_equal(ui.notice, FULL_DISK, "the notice naming the file and the error")
        ui.dismiss_notice()
        self.echo(vport, ui, "CD", b"CD")
        wait_for_equal(lambda: ui.text("Receive data area"), "CD", "the echo shown")
        wait_for_equal(lambda: received_in(trace_lines(trace)), b"ABCD", "both echoes traced")
        self.assertIsNone(ui.notice())

    # The virtual port goes and comes back under its name: the port opens
    # again by itself, and the trace says so.
    def test_reconnect_when_the_port_comes_back(self):
        trace = self.path("reconnect.trace")
        vport, ui = self.launch("echo", ["--reconnect", "--trace", trace, "COM1"])
        self.opened(ui)
        self.session.processes.stop(vport.process)
        wait_for_equal(ui.notice, DISCONNECTED, "the removal notice")
        ui.dismiss_notice()
        self.assertTrue(ui.enabled("Close COM"))
        back = self.session.processes.start_vport(self.session.vport, "echo", self.ports)
        self.addCleanup(self.session.processes.stop, back.process)
        wait_for_equal(ui.notice, REOPENED, "the notice that the port reopened")
        ui.dismiss_notice()
        self.echo(back, ui, "hi", b"hi")
        events = [rest for kind, rest in trace_lines(trace) if kind == "--"]
        self.assertEqual(events[1:], ["removal", f"reopen COM1 {back.device} 9600 8N1"])
        # Close COM ends the port as ever.
        ui.press("Close COM")
        wait_for_equal(ui.notice, CLOSED, "the notice that the port closed")
        self.assertTrue(ui.enabled("Open COM"))
