"""The rows of BENCHMARKS.md on the traffic record (--log, --trace) under
the flood, beside the same flood without it."""
import statistics

import rows
from rows import FLAT_KB, mb, row, second_half_growth_kb

rows.NOTES[13] = (
    "Row 13: recording takes from the same two cores as the flood. Per thread (`quillmont8`, "
    "5 s each, one session, load average 5 to 6 from other jobs): plain 90 MB/s, the window "
    "thread at 43% of a core and the receiving thread at 20%; with both files 59 MB/s, the "
    "window thread 34%, the receiving thread 26%, the two writers 24% and 18%; plain again "
    "60 MB/s, so the load moved as much as the record did. Per MB the window thread's share "
    "grew from 4.8 to 5.8 ms (Received(): a copy and a queue push per file and block) and "
    "the writers add about 7 ms (the log's writev into tmpfs; the trace's three characters "
    "per byte, three times the flood's rate in text). record_bench's 100 MB/s row shows the "
    "record keeps up when it has a core; under the flood on two shared cores it has not. "
    "An earlier run of the same bench gave 86%, 72% and 127%; in it one `quillmont8` trace "
    "fell its 32 MiB bound behind and stopped, said in a notice, while the log stayed whole.")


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
    return out
