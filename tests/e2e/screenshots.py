"""Screenshots of the three programs for people: each at start, and with the
port open on the virtual port, showing its wave and the received text.

usage: screenshots.py OUTDIR QUILLMONT16 QUILLMONT8 QUILLMONTLITE VPORT"""
import os
import subprocess
import sys
import tempfile

from e2e_case import VARIANTS
from quill_testing import Processes, die_with_parent, wait_for, wait_until
from e2e_ui import Program, start_desktop


def save(ui, height, path):
    with tempfile.NamedTemporaryFile(suffix=".ppm") as ppm:
        ui.shot(0, 0, 454, height).save(ppm.name)
        subprocess.run(["convert", ppm.name, "-strip", path], check=True)
    print(path)


def take(processes, variant, program, vport, outdir):
    ports = tempfile.mkdtemp(dir=processes.workdir)
    port = processes.start_vport(vport, variant.wave or "text", ports)
    process = processes.start_program(program, ports)
    try:
        ui = Program(process)
        wait_until(lambda: ui.text("Send data area") is not None, "the window's controls")
        save(ui, variant.height, os.path.join(outdir, f"{variant.name}-start.png"))
        ui.open_port()
        if variant.wave:
            ui.press("COM-10")  # hex mode: a wave's bytes read better as hex
            wait_until(lambda: ui.button("COM-16"), 'hex mode ("COM-16")')
            wait_for(lambda: ui.red_pixels(8, 280, 440, 177), lambda red: red > 100, "the wave")
            # A block received before the switch may still show as characters.
            wait_until(lambda: ui.text("Result") == "Receive Data By COM-16", "a block in hex")
        wait_until(lambda: ui.text("Receive data area"), "received text")
        save(ui, variant.height, os.path.join(outdir, f"{variant.name}-open.png"))
    finally:
        processes.stop(process)
        processes.stop(port.process)


def main(argv):
    if len(argv) != 6:
        sys.exit(__doc__)
    die_with_parent()
    outdir = argv[1]
    os.makedirs(outdir, exist_ok=True)
    programs = dict(zip(["quillmont16", "quillmont8", "quillmontlite"], argv[2:5]))
    with tempfile.TemporaryDirectory(prefix="quillmont-shots.") as workdir:
        processes = Processes(workdir)
        try:
            start_desktop(processes)
            for variant in VARIANTS:
                take(processes, variant, programs[variant.name], argv[5], outdir)
        finally:
            processes.stop_all()


if __name__ == "__main__":
    main(sys.argv)
