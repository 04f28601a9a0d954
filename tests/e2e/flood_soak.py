"""Floods each program through the virtual port, port open, for a minute.
Every second it reads the program's resident memory and clicks About, which
switches the display mode while the port is open, and times until the
caption changes.

Fails when the memory grows over the second half of the run and, run on
for half as long again, over the second half of that, when a click
goes unanswered for 10 s (a frozen window) or when the program ends. How
fast the clicks are answered is a benchmark figure, not a condition here:
bench/run_all.sh puts it in BENCHMARKS.md from the --json output.

usage: flood_soak.py [--seconds N] [--json FILE] QUILLMONT16 QUILLMONT8 QUILLMONTLITE VPORT"""
import argparse
import json
import os
import statistics
import sys
import tempfile
import time

from quill_testing import Processes, die_with_parent, status_kb, wait_for
from gi.repository import GLib

from e2e_ui import Program, centre, click_at, start_desktop

UNANSWERED_S = 10.0
# A leak of anything per received block grows by tens of MB a minute under
# the flood; what Qt's caches and malloc's arenas settle by stays far below.
FLAT_KB = 8 * 1024
NEXT_CAPTION = {"COM-10": "COM-16", "COM-16": "COM-10"}


def click_about(button, where, expected):
    """Milliseconds from the click to the expected caption."""
    sent = time.monotonic()
    click_at(*where)
    wait_for(button.get_name, lambda caption: caption == expected,
             f"the About click to be answered with {expected!r}", UNANSWERED_S, interval=0.001)
    return (time.monotonic() - sent) * 1000


def second_half_growth_kb(rss):
    half = rss[len(rss) // 2:]
    return statistics.median(half[-5:]) - statistics.median(half[:5])


def soak(processes, program, vport_path, seconds):
    ports = tempfile.mkdtemp(dir=processes.workdir)
    vport = processes.start_vport(vport_path, "flood", ports)
    process = processes.start_program(program, ports)
    try:
        ui = Program(process)
        before = status_kb(process.pid, "VmRSS")
        button = ui.open_port()
        where = centre(button)  # asked once: a frozen window answers nothing
        wrote, start = vport.written(), time.monotonic()
        rss, clicks, caption = [], [], "COM-10"

        def run_until(end):
            nonlocal caption
            while (elapsed := time.monotonic() - start) < end:
                if process.poll() is not None:
                    raise AssertionError(f"the program ended with {process.returncode}")
                rss.append(status_kb(process.pid, "VmRSS"))
                caption = NEXT_CAPTION[caption]
                clicks.append(click_about(button, where, caption))
                time.sleep(max(0.0, len(rss) - (time.monotonic() - start)))
            return elapsed

        elapsed = run_until(seconds)
        growth = second_half_growth_kb(rss)
        if growth > FLAT_KB:
            # A window starved of CPU lets the notification queue fill to
            # its bound: one step up, then flat. A leak keeps growing.
            measured = len(rss)
            elapsed = run_until(seconds * 1.5)
            growth = second_half_growth_kb(rss[measured - (len(rss) - measured):])
        return {"seconds": elapsed, "rss_before_kb": before, "rss_kb": rss,
                "steady_kb": statistics.median(rss[len(rss) // 2:]),
                "growth_kb": growth, "hwm_kb": status_kb(process.pid, "VmHWM"),
                "rate": (vport.written() - wrote) / elapsed, "click_ms": clicks}
    finally:
        processes.stop(process)
        processes.stop(vport.process)


def summary(name, r):
    clicks = r["click_ms"]
    return (f"{name}: {r['seconds']:.0f} s at {r['rate'] / 1e6:.1f} MB/s; resident "
            f"{r['rss_before_kb'] / 1024:.1f} MB before opening, peak {r['hwm_kb'] / 1024:.1f} MB, "
            f"{r['growth_kb'] / 1024:+.1f} MB over the second half; "
            f"{len(clicks)} About clicks answered in median {statistics.median(clicks):.1f} ms, "
            f"worst {max(clicks):.1f} ms")


def main(argv):
    parser = argparse.ArgumentParser(usage=__doc__.splitlines()[-1])
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--json")
    parser.add_argument("programs", nargs=3)
    parser.add_argument("vport")
    args = parser.parse_args(argv[1:])
    die_with_parent()
    results, failures = {}, []
    with tempfile.TemporaryDirectory(prefix="quillmont-soak.") as workdir:
        processes = Processes(workdir)
        try:
            start_desktop(processes)
            for program in args.programs:
                name = os.path.basename(program)
                try:
                    results[name] = r = soak(processes, program, args.vport, args.seconds)
                except (AssertionError, GLib.Error) as error:
                    failures.append(f"{name}: {error}\n{processes.log(name + '.log')}")
                    continue
                print(summary(name, r), flush=True)
                if r["growth_kb"] > FLAT_KB:
                    failures.append(f"{name}: resident memory grew by "
                                    f"{r['growth_kb'] / 1024:.1f} MB over the second half: "
                                    f"{r['rss_kb']}")
        finally:
            processes.stop_all()
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f)
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
