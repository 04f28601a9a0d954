"""What every end-to-end test case of one program shares: which program it
is, the session's processes, and starting the program on a virtual port."""
import os
import sys
import tempfile
import unittest
from dataclasses import dataclass

from quill_testing import Processes
from e2e_ui import Program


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

    def launch(self, mode):
        processes = self.session.processes
        ports = tempfile.mkdtemp(dir=processes.workdir)
        vport = processes.start_vport(self.session.vport, mode, ports)
        self.addCleanup(processes.stop, vport.process)
        program = processes.start_program(self.session.programs[self.variant.name], ports)
        self.addCleanup(self._report_log, os.path.basename(program.args[0]) + ".log")
        self.addCleanup(processes.stop, program)
        return vport, Program(program)

    def _report_log(self, name):
        if log := self.session.processes.log(name).strip():
            print(f"\n--- {self.variant.name} said:\n{log}", file=sys.stderr)
