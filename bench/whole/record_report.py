"""Runs only the traffic record's benchmarks (row 13 of BENCHMARKS.md):
record_bench, and each program under the flood plain and recording. Prints
the rows, to be put into BENCHMARKS.md in place of the last run's.
Usage: record_report.py BUILD_DIR [SECONDS]"""
import sys
import tempfile

import record_flood
import record_rows
from procs import Processes
from report import RECORD_S, log, record_bench
from rows import PROGRAMS
from runs import Bench


def main():
    build = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else RECORD_S
    table = record_bench(build)
    with tempfile.TemporaryDirectory() as workdir:
        procs = Processes(workdir)
        try:
            results = record_flood.rounds(Bench(procs, build, workdir), PROGRAMS, seconds, log)
        finally:
            procs.stop_all()
    table += record_rows.record_flood(results, seconds)
    print("\n".join(table))


if __name__ == "__main__":
    main()
