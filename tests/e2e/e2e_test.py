"""The three programs in a real X server, driven through AT-SPI against the
virtual port.

usage: e2e_test.py QUILLMONT16 QUILLMONT8 QUILLMONTLITE QUILLMONT-VPORT

QUILL_E2E_ONLY=REGEX runs only the tests whose ids match it."""
import os
import re
import sys
import unittest

from e2e_case import VARIANTS, ProgramCase, run_suite, start_run
from e2e_look import LookCase
from e2e_manners import MannersCase
from e2e_options import ListCase, OptionsCase
from e2e_placement import PlacementCase
from e2e_record import RecordCase
from quill_testing import wait_for, wait_for_equal, wait_until
from e2e_ui import XK_ESCAPE, XK_RETURN

CLOSED = ("成功！", "串口已经成功关闭！")
DISCONNECTED = ("错误！", "串口已经断开！")
MISSING_PORT = ("QUILLMONT", "Error opening serial port.")
CHART = (8, 280, 440, 177)

# (mode button pressed first, send area, bytes at the port, receive area, status)
SENDS = [
    (None, "AB", b"AB", "AB", "Receive Data By COM-10"),
    ("COM-10", "0A1b", b"\x0a\x1b", "0A1B", "Receive Data By COM-16"),
]
# (send area, button, Edit1, Edit2, Edit3, the button's caption afterwards)
SUMS = [
    ("0A1b", "Send_Sum", "DEC=37", "HEX=25", "Send Data Area Sum", "Receive_Sum"),
    # Another send area: only the receive area ("0A1B") sums to 37.
    ("FFFF", "Receive_Sum", "DEC=37", "HEX=25", "Receive Data Area Sum", "Send_Sum"),
]

# Keys pressed in the open port list: they are the list's, not the window's
# (Esc is no Exit, Enter no Sum), and the shown port stays.
KEYS_IN_OPEN_LIST = [("Esc", XK_ESCAPE), ("Enter", XK_RETURN)]


class SessionCase(ProgramCase):
    def expect_notice(self, ui, expected):
        wait_for_equal(ui.notice, expected, "the notice")
        ui.dismiss_notice()

    def open_port(self, vport, ui):
        ui.open_port()
        self.assertFalse(ui.enabled("Open COM"))

    def send(self, vport, ui, mode_button, area, wire, shown, status):
        if mode_button:
            ui.press(mode_button)
            wait_until(lambda: ui.button("COM-16"), 'hex mode ("COM-16")')
        before = len(vport.received())
        ui.set_text("Send data area", area)
        ui.press("Send Data")
        wait_for_equal(lambda: vport.received()[before:], wire, "the bytes at the port")
        wait_for_equal(lambda: (ui.text("Receive data area"), ui.text("Result")), (shown, status),
                       "the receive area and status")

    def data_sum(self, vport, ui, area, button, dec, hex_, status, next_caption):
        ui.set_text("Send data area", area)
        ui.press(button)
        wait_for_equal(lambda: (ui.text("First operand"), ui.text("Second operand"),
                                ui.text("Result"), ui.button(next_caption) is not None),
                       (dec, hex_, status, True), f"the sum and the {next_caption!r} caption")

    def close_port(self, vport, ui):
        ui.press("Close COM")
        self.expect_notice(ui, CLOSED)
        wait_until(lambda: ui.button("About"), 'the "About" caption back')
        self.assertTrue(ui.enabled("Open COM"))

    def missing_port(self, vport, ui):
        ui.pick_port("COM48")
        ui.press("Open COM")
        wait_for_equal(ui.error_box, MISSING_PORT, "the error box")
        ui.dismiss_error_box()
        # A failed open is no success: no notice, and Open COM stays the way in.
        self.assertIsNone(ui.notice())
        self.assertTrue(ui.enabled("Open COM"))
        self.assertIsNotNone(ui.button("About"))

    def test_serial_session(self):
        vport, ui = self.launch("echo")
        steps = [("Open COM", self.open_port, ()),
                 *((f"send {row[1]}", self.send, row) for row in SENDS),
                 *((row[1], self.data_sum, row) for row in SUMS),
                 ("Close COM", self.close_port, ()),
                 ("missing port", self.missing_port, ())]
        failed = None
        for name, step, args in steps:
            with self.subTest(name):
                if failed:
                    self.skipTest(f"needs {failed}")
                failed = name
                step(vport, ui, *args)
                failed = None

    def test_window_and_chart(self):
        vport, ui = self.launch(self.variant.wave or "echo")
        self.assertEqual(ui.size(), (454, self.variant.height))
        self.assertEqual(ui.has_chart(), self.variant.wave is not None)
        if self.variant.wave:
            self.open_port(vport, ui)
            wait_for(lambda: ui.red_pixels(*CHART), lambda red: red > 100,
                     "a red wave in the chart (clearly red pixels)")

    # A block far longer than the receive area shows reaches a screen reader
    # whole, not only the part that fits.
    def test_a_long_block_reads_whole_on_the_accessibility_bus(self):
        vport, ui = self.launch("echo")
        self.open_port(vport, ui)
        block = "".join(f"{n:03d} ABC gpqy $ " for n in range(30))
        ui.set_text("Send data area", block)
        ui.press("Send Data")
        wait_for_equal(lambda: ui.text("Receive data area"), block, "the whole block echoed")

    # A device that goes away (the virtual port ends, as an adapter is pulled
    # out) closes the port with a notice, rather than leaving it looking open.
    def test_removal_closes_the_port_with_a_notice(self):
        vport, ui = self.launch("echo")
        self.open_port(vport, ui)
        self.session.processes.stop(vport.process)
        self.expect_notice(ui, DISCONNECTED)
        wait_until(lambda: ui.button("About"), 'the "About" caption back')
        self.assertTrue(ui.enabled("Open COM"))
        self.assertFalse(ui.enabled("Close COM"))

    # Enter and Esc in an open list belong to the list, not to the window's
    # Sum and Exit buttons.
    def test_keys_in_open_list(self):
        for name, keysym in KEYS_IN_OPEN_LIST:
            with self.subTest(name):
                vport, ui = self.launch("echo")
                ui.drop_down_ports()
                ui.key(keysym)
                wait_until(lambda: ui.process.poll() is not None or ui.port_list_closed(),
                           "the port list to close")
                self.assertIsNone(ui.process.poll(), "the program ended")
                self.assertEqual(ui.port_list()[0].get_name(), "COM1")
                self.assertIsNone(ui.notice())


class CountingResult(unittest.TextTestResult):
    """Counts every step of a test with steps, and every other test, once."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.passed = 0
        self._with_steps = set()

    def addSubTest(self, test, subtest, outcome):
        super().addSubTest(test, subtest, outcome)
        self._with_steps.add(test.id())
        self.passed += outcome is None

    def addSuccess(self, test):
        super().addSuccess(test)
        self.passed += test.id() not in self._with_steps


def main(argv):
    programs = start_run(argv, 4, __doc__)

    def tests_of(session):
        for variant in VARIANTS:
            for base in (SessionCase, LookCase, MannersCase, OptionsCase, ListCase, RecordCase,
                         PlacementCase):
                case = type(f"{variant.name}.{base.__name__}", (base,),
                            {"variant": variant, "session": session})
                yield from (t for t in unittest.defaultTestLoader.loadTestsFromTestCase(case)
                            if re.search(os.environ.get("QUILL_E2E_ONLY", ""), t.id()))

    result = run_suite(programs, argv[4], "quillmont-e2e.", tests_of, CountingResult)
    failed = len(result.failures) + len(result.errors) + len(result.unexpectedSuccesses)
    if result.expectedFailures:
        print(f"{len(result.expectedFailures)} known failures (expected)")
    print(f"{result.passed} passed, {failed} failed")
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
