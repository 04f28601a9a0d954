"""The graphical serial terminals of Debian as peers: CuteCom (Qt) and
GTKTerm (GTK), each on a pty under the same X server as Quillmont.

Each runs with a home of its own whose configuration names the pty, so it
never falls back on its default /dev/ttyS0, and with bench/peer_preload.so,
which answers TIOCMGET on a pty (the peers close a port where it fails) and
refuses every real port of the machine. Once the port is open the harness
checks in /proc/PID/fd that the peer holds the pty and nothing else."""
import os
import time

from Xlib import X

from procs import PacedPort, cpu_ms_per_mb, cpu_ns
from quill_testing import status_kb, wait_until
from x11 import Popups

GUI_PEERS = ["cutecom", "gtkterm"]

CUTECOM_CONF = """[sessions]
1\\BaudRate=115200
1\\DataBits=8
1\\Device={device}
1\\FlowControl=0
1\\MacroFile=
1\\OpenMode=3
1\\Parity=0
1\\StopBits=1
1\\autoReconnect=false
1\\name=Default
1\\showCtrlCharacters=false
1\\showTimestamp=false
size=1
"""

GTKTERM_CONF = """[default]
port\t= {device}
speed\t= 115200
bits\t= 8
stopbits\t= 1
parity\t= none
flow\t= none
wait_delay\t= 0
wait_char\t= -1
rs485_rts_time_before_tx\t= 30
rs485_rts_time_after_tx\t= 30
echo\t= False
crlfauto\t= False
timestamp\t= False
font\t= "Monospace 12"
term_block_cursor\t= True
term_rows\t= 80
term_columns\t= 25
term_scrollback\t= 10000
term_visual_bell\t= True
term_foreground_red\t= 0.660000
term_foreground_blue\t= 0.660000
term_foreground_green\t= 0.660000
term_foreground_alpha\t= 1.000000
term_background_red\t= 0.000000
term_background_blue\t= 0.000000
term_background_green\t= 0.000000
term_background_alpha\t= 1.000000
"""

# Per peer: its title, two points and their colours once the first frame is
# painted (the menu bar and the output area or the status bar), and the
# menu clicked during the flood: Help, which covers none of the data.
LOOKS = {
    "cutecom": {"title": "CuteCom", "painted": [((1, 1), (239, 239, 239)),
                                                ((300, 400), (255, 255, 255))],
                "menu": (196, 10)},
    "gtkterm": {"title": "GTKTerm", "painted": [((1, 1), (246, 245, 244)),
                                                ((100, 530), (246, 245, 244))],
                "menu": (405, 12)},
}
UNANSWERED_S = 10.0
# A peer that passes this is stopped: memory that grows without bound.
RSS_LIMIT_KB = 4 * 1024 * 1024


def light(colour):
    return all(c > 200 for c in colour)


class GraphicalPeers:
    """Mixed into runs.Bench: needs its procs, workdir, display, xvfb and
    screen."""

    def _home(self, peer, device):
        home = os.path.join(self.ports(), "home")
        config = os.path.join(home, ".config")
        if peer == "cutecom":
            os.makedirs(os.path.join(config, "CuteCom"))
            with open(os.path.join(config, "CuteCom", "CuteCom5.conf"), "w") as f:
                f.write(CUTECOM_CONF.format(device=device))
        else:
            os.makedirs(config)
            with open(os.path.join(config, ".gtktermrc"), "w") as f:
                f.write(GTKTERM_CONF.format(device=device))
        os.chmod(home, 0o700)
        return home

    def _gui_args(self, peer, device):
        if peer == "gtkterm":
            return ["gtkterm", "-p", device, "-s", "115200"]
        return ["cutecom"]

    def gui_launch(self, peer, device):
        """Starts a peer pointed at `device`, its port still closed; returns it,
        its window and the ms from exec to its first painted frame."""
        home = self._home(peer, device)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "GTK_", "DBUS_"))}
        env.update(DISPLAY=self.display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM="xcb", GDK_BACKEND="x11",
                   NO_AT_BRIDGE="1",
                   LD_PRELOAD=os.path.join(self.build, "bench", "peer_preload.so"))
        look = LOOKS[peer]
        start = time.monotonic()
        process = self.procs.start(self._gui_args(peer, device), env=env, log=peer + ".log")
        # Polled every 2 ms: the wait is part of the figure.
        window = wait_until(lambda: self.screen.window_titled(look["title"]),
                            f"{peer}'s window", 20, 0.002)
        wait_until(lambda: self.screen.colours(window, [p for p, _ in look["painted"]])
                   == [c for _, c in look["painted"]], f"{peer}'s first frame", 20, 0.002)
        return process, window, (time.monotonic() - start) * 1000

    def _holds(self, pid):
        ttys = []
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                target = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            if target.startswith(("/dev/tty", "/dev/pts/", "/dev/serial")):
                ttys.append(target)
        return ttys

    def gui_open(self, peer, process, window, device):
        """Opens the port as a user would and checks the peer holds the pty
        and no other terminal."""
        if peer == "cutecom":
            self.screen.key(window, "o", held="Alt_L")  # the Open button's mnemonic
        else:
            self.screen.key(window, "F5")  # Control signals > Open port
        wait_until(lambda: device in self._holds(process.pid), f"{peer} to open {device}", 10)
        held = self._holds(process.pid)
        if held != [device]:
            raise AssertionError(f"{peer} holds {held}, not only {device}")

    def click_menu(self, peer, window, popups):
        """Ms from a click on the peer's Help menu to its popup mapped and
        painted; the menu is closed again before returning."""
        popups.drop_pending()
        sent = self.screen.click_at(window, *LOOKS[peer]["menu"])
        popup = popups.wait(X.MapNotify, UNANSWERED_S)
        if popup is None:
            return float("inf")
        try:
            g = popup.get_geometry()
            wait_until(lambda: (c := self.screen.colours(popup, [(g.width - 4, g.height // 2)]))
                       and light(c[0]), f"{peer}'s menu painted", UNANSWERED_S, 0.001)
        except AssertionError:
            return float("inf")
        answered = time.monotonic()
        popups.drop_pending()
        self.screen.key(None, "Escape")  # the open menu holds a grab
        popups.wait(X.UnmapNotify, UNANSWERED_S)
        return (answered - sent) * 1000

    def gui_flood(self, peer, seconds, rate_seconds):
        """The peer under the virtual port's flood for `seconds`: bytes/s over
        the first `rate_seconds` and over the whole run, CPU share, a Help menu
        click about every second, resident memory every second (the first a
        second after the port is opened)."""
        ports = self.ports()
        port = self.vport("flood", ports)
        process, window, _ = self.gui_launch(peer, port.device)
        popups = Popups(self.display)
        try:
            rss_closed = status_kb(process.pid, "VmRSS")
            self.gui_open(peer, process, window, port.device)
            rss_open = status_kb(process.pid, "VmRSS")
            self.screen.move_away()
            time.sleep(1.0)
            written, cpu, start = port.written(), cpu_ns(process.pid), time.monotonic()
            rss, clicks, first_rate = [], [], None
            stopped = None
            while (elapsed := time.monotonic() - start) < seconds:
                if process.poll() is not None:
                    raise AssertionError(f"{peer} ended with {process.returncode}")
                if first_rate is None and elapsed >= rate_seconds:
                    first_rate = (port.written() - written) / elapsed
                rss.append(status_kb(process.pid, "VmRSS"))
                if rss[-1] > RSS_LIMIT_KB:
                    stopped = elapsed
                    break
                clicks.append(self.click_menu(peer, window, popups))
                self.screen.move_away()
                time.sleep(max(0.0, len(rss) - (time.monotonic() - start)))
            elapsed = time.monotonic() - start
            rate = (port.written() - written) / elapsed
            return {"rate": first_rate or rate, "rate_all": rate, "seconds": elapsed,
                    "cpu": (cpu_ns(process.pid) - cpu) / 1e9 / elapsed,
                    "clicks": clicks, "rss_closed": rss_closed, "rss_open": rss_open, "rss": rss,
                    "hwm": status_kb(process.pid, "VmHWM"), "stopped": stopped,
                    "held": self._holds(process.pid)}
        finally:
            popups.d.close()
            self.procs.stop(process)
            self.procs.stop(port.process)

    def gui_paced_cpu(self, peer, rate, seconds):
        """CPU ms per MB received at `rate` bytes/s: of every thread of the
        peer, and of the X server."""
        port = PacedPort(self.ports())
        process = None
        try:
            process, window, _ = self.gui_launch(peer, port.device)
            self.gui_open(peer, process, window, port.device)
            self.screen.move_away()
            return cpu_ms_per_mb(port, rate, {"reader": process.pid, "x": self.xvfb.pid},
                                 seconds)
        finally:
            if process:
                self.procs.stop(process)
            port.close()

    def gui_startup_ms(self, peer):
        port = PacedPort(self.ports())
        try:
            process, _, ms = self.gui_launch(peer, port.device)
            self.procs.stop(process)
            return ms
        finally:
            port.close()

