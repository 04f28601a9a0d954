"""Drives a running program through AT-SPI, the way a screen reader or a
GUI-automation tool does, and reads its screen."""
import os
import subprocess

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from e2e_pixels import Shot, is_red  # noqa: E402
from quill_testing import wait_for_equal, wait_until  # noqa: E402

XK_END, XK_RETURN, XK_ESCAPE, XK_TAB = 0xFF57, 0xFF0D, 0xFF1B, 0xFF09
XK_SPACE, XK_KP_ENTER, XK_V = 0x20, 0xFF8D, 0x76
SHIFT, CONTROL, NUM_LOCK = 1, 4, 16  # X modifier masks (Num Lock is Mod2)
OPENED = ("成功！", "串口已经成功打开！")
Role = Atspi.Role


def _children(node):
    return [c for c in (node.get_child_at_index(i) for i in range(node.get_child_count())) if c]


def _find(node, role, name=None):
    """The first descendant, depth first, with this role (and name). List
    items are never searched: every step is a round trip to the program."""
    for child in _children(node):
        if child.get_role() == role and name in (None, child.get_name()):
            return child
        found = child.get_role() != Role.LIST and _find(child, role, name)
        if found:
            return found
    return None


def _showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def _press(node):
    actions = [node.get_action_name(i) for i in range(node.get_n_actions())]
    node.do_action(actions.index("Press"))


def _apps_of(pid):
    apps = []
    for app in _children(Atspi.get_desktop(0)):
        try:
            if app.get_process_id() == pid:
                apps.append(app)
        except GLib.Error:  # an application that just went away
            continue
    return apps


def start_desktop(processes):
    """An X server with the accessibility bus on it; sets DISPLAY. The bus is
    started now rather than inside the first test, and fails here if it cannot."""
    _, os.environ["DISPLAY"] = processes.start_xvfb()
    # The accessibility bus, started on first use, sends synthetic keys to this display.
    subprocess.run(["dbus-update-activation-environment", "DISPLAY"], check=True)
    Atspi.get_desktop(0).get_child_count()


def click_at(x, y):
    """A left click at a point of the screen, as a user makes it."""
    Atspi.generate_mouse_event(x, y, "b1c")


def centre(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    return box.x + box.width // 2, box.y + box.height // 2


class Program:
    def __init__(self, process):
        self.process = process
        # Under the GTK platform theme the process is on the bus twice, an
        # empty GTK application first: ours is the one with the main window.
        self.app, self.main = wait_until(lambda: self._app_and_main(process.pid),
                                         "the program's main window on the accessibility bus", 30)

    def _app_and_main(self, pid):
        for self.app in _apps_of(pid):
            if main := self._window(lambda w: w.get_name() == "Quillmont"):
                # Nothing here runs a main loop to keep a cache current: ask
                # every time. Only ours: GTK's application fills libatspi's
                # cache, whose upkeep then asks it from inside an event and deadlocks.
                self.app.set_cache_mask(Atspi.Cache.NONE)
                return self.app, main
        return None

    def _window(self, matches):
        return next((w for w in _children(self.app) if _showing(w) and matches(w)), None)

    # Main window controls.
    def button(self, caption):
        return _find(self.main, Role.PUSH_BUTTON, caption)

    def press(self, caption):
        _press(wait_until(lambda: self.button(caption), f'a button "{caption}"'))

    def text(self, edit):
        node = _find(self.main, Role.TEXT, edit)
        return node.get_text(0, -1) if node else None

    def click_into(self, edit):
        node = _find(self.main, Role.TEXT, edit)
        click_at(*centre(node))
        wait_until(lambda: node.get_state_set().contains(Atspi.StateType.FOCUSED),
                   f"{edit} to take the focus")

    def type_into(self, edit, value):
        """Clicks into an edit and types, as a user does."""
        self.click_into(edit)
        Atspi.generate_keyboard_event(0, value, Atspi.KeySynthType.STRING)
        wait_for_equal(lambda: self.text(edit), value, edit)

    def focused(self):
        """What has the keyboard focus in the main window: an edit or a list by
        what it is for, a button by its caption; None when nothing has it."""
        def search(node):
            for child in _children(node):
                if child.get_state_set().contains(Atspi.StateType.FOCUSED):
                    return child
                if child.get_role() != Role.LIST and (found := search(child)):
                    return found
            return None
        node = search(self.main)
        if node is None:
            return None
        if node.get_role() == Role.COMBO_BOX:
            return node.get_description()
        return node.get_name()

    def shot(self, x, y, width, height):
        """A screenshot of a rectangle of the main window's client area."""
        origin = self.main.get_extents(Atspi.CoordType.SCREEN)
        return Shot.of_screen(origin.x + x, origin.y + y, width, height)

    def set_text(self, edit, value):
        _find(self.main, Role.TEXT, edit).set_text_contents(value)
        wait_for_equal(lambda: self.text(edit), value, edit)

    def enabled(self, caption):
        return self.button(caption).get_state_set().contains(Atspi.StateType.ENABLED)

    def size(self):
        box = self.main.get_extents(Atspi.CoordType.SCREEN)
        return box.width, box.height

    def has_chart(self):
        return _find(self.main, Role.FILLER, "Waveform") is not None

    def port_list(self):
        """The port list and its drop-down part."""
        combo = [c for c in _children(self.main) if c.get_role() == Role.COMBO_BOX][0]
        return combo, _find(combo, Role.LIST)

    def drop_down_ports(self):
        combo, listing = self.port_list()
        actions = [combo.get_action_name(i) for i in range(combo.get_n_actions())]
        combo.do_action(actions.index("ShowMenu"))
        wait_until(lambda: _showing(listing), "the port list to drop down")

    @staticmethod
    def key(keysym):
        # An open list holds the keyboard, so the key reaches it wherever the focus was.
        Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)

    def pick_port(self, name):
        """Picks a port as a user does: drop the list down, go to its end,
        click the item."""
        combo, listing = self.port_list()
        item = next(i for i in _children(listing) if i.get_name() == name)
        self.drop_down_ports()
        self.key(XK_END)
        wait_until(lambda: _showing(item), f"{name} shown in the open list")
        click_at(*centre(item))
        wait_for_equal(combo.get_name, name, "the port shown")

    def port_list_closed(self):
        return not _showing(self.port_list()[1])

    def open_port(self):
        """Opens the port at the shown selections and dismisses the notice;
        returns the mode switch, which then reads "COM-10"."""
        self.press("Open COM")
        wait_for_equal(self.notice, OPENED, "the notice that the port is open")
        self.dismiss_notice()
        return wait_until(lambda: self.button("COM-10"), 'the mode switch reading "COM-10"')

    # The message window and the error box.
    def message_window(self):
        return self._window(lambda w: _find(w, Role.PUSH_BUTTON, "Ok") is not None)

    def notice(self):
        """(caption, text) of the message window while it shows, else None."""
        window = self.message_window()
        return (window.get_name(), _find(window, Role.LABEL).get_name()) if window else None

    def message_focused(self):
        """Whether the message window's Ok button has the keyboard focus."""
        window = self.message_window()
        ok = window and _find(window, Role.PUSH_BUTTON, "Ok")
        return bool(ok) and ok.get_state_set().contains(Atspi.StateType.FOCUSED)

    def click_client(self, x, y):
        """A click at a point of the main window's client area."""
        origin = self.main.get_extents(Atspi.CoordType.SCREEN)
        click_at(origin.x + x, origin.y + y)

    def dismiss_notice(self):
        _press(_find(self.message_window(), Role.PUSH_BUTTON, "Ok"))
        wait_until(lambda: self.notice() is None, "the message window to close")

    def error_box(self):
        """(caption, message) of the error box while it shows, else None."""
        box = self._window(lambda w: w.get_role() == Role.ALERT)
        return (box.get_name(), _find(box, Role.LABEL).get_name()) if box else None

    def dismiss_error_box(self):
        _press(_find(self._window(lambda w: w.get_role() == Role.ALERT), Role.PUSH_BUTTON, "OK"))
        wait_until(lambda: self.error_box() is None, "the error box to close")

    def red_pixels(self, x, y, width, height):
        """Clearly red pixels in a rectangle of the main window's client area."""
        return sum(1 for p in self.shot(x, y, width, height).pixels() if is_red(p))

    def list_items(self, combo):
        """The items of a list's drop-down part."""
        return _children(_find(combo, Role.LIST))


def wheel_at(x, y, down=True):
    """One notch of the wheel with the pointer at a point of the screen: X
    gives wheel notches as clicks of buttons 4 (up) and 5 (down)."""
    Atspi.generate_mouse_event(x, y, "b5c" if down else "b4c")


def key_with(modifiers, keysym):
    """A key pressed while modifiers (a mask: SHIFT, CONTROL) are down."""
    Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.LOCKMODIFIERS)
    try:
        Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)
    finally:
        Atspi.generate_keyboard_event(modifiers, None, Atspi.KeySynthType.UNLOCKMODIFIERS)


def keypad_keys(keycodes):
    """Presses keypad keys by their key codes with Num Lock on (Mod2), as a
    user with Num Lock lit does."""
    Atspi.generate_keyboard_event(NUM_LOCK, None, Atspi.KeySynthType.LOCKMODIFIERS)
    try:
        for code in keycodes:
            Atspi.generate_keyboard_event(code, None, Atspi.KeySynthType.PRESSRELEASE)
    finally:
        Atspi.generate_keyboard_event(NUM_LOCK, None, Atspi.KeySynthType.UNLOCKMODIFIERS)


def list_named(ui, what):
    """A list of the main window by what it is for ("Port", "Baud rate", ...)."""
    return next(c for c in _children(ui.main)
                if c.get_role() == Role.COMBO_BOX and c.get_description() == what)


def edit_named(ui, what):
    return _find(ui.main, Role.TEXT, what)


def caret_and_first_glyph(edit):
    """The caret's offset in an edit, and whether its first character is drawn
    inside the edit's box (not scrolled away to the left)."""
    box = edit.get_extents(Atspi.CoordType.SCREEN)
    glyph = edit.get_character_extents(0, Atspi.CoordType.SCREEN)
    return edit.get_caret_offset(), box.x <= glyph.x < box.x + box.width


def window_ids(name):
    """X window ids of the top-level windows with this name (xwininfo)."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                          check=True).stdout
    return [line.split()[0] for line in tree.splitlines() if f'"{name}"' in line]


def x_property(window, name):
    """A property of an X window as xprop prints it, or "" when it is not set."""
    out = subprocess.run(["xprop", "-id", window, name], capture_output=True, text=True,
                         check=True).stdout.strip()
    return "" if "not found" in out or "no such atom" in out else out
