"""Each program in a native Wayland session looks as it does under X11: the
same program in weston (headless back end, pixman renderer) and in Xvfb,
each window found on a screenshot by its sky-blue client area, and the two
client areas compared: their size, every pixel within a small tolerance,
and where the chart's axis labels are.

usage: e2e_wayland.py QUILLMONT16 QUILLMONT8 QUILLMONTLITE"""
import os
import subprocess
import sys
import tempfile
import unittest

from e2e_case import VARIANTS, start_run
from e2e_pixels import Shot, axis_labels, different_pixels, find_window
from quill_testing import Processes, wait_for

SKY_BLUE = (166, 202, 240)
SCREEN = (1024, 768)
CHART = (8, 280, 440, 177)
TOLERANCE = 24  # per channel: the same glyphs rendered twice
# A text caret blinks in whichever window has the focus: one column of a
# line edit's height, shown in one shot and not the other.
STRAY_PIXELS = 40
SOCKET = "quillmont-wayland"


class Screens:
    """The two displays and how to take a screenshot of each."""

    def __init__(self, processes):
        self.processes = processes
        _, os.environ["DISPLAY"] = processes.start_xvfb()
        self.runtime = tempfile.mkdtemp(dir=processes.workdir)
        os.chmod(self.runtime, 0o700)
        processes.start_weston(self.runtime, SOCKET)
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env = {
            "x11": dict(base, DISPLAY=os.environ["DISPLAY"], QT_QPA_PLATFORM="xcb",
                        XDG_RUNTIME_DIR=processes.workdir),
            "wayland": dict(base, WAYLAND_DISPLAY=SOCKET, QT_QPA_PLATFORM="wayland",
                            XDG_RUNTIME_DIR=self.runtime),
        }

    def shot(self, session):
        if session == "x11":
            return Shot.of_screen(0, 0, *SCREEN)
        # The screenshooter names its file by the time: one folder per shot.
        with tempfile.TemporaryDirectory(dir=self.processes.workdir) as folder:
            subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env["wayland"],
                           check=True, capture_output=True, timeout=30)
            [name] = os.listdir(folder)
            return Shot.of_image(os.path.join(folder, name))


class WaylandCase(unittest.TestCase):
    variant = None
    screens = None

    def client_area(self, session):
        """The program's client area in the session, once it has been found
        at its size in two screenshots in a row and is the same in both."""
        screens, processes = self.screens, self.screens.processes
        ports = tempfile.mkdtemp(dir=processes.workdir)
        log = f"{self.variant.name}-{session}.log"
        program = processes.start([self.program], log=log,
                                  env=dict(screens.env[session], QUILLMONT_PORTS=ports))
        self.addCleanup(processes.stop, program)
        size = (454, self.variant.height)

        def find():
            shot = screens.shot(session)
            corner = find_window(shot, *size, SKY_BLUE)
            return corner and shot.crop(*corner, *size)

        previous = None

        def settled():
            nonlocal previous
            if program.poll() is not None:
                raise AssertionError(f"the program ended: {processes.log(log)}")
            current, previous = previous, find()
            return current is not None and current == previous

        wait_for(settled, bool, f"a {size[0]}x{size[1]} sky-blue window under {session}", 60)
        processes.stop(program)
        return previous

    def test_looks_as_under_x11(self):
        self.program = self.programs[self.variant.name]
        x11 = self.client_area("x11")
        wayland = self.client_area("wayland")
        if self.variant.wave:
            # The chart's white box, inside the sky-blue margin around it.
            chart = CHART[0] + 12, CHART[1] + 12, CHART[2] - 24, CHART[3] - 24
            left_x11, bottom_x11 = axis_labels(x11.crop(*chart))
            left_wayland, bottom_wayland = axis_labels(wayland.crop(*chart))
            self.assertEqual(left_wayland, left_x11, "rows of the left axis' labels")
            self.assertEqual(bottom_wayland, bottom_x11, "columns of the bottom axis' labels")
        stray = different_pixels(x11, wayland, TOLERANCE)
        if len(stray) > STRAY_PIXELS:
            for name, shot in (("x11", x11), ("wayland", wayland)):
                shot.save(os.path.join(self.keep, f"{self.variant.name}-{name}.ppm"))
        self.assertLessEqual(len(stray), STRAY_PIXELS,
                             f"pixels unlike X11's, first at {stray[:5]}; both kept in {self.keep}")


def main(argv):
    programs = start_run(argv, 3, __doc__)
    keep = tempfile.mkdtemp(prefix="quillmont-wayland-shots.")
    with tempfile.TemporaryDirectory(prefix="quillmont-wayland.") as workdir:
        processes = Processes(workdir)
        suite = unittest.TestSuite()
        try:
            screens = Screens(processes)
            for variant in VARIANTS:
                case = type(f"{variant.name}.WaylandCase", (WaylandCase,),
                            {"variant": variant, "screens": screens, "programs": programs,
                             "keep": keep})
                suite.addTests(unittest.defaultTestLoader.loadTestsFromTestCase(case))
            result = unittest.TextTestRunner(verbosity=2).run(suite)
        finally:
            processes.stop_all()
    failed = len(result.failures) + len(result.errors)
    print(f"{result.testsRun - failed} passed, {failed} failed")
    if not os.listdir(keep):
        os.rmdir(keep)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
