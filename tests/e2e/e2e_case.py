"""What every end-to-end test case of one program shares: which program it
is, the session's processes, and starting the program on a virtual port."""
import os
import signal
import sys
import tempfile
import unittest
from dataclasses import dataclass

from quill_testing import Processes, die_with_parent
from e2e_ui import Program, start_desktop


def _interrupt(signum, frame):
    raise KeyboardInterrupt  # unittest records anything else as a test error


def start_run(argv, count, usage):
    """What every test script's main() does first: checks it was given its
    `count` arguments, makes a time-out's SIGTERM end the run through its
    cleanup, and dies with the bus session that started it. Returns the three
    programs by name."""
    if len(argv) != count + 1:
        sys.exit(usage)
    signal.signal(signal.SIGTERM, _interrupt)
    die_with_parent()  # a killed bus session (a test time-out) ends the run and its cleanup
    return {os.path.basename(p): p for p in argv[1:4]}


def run_suite(programs, vport, prefix, tests_of, resultclass=unittest.TextTestResult):
    """What every test script's main() does next: a session in a folder of
    its own, an X server with the accessibility bus, the tests that
    tests_of(session) gives, and every process stopped after them."""
    with tempfile.TemporaryDirectory(prefix=prefix) as workdir:
        session = Session(Processes(workdir), programs, vport)
        suite = unittest.TestSuite(tests_of(session))
        try:
            start_desktop(session.processes)
            return unittest.TextTestRunner(resultclass=resultclass, verbosity=2).run(suite)
        finally:
            session.processes.stop_all()


@dataclass(frozen=True)
class Variant:
    name: str
    height: int
    wave: str | None  # the port mode that feeds its chart; None: no chart
    bits: int | None  # bits per sample of its chart


VARIANTS = [Variant("quillmont16", 462, "wave16", 16), Variant("quillmont8", 462, "wave8", 8),
            Variant("quillmontlite", 278, None, None)]


@dataclass
class Session:
    processes: Processes
    programs: dict
    vport: str


class ProgramCase(unittest.TestCase):
    """A test case of one program; main() makes one subclass per variant."""
    variant: Variant
    session: Session

    def launch(self, mode, args=(), ports=None):
        """A virtual port in mode, registered as COM1 in a ports directory of
        its own (or in `ports`), and the program with args (or with what
        args(vport) gives)."""
        processes = self.session.processes
        self.ports = ports = ports or tempfile.mkdtemp(dir=processes.workdir)
        vport = processes.start_vport(self.session.vport, mode, ports)
        self.addCleanup(processes.stop, vport.process)
        program = processes.start_program(self.session.programs[self.variant.name], ports,
                                          args=args(vport) if callable(args) else args)
        self.addCleanup(self._report_log, os.path.basename(program.args[0]) + ".log")
        self.addCleanup(processes.stop, program)
        return vport, Program(program)

    def _report_log(self, name):
        if log := self.session.processes.log(name).strip():
            print(f"\n--- {self.variant.name} said:\n{log}", file=sys.stderr)
