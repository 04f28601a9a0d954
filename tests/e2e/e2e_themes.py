"""The windows keep their look whatever theme or style the desktop hands Qt:
each program under a dark GTK theme and under the Adwaita styles goes
through the same steps as under Qt's default look, and each step's
screenshots must match the default look's, with every caption and button
text readable (WCAG contrast, measured on the screenshots).

usage: e2e_themes.py QUILLMONT16 QUILLMONT8 QUILLMONTLITE QUILLMONT-VPORT

QUILL_E2E_ONLY=REGEX runs only the programs whose names match it."""
import os
import re
import sys
import tempfile
import unittest

from e2e_case import VARIANTS, run_suite, start_run
from e2e_pixels import Shot, contrast, different_pixels
from quill_testing import wait_for, wait_for_equal, wait_until
from e2e_ui import OPENED, Atspi, Program, Role, _children, _find

GTK = {"QT_QPA_PLATFORMTHEME": "gtk3"}
# (name, environment over Qt's default look)
THEMES = [
    ("gtk3 Adwaita:dark", dict(GTK, GTK_THEME="Adwaita:dark")),
    ("gtk3 HighContrast:dark", dict(GTK, GTK_THEME="HighContrast:dark")),
    ("Adwaita style", {"QT_STYLE_OVERRIDE": "Adwaita"}),
    ("Adwaita-Dark style", {"QT_STYLE_OVERRIDE": "Adwaita-Dark"}),
    ("Fusion on gtk3", dict(GTK, GTK_THEME="Adwaita:dark", QT_STYLE_OVERRIDE="Fusion")),
]
TOLERANCE = 40  # per channel
MOST_DIFFERENT = 0.005  # of a shot's pixels
TEXT_CONTRAST, DISABLED_CONTRAST = 4.5, 3.0
# The main window's captions: the look colours their background, not their text.
CAPTIONS = [(4, 8, 6, 13), (4, 40, 6, 13), (4, 72, 8, 13), (8, 104, 91, 13), (8, 152, 106, 13),
            (8, 200, 403, 13)]
BUTTON_INSET = 3  # inside a button's frame: its face and its text


def box_of(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def settled(box):
    """A shot of a screen rectangle once two in a row are the same."""
    previous = None

    def again():
        nonlocal previous
        current, previous = previous, Shot.of_screen(*box)
        return current == previous
    wait_until(again, f"the screen at {box} to settle")
    return previous


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def text_regions(window, captions=()):
    """(what, rectangle in the window, least contrast) of every text in it that
    the look leaves to the palette: its buttons, and the captions given."""
    x0, y0, _, _ = box_of(window)
    regions = [(f"caption at {r[:2]}", r, TEXT_CONTRAST) for r in captions]
    for node in (c for c in _children(window) if c.get_role() in (Role.PUSH_BUTTON, Role.LABEL)):
        x, y, width, height = box_of(node)
        enabled = node.get_state_set().contains(Atspi.StateType.ENABLED)
        inset = BUTTON_INSET if node.get_role() == Role.PUSH_BUTTON else 0
        if node.get_role() == Role.LABEL and (captions or not node.get_name()):
            continue  # the main window's captions are given; an empty label has no text
        regions.append((f"{node.get_role_name()} {node.get_name()!r}",
                        (x - x0 + inset, y - y0 + inset, width - 2 * inset, height - 2 * inset),
                        TEXT_CONTRAST if enabled else DISABLED_CONTRAST))
    return regions


class Run:
    """One program started under one look, taken through every step."""

    def __init__(self, session, program, environment):
        processes = session.processes
        ports = tempfile.mkdtemp(dir=processes.workdir)
        self.vport = processes.start_vport(session.vport, "echo", ports)
        self.process = processes.start_program(program, ports, environment)
        self.shots, self.texts = {}, []
        try:
            self.ui = Program(self.process)
            self.steps()
        finally:
            processes.stop(self.process)
            processes.stop(self.vport.process)

    def window_shot(self, step, name, window, captions=(), hidden=None):
        """A settled shot of a window, and its texts' regions cut from it
        (those under `hidden`, the screen rectangle of a window on top, left out)."""
        box = box_of(window)
        shot = self.shots[f"{step}: {name}"] = settled(box)
        for what, (x, y, width, height), least in text_regions(window, captions):
            if not (hidden and overlaps((box[0] + x, box[1] + y, width, height), hidden)):
                self.texts.append((f"{step}: {name}: {what}", shot.crop(x, y, width, height),
                                   least))

    def steps(self):
        ui = self.ui
        wait_until(lambda: ui.text("Send data area") is not None, "the window's controls")
        self.window_shot("start", "main window", ui.main, CAPTIONS)
        ui.press("Open COM")
        wait_for_equal(ui.notice, OPENED, "the notice that the port is open")
        wait_until(lambda: not ui.main.get_state_set().contains(Atspi.StateType.ACTIVE),
                   "the main window inactive")
        message = ui.message_window()
        self.window_shot("message window up", "main window", ui.main, CAPTIONS, box_of(message))
        self.window_shot("message window up", "message window", message)
        ui.dismiss_notice()
        ui.set_text("Send data area", "AB12")
        ui.press("Send Data")
        wait_for_equal(lambda: ui.text("Receive data area"), "AB12", "the block echoed")
        self.window_shot("a block shown", "main window", ui.main, CAPTIONS)
        ui.drop_down_ports()
        listing = box_of(ui.port_list()[1])
        self.window_shot("a list dropped down", "main window", ui.main, CAPTIONS, listing)
        self.shots["a list dropped down: the list"] = settled(listing)


class ThemeCase(unittest.TestCase):
    maxDiff = None  # every unreadable text and unlike step is named
    variant = None
    session = None

    def start(self, environment):
        return Run(self.session, self.session.programs[self.variant.name], environment)

    def assert_readable(self, run, look):
        """Every text's contrast at least its least; all are measured first."""
        unreadable = [f"{what}: {contrast(shot):.2f}:1" for what, shot, least in run.texts
                      if contrast(shot) < least]
        for kind, least_asked in (("text", TEXT_CONTRAST), ("disabled text", DISABLED_CONTRAST)):
            worst = min((contrast(shot), what) for what, shot, least in run.texts
                        if least == least_asked)
            print(f"{self.variant.name}, {look}: least {kind} contrast {worst[0]:.2f}:1 "
                  f"({worst[1]})", file=sys.stderr)
        self.assertEqual(unreadable, [], "texts below their least contrast")

    def assert_alike(self, run, reference, theme):
        """Every step's shots as under the default look; all are compared first."""
        unlike = []
        for step, expected in reference.shots.items():
            shot = run.shots[step]
            self.assertEqual((shot.width, shot.height), (expected.width, expected.height),
                             f"{step}: size")
            share = len(different_pixels(shot, expected, TOLERANCE)) * 3 / len(shot.rgb)
            print(f"{self.variant.name}, {theme}, {step}: {share:.2%} of the pixels differ",
                  file=sys.stderr)
            if share > MOST_DIFFERENT:
                keep(f"{self.variant.name}-{theme}-{step}", shot, expected)
                unlike.append(f"{step}: {share:.2%}")
        self.assertEqual(unlike, [], f"steps unlike the default look (> {MOST_DIFFERENT:.1%})")

    def test_keeps_the_default_look_and_reads(self):
        reference = self.start({})
        with self.subTest("default look"):
            self.assert_readable(reference, "default look")
        for theme, environment in THEMES:
            run = self.start(environment)
            with self.subTest(theme, check="look"):
                self.assert_alike(run, reference, theme)
            with self.subTest(theme, check="contrast"):
                self.assert_readable(run, theme)


def keep(name, shot, expected):
    """Both shots of a failed comparison, for a person to look at."""
    folder = os.environ.get("QUILL_THEME_SHOTS") or tempfile.gettempdir()
    stem = os.path.join(folder, re.sub(r"[^\w.-]+", "_", name))
    shot.save(stem + ".ppm")
    expected.save(stem + "-default.ppm")
    print(f"kept {stem}.ppm and {stem}-default.ppm", file=sys.stderr)


def main(argv):
    programs = start_run(argv, 4, __doc__)

    def tests_of(session):
        for variant in VARIANTS:
            if re.search(os.environ.get("QUILL_E2E_ONLY", ""), variant.name):
                case = type(f"{variant.name}.ThemeCase", (ThemeCase,),
                            {"variant": variant, "session": session})
                yield from unittest.defaultTestLoader.loadTestsFromTestCase(case)

    result = run_suite(programs, argv[4], "quillmont-themes.", tests_of)
    return 0 if result.wasSuccessful() else 1

if __name__ == "__main__":
    sys.exit(main(sys.argv))
