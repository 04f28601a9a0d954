"""How the controls react to the keyboard, the wheel and the clipboard, as a
user at the bench meets them: the classic controls' manners, where Qt's
defaults differ from them."""
import subprocess

from e2e_case import ProgramCase
from e2e_ui import (CONTROL, SHIFT, XK_ESCAPE, XK_KP_ENTER, XK_RETURN, XK_SPACE,
                    XK_TAB, XK_V, Program, caret_and_first_glyph, centre, click_at, edit_named,
                    key_with, keypad_keys, list_named, wheel_at, window_ids, x_property)
from quill_testing import wait_for_equal, wait_until

LISTS = [("Port", "COM1"), ("Baud rate", "9600"), ("Data bits", "数据位8位"),
         ("Parity", "无校验None"), ("Stop bits", "停止位1")]
THANKS = "谢谢！"
# The keypad's 1, decimal key and 5 (evdev key codes: the physical keys,
# whatever the layout makes of them).
KP_1, KP_DECIMAL, KP_5 = 87, 91, 84
# Received as one block and shown in Edit5 as characters: wider than the edit.
LONG_REPLY = "START-" + "0123456789" * 12 + "-END"


class MannersCase(ProgramCase):
    def sum_shows(self, ui, expected):
        """Enter runs Sum: with 5 in Edit1 the running total goes up by 5."""
        Program.key(XK_RETURN)
        wait_for_equal(lambda: ui.text("Result"), expected, "Sum's result in Edit3")

    def prepare_sum(self, ui):
        ui.set_text("First operand", "5")
        ui.set_text("Send data area", "AB")

    # A wheel turned while the pointer passes over a list that does not have
    # the focus changes nothing: no setting, no reopen, no notice, no focus.
    def test_wheel_over_unfocused_lists(self):
        vport, ui = self.launch("echo")
        ui.open_port()
        ui.type_into("First operand", "7")
        for what, shown in LISTS:
            for down in (True, False, True):
                wheel_at(*centre(list_named(ui, what)), down)
        # A key typed now lands after every notch: the events come in order.
        Program.key(ord("1"))
        wait_for_equal(lambda: ui.text("First operand"), "71", "the key typed after the wheel")
        self.assertEqual([list_named(ui, what).get_name() for what, _ in LISTS],
                         [shown for _, shown in LISTS])
        self.assertEqual(ui.focused(), "First operand")
        self.assertIsNone(ui.notice())
        self.assertIsNone(ui.error_box())

    # A list that has the focus (Tab) still follows the wheel.
    def test_wheel_over_focused_list(self):
        vport, ui = self.launch("echo")
        ui.click_into("Result")
        Program.key(XK_TAB)
        wait_for_equal(ui.focused, "Port", "the port list to take the focus")
        Program.key(XK_TAB)
        wait_for_equal(ui.focused, "Baud rate", "the baud list to take the focus")
        wheel_at(*centre(list_named(ui, "Baud rate")), True)
        wait_for_equal(lambda: list_named(ui, "Baud rate").get_name(), "11400", "the next rate")

    # The focused button disabled by its own click leaves no control focused:
    # Enter then means Sum, and Space does nothing.
    def test_keys_after_the_port_buttons(self):
        for button in ("Open COM", "Close COM"):
            with self.subTest(button):
                vport, ui = self.launch("echo")
                self.prepare_sum(ui)
                if button == "Close COM":
                    ui.open_port()
                click_at(*centre(ui.button(button)))
                wait_until(lambda: ui.notice() is not None, "the notice")
                ui.dismiss_notice()
                ui.click_client(300, 108)  # back to the main window, on no control
                Program.key(XK_SPACE)
                self.sum_shows(ui, "5")
                self.assertIsNone(ui.notice(), "Space pressed a button")
                self.assertEqual(vport.received(), b"", "the send area went out")

    # The default and cancel keys react to the plain key only; the keypad's
    # Enter counts as Enter.
    def test_enter_and_esc_with_modifiers(self):
        vport, ui = self.launch("echo")
        ui.type_into("First operand", "5")
        key_with(SHIFT, XK_RETURN)
        key_with(SHIFT, XK_ESCAPE)
        key_with(CONTROL, XK_RETURN)
        self.sum_shows(ui, "5")
        self.assertIsNone(ui.process.poll(), "Shift+Esc ended the program")
        Program.key(XK_KP_ENTER)
        wait_for_equal(lambda: ui.text("Result"), "10", "Sum from the keypad's Enter")

    # The message window's Ok button has the focus and takes Enter.
    def test_enter_closes_the_message_window(self):
        vport, ui = self.launch("echo")
        ui.press("About")
        wait_until(lambda: ui.notice() is not None and ui.notice()[0] == THANKS, "the notice")
        wait_until(lambda: ui.message_focused(), "the Ok button to have the focus")
        Program.key(XK_RETURN)
        wait_until(lambda: ui.notice() is None, "Enter to close the message window")
        self.assertIsNone(ui.process.poll())

    # The message window belongs to the main window: no task bar entry of
    # its own, titled with a notice.
    def test_message_window_is_transient_for_the_main_window(self):
        vport, ui = self.launch("echo")
        ui.press("About")
        wait_until(lambda: window_ids(THANKS), "the message window on the X server")
        main_ids = window_ids("Quillmont")
        transient = x_property(window_ids(THANKS)[0], "WM_TRANSIENT_FOR")
        self.assertIn(int(transient.split()[-1], 16) if transient else None,
                      [int(i, 16) for i in main_ids], f"{transient!r}, main window {main_ids}")

    # A received block longer than the edit shows from its start.
    def test_long_reply_shows_its_start(self):
        vport, ui = self.launch("echo")
        ui.open_port()
        ui.set_text("Send data area", LONG_REPLY)
        ui.press("Send Data")
        wait_for_equal(lambda: ui.text("Receive data area"), LONG_REPLY, "the echo")
        edit = edit_named(ui, "Receive data area")
        wait_for_equal(lambda: caret_and_first_glyph(edit), (0, True), "the caret at 0")

    # Several lines pasted into the send area: the text up to the first line
    # break arrives, and only that is sent.
    def test_paste_stops_at_the_first_line_break(self):
        vport, ui = self.launch("echo")
        ui.open_port()
        clip = self.session.processes.start(["xclip", "-quiet", "-selection", "clipboard"],
                                            stdin=subprocess.PIPE, log="xclip.log")
        self.addCleanup(self.session.processes.stop, clip)
        clip.stdin.write(b"AB\r\nCD\nEF")
        clip.stdin.close()
        ui.type_into("Send data area", "x")
        key_with(CONTROL, XK_V)
        wait_for_equal(lambda: ui.text("Send data area"), "xAB", "the pasted text")
        ui.press("Send Data")
        wait_for_equal(vport.received, b"xAB", "the bytes at the port")

    # On a German layout the keypad's decimal key types a comma; the
    # calculator's numbers take a point, the send area keeps the comma.
    def test_keypad_decimal_key_on_a_german_layout(self):
        subprocess.run(["setxkbmap", "de"], check=True)
        self.addCleanup(subprocess.run, ["setxkbmap", "us"], check=True)
        vport, ui = self.launch("echo")
        for edit, expected in (("First operand", "1.5"), ("Send data area", "1,5")):
            with self.subTest(edit):
                ui.set_text(edit, "")
                ui.click_into(edit)
                keypad_keys([KP_1, KP_DECIMAL, KP_5])
                wait_for_equal(lambda: ui.text(edit), expected, f"the keypad's 1.5 in {edit}")
