"""Where the window opens on a small screen at a large scale factor: one
that fits is centred, one that does not opens at the top left of the free
area, title bar on the screen. Checked on an X server of that size."""
import re
import subprocess

from e2e_case import ProgramCase
from quill_testing import wait_for

SCREEN = (1366, 768)


def geometry(display, name):
    """(x, y, width, height) of the mapped window with this name, or None."""
    out = subprocess.run(["xwininfo", "-display", display, "-name", name], capture_output=True,
                         text=True).stdout
    fields = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height|Map State):\s*(\S+)",
                             out, re.M))
    if fields.get("Map State") != "IsViewable":
        return None
    return tuple(int(fields[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                          "Width", "Height"))


class PlacementCase(ProgramCase):
    def placed(self, scale):
        processes = self.session.processes
        xvfb, display = processes.start_xvfb(size=f"{SCREEN[0]}x{SCREEN[1]}")
        self.addCleanup(processes.stop, xvfb)
        program = processes.start_program(
            self.session.programs[self.variant.name], processes.workdir,
            env={"DISPLAY": display, "QT_SCALE_FACTOR": str(scale),
                 "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "0"})
        self.addCleanup(processes.stop, program)
        return wait_for(lambda: geometry(display, "Quillmont"), lambda g: g is not None,
                        "the window mapped", 30)

    def test_a_window_larger_than_the_screen_opens_at_its_top_left(self):
        # The smallest of these scales that makes the window taller than the screen.
        scale = 1.75 if self.variant.height > 400 else 3
        x, y, width, height = self.placed(scale)
        self.assertGreater(height, SCREEN[1])
        self.assertEqual((x, y), (0, 0))

    def test_a_window_that_fits_is_centred(self):
        x, y, width, height = self.placed(1.25)
        self.assertLessEqual(abs(x - (SCREEN[0] - width) // 2), 1)
        self.assertLessEqual(abs(y - (SCREEN[1] - height) // 2), 1)
