"""The X side of a whole-program run: finding the main window, clicking and
typing into it through XTEST, and telling when its first frame is painted."""
import select
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

# Control centres in window coordinates, from the form's fixed layout.
CONTROLS = {
    "Edit4": (227, 132),
    "Button6": (329, 84),      # About / COM-10 / COM-16
    "Button10": (56, 260),     # Open COM
    "Button12": (283, 260),    # Send Data
}
NOTICE_SIZE = (268, 86)
NOTICE_OK = (133, 68)
SKY_BLUE = (166, 202, 240)     # the form's background
MONEY_GREEN = (192, 220, 192)  # the operand fields


class Screen:
    def __init__(self, name):
        self.d = display.Display(name)
        self.root = self.d.screen().root

    def _viewable(self, matches):
        for w in self.root.query_tree().children:
            try:
                if w.get_attributes().map_state == X.IsViewable and matches(w):
                    return w
            except Exception:  # a window that went away meanwhile
                continue
        return None

    def main_window(self):
        return self._viewable(lambda w: w.get_wm_name() == "Quillmont")

    def notice(self):
        """The message window, when it is up."""
        return self._viewable(lambda w: (w.get_geometry().width, w.get_geometry().height)
                              == NOTICE_SIZE)

    def click_ok(self, notice):
        self._click_at(notice, *NOTICE_OK)

    def _origin(self, window):
        t = window.translate_coords(self.root, 0, 0)
        return -t.x, -t.y

    def pixel(self, window, x, y):
        raw = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
        return raw[2], raw[1], raw[0]

    def painted(self, window):
        """True once the form's background and an operand field are drawn."""
        try:
            return self.pixel(window, 1, 1) == SKY_BLUE and \
                self.pixel(window, 100, 20) == MONEY_GREEN
        except Exception:
            return False

    def move_away(self):
        xtest.fake_input(self.d, X.MotionNotify, x=1, y=1)
        self.d.sync()

    def _click_at(self, window, x, y):
        """Returns the time just before the click was sent: once it is sent,
        the answer may come before this thread runs again."""
        ox, oy = self._origin(window)
        sent = time.monotonic()
        xtest.fake_input(self.d, X.MotionNotify, x=ox + x, y=oy + y)
        xtest.fake_input(self.d, X.ButtonPress, 1)
        xtest.fake_input(self.d, X.ButtonRelease, 1)
        self.d.sync()
        return sent

    def click(self, window, control):
        return self._click_at(window, *CONTROLS[control])

    def window_titled(self, prefix):
        return self._viewable(lambda w: (w.get_wm_name() or "").startswith(prefix))

    def colours(self, window, points):
        """The colour at each point, or None while the window is not there."""
        try:
            return [self.pixel(window, x, y) for x, y in points]
        except Exception:
            return None

    def click_at(self, window, x, y):
        return self._click_at(window, x, y)

    def key(self, window, name, held=None):
        """Presses a key by its keysym name, with `held` (a keysym name) down;
        with no window, to whichever holds the focus or a grab."""
        if window:
            window.set_input_focus(X.RevertToParent, X.CurrentTime)
        codes = [self.d.keysym_to_keycode(XK.string_to_keysym(k)) for k in (held, name) if k]
        for code in codes:
            xtest.fake_input(self.d, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()

    def type(self, window, text):
        # No window manager here: keys go where the focus is put.
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        for ch in text:
            code = self.d.keysym_to_keycode(XK.string_to_keysym(ch))
            xtest.fake_input(self.d, X.KeyPress, code)
            xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()


class Popups:
    """Windows mapped on the screen, heard on a connection of their own so
    that waiting for one costs no polling."""

    def __init__(self, name):
        self.d = display.Display(name)
        self.d.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.sync()

    def drop_pending(self):
        while self.d.pending_events():
            self.d.next_event()

    def wait(self, kind, timeout):
        """The next window mapped (X.MapNotify) or unmapped (X.UnmapNotify)
        as a child of the root, or None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            while self.d.pending_events():
                event = self.d.next_event()
                if event.type == kind:
                    return event.window
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.d.fileno()], [], [], left)[0]:
                return None
