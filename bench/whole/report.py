"""Runs every benchmark and writes BENCHMARKS.md: one Markdown table, each
row a figure, its target, whether it is met and how it was measured.
Usage: report.py BUILD_DIR OUTPUT_FILE"""
import datetime
import json
import os
import platform
import statistics
import subprocess
import sys
import tempfile

from procs import Processes
from runs import Bench
import record_flood
import record_rows
import rows
from rows import GUI_PEERS, PACED_RATES, PEERS, PROGRAMS

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# BENCH_QUICK=1 shortens every run, to try the harness out.
QUICK = os.environ.get("BENCH_QUICK") == "1"
FLOOD_S = 2 if QUICK else 5
PACED_S = 2 if QUICK else 6
MEMORY_FLOOD_S = 5 if QUICK else 60
RECORD_S = 4 if QUICK else 10


def log(text):
    print(text, file=sys.stderr, flush=True)


def machine():
    model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                  if line.startswith("model name")), platform.processor())
    load = open("/proc/loadavg").read().split()[:3]
    return (f"{model}, {os.cpu_count()} cores, Linux {platform.release()}, "
            f"{datetime.date.today().isoformat()}; load average at the start "
            f"{' / '.join(load)} (the machine is shared: every figure that matters is a ratio "
            f"to a reference measured in the same run)")


def comm_rows(build):
    log("comm_bench: receive engine, latency, idle threads, slow window")
    out = subprocess.run([os.path.join(build, "bench", "comm_bench")], check=True,
                         capture_output=True, text=True).stdout
    log("send_bench: queueing Send Data's requests, memory on a held line")
    out += subprocess.run([os.path.join(build, "bench", "send_bench")], check=True,
                          capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line.startswith("|")] + record_bench(build)


def record_bench(build):
    log("record_bench: the traffic record's writers on tmpfs")
    out = subprocess.run([os.path.join(build, "bench", "record_bench")], check=True,
                         capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line.startswith("|")]


def realdrv_rows(build):
    """The real-driver figures, from the QEMU guest of tests/realdrv."""
    log("realdrv_bench: the component on the 8250 UART, the FTDI adapter and the emulated "
        "USB chips, in QEMU")
    out = subprocess.run([sys.executable, os.path.join(ROOT, "tests", "realdrv", "run_realdrv.py"),
                          build, "--bench", "--timeout", "1500"], check=True, capture_output=True, text=True).stdout
    # The script repeats the guest's rows after its console: each once.
    rows = [line[len("REALDRV-BENCH "):] for line in out.splitlines()
            if line.startswith("REALDRV-BENCH |")]
    return list(dict.fromkeys(rows))


def calc_results(build):
    log("calc_bench: X ^ Y")
    out = subprocess.run([os.path.join(build, "bench", "calc_bench"), "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return {b["name"].split("/")[1]: b["real_time"] * scale[b["time_unit"]]
            for b in json.loads(out)["benchmarks"]}


def whole_program(bench):
    r = {}
    log("raw loop on the virtual port's flood")
    raw = [bench.flood_reader("raw", FLOOD_S)["rate"]]
    for program in PROGRAMS:
        for hex_mode in (False, True):
            log(f"{program} {'hex' if hex_mode else 'characters'} under the flood")
            r[(program, hex_mode)] = bench.flood_program(program, hex_mode, FLOOD_S)
    for peer in PEERS:
        log(f"{peer} under the flood")
        r[peer] = bench.flood_reader(peer, FLOOD_S)
    raw.append(bench.flood_reader("raw", FLOOD_S)["rate"])
    r["raw"] = statistics.mean(raw)
    r["raw_each"] = raw
    return r


def gui_flood(bench):
    r = {}
    for peer in GUI_PEERS:
        log(f"{peer} under a {MEMORY_FLOOD_S} s flood, the Help menu clicked every second")
        r[peer] = bench.gui_flood(peer, MEMORY_FLOOD_S, FLOOD_S)
    return r


def gui_paced(bench):
    """The graphical peers at each paced rate, and Quillmont at the rates that
    the rows of the terminal peers do not cover."""
    r = {}
    for rate, _ in PACED_RATES:
        for peer in GUI_PEERS:
            log(f"{peer} at {rate} bytes/s")
            r[(peer, rate)] = bench.gui_paced_cpu(peer, rate, PACED_S)
        for program in PROGRAMS:
            if rate not in (1_000_000, 100_000):
                log(f"{program} at {rate} bytes/s")
                r[(program, rate)] = bench.paced_cpu(program, rate, PACED_S)
    return r


def paced(bench):
    r = {}
    for rate in (1_000_000, 100_000):
        for reader in PROGRAMS + PEERS:
            log(f"{reader} at {rate} bytes/s")
            r[(reader, rate)] = bench.paced_cpu(reader, rate, PACED_S)
        for peer in PEERS:
            log(f"{peer} in xterm at {rate} bytes/s")
            r[(peer, rate, "xterm")] = bench.paced_cpu(peer, rate, PACED_S, in_xterm=True)
    return r


def flood_soak(build, workdir):
    """The CI's flood soak, on this build, with its figures as JSON; a program
    that failed it is missing from them."""
    out = os.path.join(workdir, "soak.json")
    subprocess.run([os.path.join(ROOT, "tests", "e2e", "run_e2e.sh"), "--flood-soak",
                    "--seconds", str(MEMORY_FLOOD_S), "--json", out,
                    *(os.path.join(build, "app", p) for p in PROGRAMS),
                    os.path.join(build, "tools", "quillmont-vport")],
                   stdout=sys.stderr, stderr=subprocess.DEVNULL)
    with open(out) as f:
        return json.load(f)


def main():
    build, output = sys.argv[1], sys.argv[2]
    started = machine()
    table = comm_rows(build) + realdrv_rows(build)
    calc = calc_results(build)
    with tempfile.TemporaryDirectory() as workdir:
        procs = Processes(workdir)
        try:
            bench = Bench(procs, build, workdir)
            flood = whole_program(bench)
            recorded = record_flood.rounds(bench, PROGRAMS, RECORD_S, log)
            gui = gui_flood(bench)
            cpu = paced(bench)
            gui_cpu = {**gui_paced(bench), **cpu}
            log("sending 2048 bytes")
            send = {p: bench.send_times(p, 5) for p in PROGRAMS}
            log("idle with the port open")
            idle = {p: bench.idle_wakeups(p, 10) for p in PROGRAMS}
            log("device removal")
            removal = {p: bench.removal_ms(p, 5) for p in PROGRAMS}
            log("start-up")
            startup = {p: [bench.startup_ms(p) for _ in range(5)] for p in PROGRAMS}
            gui_startup = {p: [bench.gui_startup_ms(p) for _ in range(5)] for p in GUI_PEERS}
        finally:
            procs.stop_all()
        log(f"each program under a {MEMORY_FLOOD_S} s flood, About clicked every second")
        soak = flood_soak(build, workdir)
    table += rows.whole_program(flood, FLOOD_S)
    table += rows.gui_flood(flood, gui, FLOOD_S)
    table += record_rows.record_flood(recorded, RECORD_S)
    table += rows.cpu_per_mb(cpu, PACED_S)
    table += rows.gui_cpu_per_mb(gui_cpu, PACED_S)
    table += rows.sending(send)
    table += rows.idle(idle)
    table += rows.removal(removal)
    table += rows.startup(startup)
    table += rows.gui_startup(gui_startup, startup)
    table += rows.power(calc)
    table += rows.flood_soak(soak, flood["raw"], MEMORY_FLOOD_S)
    table += rows.gui_memory(gui, MEMORY_FLOOD_S)
    table.sort(key=lambda line: rows.order(line))
    with open(output, "w") as f:
        f.write(rows.document(started, table))
    log(f"wrote {output}")


if __name__ == "__main__":
    main()
