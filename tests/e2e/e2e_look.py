"""The window as a person sees it, checked on screenshots of the real
program: the colours of the edits and lists with text in them, captions that
fit their boxes, the tab cycle, and the chart's line where a wave puts it."""
from e2e_case import ProgramCase
from e2e_pixels import (Shot, close, count_near, dominant, ends_in_colon, grid_columns, grid_rows,
                        ink_columns, red_line)
from quill_testing import wait_for, wait_for_equal, wait_until
from e2e_ui import XK_ESCAPE, XK_TAB

SKY_BLUE = (166, 202, 240)
MONEY_GREEN, NAVY, RED = (192, 220, 192), (0, 0, 128), (255, 0, 0)
GREY_TEXT, WHITE = (128, 128, 128), (255, 255, 255)
BLUE, LIME = (0, 0, 255), (0, 255, 0)

# (edit, client rectangle, background, text colour, what puts text in it)
EDITS = [
    ("First operand", (16, 8, 190, 24), MONEY_GREEN, NAVY, "typed"),
    ("Second operand", (16, 40, 190, 24), MONEY_GREEN, NAVY, "typed"),
    ("Result", (16, 72, 190, 24), MONEY_GREEN, RED, "received"),
    ("Send data area", (8, 120, 439, 24), GREY_TEXT, WHITE, "typed"),
    ("Receive data area", (8, 168, 439, 24), GREY_TEXT, WHITE, "received"),
]
LISTS = [("Port", 8), ("Baud rate", 97), ("Data bits", 186), ("Parity", 275), ("Stop bits", 364)]
# (label, client rectangle, whose last glyph is a full-width colon)
LABELS = [
    ("Label1", (4, 8, 6, 13), False), ("Label2", (4, 40, 6, 13), False),
    ("Label3", (4, 72, 8, 13), False), ("Label4", (8, 104, 91, 13), True),
    ("Label5", (8, 152, 106, 13), True), ("Label6", (8, 200, 403, 13), True),
]
TAB_CYCLE = ["First operand", "Second operand", "Result", "Port", "Baud rate", "Data bits",
             "Parity", "Send data area", "Receive data area", "+", "-", "*", "/", "Sum",
             "About", "16 -->10", "X ^ Y", "Exit", "Open COM", "Close COM", "Send Data",
             "Send_Sum", "Stop bits", "First operand"]
CHART = (8, 280, 440, 177)
# A straight ramp from the bottom of the axis to its top, in nine samples.
RAMPS = {16: "00002000400060008000A000C000E000FFFF", 8: "00204060" "80A0C0E0FF"}
TEXT_TOLERANCE = 60  # antialiased glyphs: their cores come this close to the text colour


def inside(rect, margin=2):
    x, y, width, height = rect
    return x + margin, y + margin, width - 2 * margin, height - 2 * margin


class LookCase(ProgramCase):
    def test_edits_show_their_colours_with_text_in_them(self):
        vport, ui = self.launch("echo")
        ui.open_port()
        for edit, _, _, _, source in EDITS:
            if source == "typed":
                ui.type_into(edit, "AB12" if edit == "Send data area" else "12345")
        ui.press("Send Data")
        wait_for_equal(lambda: (ui.text("Receive data area"), ui.text("Result")),
                       ("AB12", "Receive Data By COM-10"), "the echo in the receive area")
        for edit, rect, background, text, _ in EDITS:
            with self.subTest(edit):
                shot = ui.shot(*inside(rect))
                self.assertTrue(close(dominant(shot), background, 2),
                                f"background {dominant(shot)}, expected {background}")
                self.assertGreater(count_near(shot, text, TEXT_TOLERANCE), 10,
                                   f"no text drawn in {text}")

    def test_lists_show_blue_with_lime_items_13_pixels_high(self):
        vport, ui = self.launch("echo")
        for name, left in LISTS:
            with self.subTest(name):
                # The text field of the list, short of its drop-down button.
                shot = ui.shot(left + 2, 218, 56, 17)
                self.assertTrue(close(dominant(shot), BLUE, 2), f"background {dominant(shot)}")
                self.assertGreater(count_near(shot, LIME, TEXT_TOLERANCE), 10, "no lime text")
        with self.subTest("the dropped-down port list"):
            combo, listing = ui.port_list()
            ui.drop_down_ports()
            items = [item.get_extents(0) for item in ui.list_items(combo)[:3]]
            self.assertEqual([box.height for box in items], [13, 13, 13])
            self.assertEqual(items[1].y - items[0].y, 13)
            box = listing.get_extents(0)
            origin = ui.main.get_extents(0)
            shot = ui.shot(box.x - origin.x + 2, items[1].y - origin.y, 40, 13)
            self.assertTrue(close(dominant(shot), BLUE, 2), f"background {dominant(shot)}")
            self.assertGreater(count_near(shot, LIME, TEXT_TOLERANCE), 5, "no lime item text")
            ui.key(XK_ESCAPE)

    def test_window_and_message_window_backgrounds(self):
        vport, ui = self.launch("echo")
        self.assertEqual(dominant(ui.shot(0, 0, 454, self.variant.height)), SKY_BLUE)
        ui.press("About")
        wait_until(ui.notice, "the thanks notice")
        box = ui.message_window().get_extents(0)
        self.assertEqual(dominant(Shot.of_screen(box.x, box.y, box.width, box.height)), GREY_TEXT)

    def test_every_caption_fits_its_box(self):
        vport, ui = self.launch("echo")
        for label, rect, colon in LABELS:
            with self.subTest(label):
                shot = ui.shot(*rect)
                self.assertTrue(any(ink_columns(shot, SKY_BLUE)), "nothing drawn")
                # The one-glyph captions fill their boxes by design; a longer
                # caption fits when its closing colon is drawn whole.
                if colon:
                    self.assertTrue(ends_in_colon(shot, SKY_BLUE), "the closing colon is cut off")

    def test_tab_cycles_through_the_controls_in_order(self):
        vport, ui = self.launch("echo")
        ui.type_into("First operand", "1")
        for expected in TAB_CYCLE[1:]:
            ui.key(XK_TAB)
            wait_for_equal(ui.focused, expected, f"the focus after Tab (towards {expected})")

    def test_chart_draws_a_ramp_from_the_bottom_to_the_top(self):
        if not self.variant.bits:
            self.skipTest("no chart")
        vport, ui = self.launch("echo")
        ui.open_port()
        ui.press("COM-10")  # to hex mode
        wait_until(lambda: ui.button("COM-16"), 'hex mode ("COM-16")')
        ramp = RAMPS[self.variant.bits]
        ui.set_text("Send data area", ramp)
        ui.press("Send Data")
        wait_for_equal(lambda: ui.text("Receive data area"), ramp, "the ramp echoed")
        shot = wait_for(lambda: ui.shot(*CHART), lambda s: len(red_line(s)) > 100,
                        "the red line in the chart")
        rows = grid_rows(shot)
        top, bottom = rows[0], rows[-1]
        columns = grid_columns(shot, top, bottom)
        left, right = columns[0], columns[-1]
        line = red_line(shot)
        xs = sorted(line)
        # Nine samples, X = 0 to 8: the line spans the plot from side to side...
        self.assertLessEqual(abs(xs[0] - left), 2, f"starts at {xs[0]}, the plot at {left}")
        self.assertLessEqual(abs(xs[-1] - right), 2, f"ends at {xs[-1]}, the plot at {right}")
        # ...from the axis' 0 to its top...
        self.assertLessEqual(abs(line[xs[0]][1] - bottom), 2, "the first sample is not at 0")
        self.assertLessEqual(abs(line[xs[-1]][0] - top), 2, "the last sample is not at the top")
        # ...rising all the way (other decoding zigzags or leaves the axis),
        highs = [line[x][0] for x in xs]
        self.assertTrue(all(b <= a + 1 for a, b in zip(highs, highs[1:])), f"not rising: {highs}")
        # ...through the middle of the axis at the middle sample.
        middle = (left + right) // 2
        self.assertLessEqual(abs(sum(line[middle]) / 2 - (top + bottom) / 2), 3,
                             f"the middle sample at row {line[middle]}, axis {top}..{bottom}")
