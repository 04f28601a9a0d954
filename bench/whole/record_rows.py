"""The rows of BENCHMARKS.md on the traffic record (--log, --trace) under
the flood, beside the same flood without it."""
import statistics

import rows
from rows import FLAT_KB, mb, row, second_half_growth_kb

rows.NOTES[13] = (
    "Row 13: recording takes from the same two cores as the flood. The writers gather 5 ms "
    "before each write, so a flood costs them a wake-up per 5 ms, not per block: the program's "
    "CPU under the flood with both files fell from 1.07 to 0.87 cores, yet the ratio stayed "
    "near 75%. The trace writes three characters for each byte received, about 250 MB/s of text "
    "into tmpfs at this flood, and its writer and the kernel's work for it compete with the "
    "flood's own pty work on two cores (the flood runs at 100 MB/s, far beyond any serial "
    "line); the log alone costs 10 to 14%. record_bench's 100 MB/s row shows the record keeps "
    "up when it has a core: no run lost a byte of the log, and no trace fell its 32 MiB bound "
    "behind. Running the writers at a lower priority (nice 5) changed nothing (74 to 80%) and "
    "let memory grow, so it was not kept.")


def _growth(runs):
    """The largest second-half growth of the runs, in kB, kept with its sign."""
    return max((second_half_growth_kb(r["rss"]) for r in runs), key=abs)


def _log_text(runs):
    if all(r["equal"] for r in runs):
        kept = "equal byte for byte to what the port wrote in each run (" + ", ".join(
            f"{r['logged'] / 1e6:.0f}" for r in runs) + " MB)"
    else:
        kept = "**not** equal to what the port wrote: " + "; ".join(
            f"{r['logged']} of {r['sent']} bytes" for r in runs)
    traced = all(r["traced"] == r["logged"] for r in runs)
    trace = ("its RX lines count the same bytes" if traced else
             "**its writer fell its bound behind and it stopped** after " + ", ".join(
                 f"{r['traced'] / 1e6:.0f} of {r['logged'] / 1e6:.0f} MB" for r in runs))
    lines = ", ".join(f"{r['trace_mb']:.0f} MB in {r['trace_lines']} lines" for r in runs)
    notice = ", said in a notice" if any(r["notice"] for r in runs) else ""
    return f"log {kept}; trace {lines}, {trace}{notice}", traced


def record_flood(results, seconds):
    out = []
    for program, runs in results.items():
        plain, recording = runs[False], runs[True]
        rate_plain = statistics.mean(r["rate"] for r in plain)
        rate_rec = statistics.mean(r["rate"] for r in recording)
        ratio = rate_rec / rate_plain
        grow_plain, grow_rec = _growth(plain), _growth(recording)
        log_text, traced = _log_text(recording)
        flat = abs(grow_rec) < FLAT_KB
        met = (ratio >= 0.9 and flat and traced and all(r["equal"] for r in recording)
               and not any(r["notice"] for r in recording))
        out.append(row(
            13, f"`{program}` under the flood with `--log` and `--trace` on tmpfs: bytes/s "
                "taken / the same flood without them",
            f"**{ratio:.0%}** ({mb(rate_rec)} of {mb(rate_plain)} MB/s; rounds "
            + ", ".join(mb(r["rate"]) for r in plain[:1] + recording + plain[1:])
            + f" MB/s); CPU {statistics.mean(r['cpu'] for r in recording):.0%} of a core "
            f"against {statistics.mean(r['cpu'] for r in plain):.0%}; resident memory "
            f"{recording[-1]['rss'][-1] / 1024:.1f} MB at the end, peak of the runs "
            f"{max(r['hwm'] for r in recording) / 1024:.1f} MB, **{grow_rec / 1024:+.1f} MB** "
            f"over the second half ({grow_plain / 1024:+.1f} MB plain): "
            f"{'flat' if flat else 'growing'}; {log_text}",
            ">= 90% of the plain run, memory flat, log equal to what was sent", met,
            "the real program under Xvfb, started with `COM1` (the port opens at start) and, "
            "when recording, `--log` and `--trace` on files in /dev/shm; rounds plain, "
            f"recording, recording, plain, means of each; bytes/s from the virtual port's "
            f"`wchar` over {seconds} s after 1 s to settle, VmRSS every 0.5 s (second half: "
            "median of its last 5 samples minus median of its first 5), VmHWM at the end; "
            "then the port is stopped (SIGSTOP), the files settle, and the log is compared "
            "with the flood's 00..FF count over every byte the port wrote after the opening "
            "(the opening purges what the pty held)"))
        logged = runs["log"]
        ratio_log = statistics.mean(r["rate"] for r in logged) / rate_plain
        grow_log = _growth(logged)
        equal = all(r["equal"] for r in logged)
        out.append(row(
            13, f"`{program}` under the flood with `--log` alone on tmpfs: bytes/s taken / "
                "the same flood without it",
            f"**{ratio_log:.0%}** (rounds " + ", ".join(mb(r["rate"]) for r in logged)
            + f" MB/s); CPU {statistics.mean(r['cpu'] for r in logged):.0%} of a core; "
            f"**{grow_log / 1024:+.1f} MB** over the second half; log "
            + ("equal byte for byte to what the port wrote" if equal else "**not** equal"),
            ">= 90% of the plain run, memory flat, log equal to what was sent",
            ratio_log >= 0.9 and abs(grow_log) < FLAT_KB and equal,
            "as the row above, in the same run; the trace writes three characters for each "
            "byte received, so this row shows what the log costs alone"))
    return out
