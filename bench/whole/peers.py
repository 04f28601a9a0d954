"""Readers that are not ours: the raw loop and the peers, on a terminal of
their own that is drained as fast as it fills, or shown in xterm."""
import os
import tempfile
import time

from procs import cpu_ns
from quill_testing import wait_until


class Readers:
    def __init__(self, procs, build, workdir):
        self.procs = procs
        self.build = build
        self.workdir = workdir

    def ports(self):
        return tempfile.mkdtemp(dir=self.workdir)

    def vport(self, mode, ports):
        return self.procs.start_vport(os.path.join(self.build, "tools", "quillmont-vport"),
                                      mode, ports)

    def _terminal(self, args):
        master, slave = os.openpty()
        process = self.procs.start(args, stdin=slave, stdout=slave, stderr=slave,
                                   start_new_session=True)
        drain = self.procs.start(["cat"], stdin=master)
        os.close(slave)
        os.close(master)
        return process, drain

    def peer_args(self, peer, device):
        log = os.path.join(self.workdir, peer + ".log")
        if peer == "tio":
            return ["tio", "--mute", "--log", "--log-file", log, device]
        if peer == "picocom":
            return ["picocom", "--quiet", "--logfile", log, device]
        return [os.path.join(self.build, "bench", "raw_reader"), device, "3600"]

    def flood_reader(self, peer, seconds):
        ports = self.ports()
        port = self.vport("flood", ports)
        process, drain = self._terminal(self.peer_args(peer, port.device))
        time.sleep(1.0)
        written, cpu, start = port.written(), cpu_ns(process.pid), time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - start
        result = {"rate": (port.written() - written) / elapsed,
                  "cpu": (cpu_ns(process.pid) - cpu) / 1e9 / elapsed}
        for p in (process, drain, port.process):
            self.procs.stop(p)
        self._drop_log(peer)
        return result

    def _drop_log(self, peer):
        try:
            os.remove(os.path.join(self.workdir, peer + ".log"))
        except FileNotFoundError:
            pass

    def _xterm(self, args):
        """A peer in an xterm on our display; returns the xterm and the peer."""
        env = dict(os.environ, DISPLAY=self.display)
        term = self.procs.start(["xterm", "-geometry", "80x24", "-e"] + args, env=env,
                                log="xterm.log")
        children = f"/proc/{term.pid}/task/{term.pid}/children"
        peer = wait_until(lambda: open(children).read().split(), "the peer in xterm")
        return term, int(peer[0])

