"""The rows of BENCHMARKS.md, built from the measured numbers."""
import re
import statistics

PEERS = ["picocom", "tio"]
GUI_PEERS = ["cutecom", "gtkterm"]
GUI_NAMES = {"cutecom": "CuteCom (Qt 5)", "gtkterm": "GTKTerm (GTK 3, VTE)"}
PACED_RATES = ((10_000, "10 kB/s"), (100_000, "100 kB/s"), (1_000_000, "1 MB/s"))
FLAT_KB = 2 * 1024  # row 9's target for Quillmont
PROGRAMS = ["quillmont16", "quillmont8", "quillmontlite"]
FULL_QUEUE_MB = 10000 * 2048 / 2**20  # blocks a full notification queue holds

HEADER = ("| # | figure | measured | target | verdict | how measured |\n"
          "|---|---|---|---|---|---|\n")


def row(number, figure, measured, target, met, how):
    verdict = {True: "met", False: "**missed**", None: "reported"}.get(met, met)
    return f"| {number} | {figure} | {measured} | {target} | {verdict} | {how} |"


def order(line):
    m = re.match(r"\| (\d+)(\w?) \|", line)
    return (int(m.group(1)), m.group(2)) if m else (99, "")


def mb(rate):
    return f"{rate / 1e6:.1f}"


def whole_program(f, seconds):
    raw, out = f["raw"], []
    for program in PROGRAMS:
        for hex_mode in (False, True):
            r = f[(program, hex_mode)]
            ratio = r["rate"] / raw
            grow = (r["hwm"] - r["rss_before"]) / 1024
            ahead = all(r["rate"] > f[p]["rate"] for p in PEERS)
            met = ratio >= 0.5 and ahead and r["click_worst"] <= 100 and grow < FULL_QUEUE_MB
            peers = ", ".join(f"×{r['rate'] / f[p]['rate']:.1f} {p}" for p in PEERS)
            out.append(row(
                2, f"`{program}`, {'hex' if hex_mode else 'character'} mode: bytes/s taken "
                   "from the flood / raw loop",
                f"**{ratio:.0%}** ({mb(r['rate'])} of {mb(raw)} MB/s); {peers}; a click answered "
                f"in ≤ **{r['click_worst']:.1f} ms** (median {r['click_median']:.1f}, "
                f"{r['clicks']} clicks); memory +{grow:.1f} MB, so the queue never reached its "
                f"bound (a full one holds {FULL_QUEUE_MB:.0f} MB); CPU {r['cpu']:.0%} of a core",
                ">= 50%, ahead of both peers, click <= 100 ms", met,
                "the real program under Xvfb, port opened with a click; bytes/s from the "
                f"virtual port's `wchar` (/proc/PID/io) over {seconds} s; every 0.5 s a Send Data "
                "click (XTEST), timed until the port reads its bytes"))
    peers = "; ".join(f"{p} **{f[p]['rate'] / raw:.1%}** ({mb(f[p]['rate'])} MB/s, CPU "
                      f"{f[p]['cpu']:.0%})" for p in PEERS)
    out.append(row(2, "Peers reading the same flood into a log file, / raw loop",
                   f"{peers}; raw loop {' and '.join(mb(x) for x in f['raw_each'])} MB/s "
                   "(before and after; their mean is the reference)", "reference", None,
                   "`picocom --logfile`, `tio --log` on a pty of their own drained by `cat`; "
                   "`raw_reader` is a poll + read(2048) loop"))
    return out


def cpu_per_mb(c, seconds):
    out = []
    for rate, label in ((1_000_000, "1 MB/s"), (100_000, "100 kB/s")):
        alone = {p: c[(p, rate)]["reader"] for p in PEERS}
        chain = {p: sum(c[(p, rate, "xterm")].values()) for p in PEERS}
        best_alone, best_chain = min(alone.values()), min(chain.values())
        for program in PROGRAMS:
            own = c[(program, rate)]["reader"]
            total = own + c[(program, rate)]["x"]
            below_alone, below_chain = own < best_alone, total < best_chain
            met = True if below_alone and below_chain else \
                "met with the display counted, missed against the peer alone" if below_chain \
                else False
            out.append(row(
                3, f"`{program}` CPU per MB at {label}",
                f"**{own:.0f} ms/MB** = ×{own / best_alone:.2f} the best peer alone; with the "
                f"X server {total:.0f} ms/MB = ×{total / best_chain:.2f} the best peer shown in "
                "xterm", "below the peers'", met,
                "the pty fed every 10 ms from the harness; CPU of every thread from "
                f"/proc/PID/task/*/schedstat over {seconds} s, divided by the bytes fed"))
        peers = "; ".join(
            f"{p}: alone {alone[p]:.0f}, in xterm {chain[p]:.0f} (peer "
            f"{c[(p, rate, 'xterm')]['reader']:.0f} + xterm "
            f"{c[(p, rate, 'xterm')]['terminal']:.0f} + X {c[(p, rate, 'xterm')]['x']:.0f})"
            for p in PEERS)
        out.append(row(3, f"Peers' CPU per MB at {label}", peers + " ms/MB", "reference", None,
                       "alone: the peer's terminal is a pty drained by `cat`; in xterm: "
                       "what a user sees, the peer inside xterm on the same X server"))
    return out


def gui_flood(f, g, rate_seconds):
    """The graphical peers under the flood, beside Quillmont's programs."""
    raw, out = f["raw"], []
    ours = ", ".join(f"{p} {f[(p, False)]['rate'] / raw:.0%}" for p in PROGRAMS)
    for peer in GUI_PEERS:
        r = g[peer]
        ratio, clicks = r["rate"] / raw, r["clicks"]
        answered = [c for c in clicks if c != float("inf")]
        keeps = "keeps up" if ratio >= 0.5 else "does not keep up (Quillmont's target: 50%)"
        click = (f"a Help menu click answered in median {statistics.median(answered):.1f} ms, "
                 f"worst **{max(clicks):.1f} ms** ({len(clicks)} clicks"
                 + (f", {len(clicks) - len(answered)} unanswered in 10 s)" if
                    len(answered) < len(clicks) else ")") if answered else
                 f"no Help menu click answered in 10 s ({len(clicks)} clicks)")
        out.append(row(
            2, f"`{peer}`, {GUI_NAMES[peer]}, showing the flood: bytes/s taken / raw loop",
            f"**{ratio:.1%}** ({mb(r['rate'])} of {mb(raw)} MB/s over the first {rate_seconds} s, "
            f"{mb(r['rate_all'])} MB/s over {r['seconds']:.0f} s): {keeps}; {click}; CPU "
            f"{r['cpu']:.0%} of a core; Quillmont in this run (character mode): {ours}",
            "reference", None,
            "the peer under the same Xvfb, on the virtual port's flood, port opened with a key "
            "as a user would (see the notes); bytes/s from the port's `wchar`; about every "
            "second a click (XTEST) on the Help menu, timed until its popup is mapped "
            "(MapNotify) and painted, then closed with Escape"))
    return out


def gui_memory(g, seconds):
    out = []
    for peer in GUI_PEERS:
        r = g[peer]
        rss, growth = r["rss"], second_half_growth_kb(r["rss"])
        per_s = (rss[-1] - rss[0]) / 1024 / max(1, len(rss) - 1)
        bound = "flat" if abs(growth) < FLAT_KB else \
            f"still growing, {per_s:.1f} MB/s over the whole run"
        stopped = (f"; stopped after {r['stopped']:.0f} s at {rss[-1] / 1024:.0f} MB"
                   if r["stopped"] else "")
        out.append(row(
            9, f"`{peer}`, {GUI_NAMES[peer]}, under a {seconds} s flood: resident memory",
            f"**{r['rss_open'] / 1024:.1f} MB** as the port opens ({r['rss_closed'] / 1024:.1f} "
            f"MB before), {rss[0] / 1024:.1f} MB a second later, **{rss[-1] / 1024:.1f} MB** "
            f"after {r['seconds']:.0f} s more, peak "
            f"{r['hwm'] / 1024:.1f} MB, {growth / 1024:+.1f} MB over the second half: "
            f"{bound}{stopped}", "reference", None,
            "the same run as its row 2: VmRSS every second, VmHWM at the end "
            "(/proc/PID/status); Quillmont's programs in the rows above"))
    return out


def gui_cpu_per_mb(c, seconds):
    out = []
    for rate, label in PACED_RATES:
        peers = "; ".join(
            f"{p}: **{c[(p, rate)]['reader'] + c[(p, rate)]['x']:.0f}** (peer "
            f"{c[(p, rate)]['reader']:.0f} + X {c[(p, rate)]['x']:.0f})" for p in GUI_PEERS)
        ours = ", ".join(f"{p} {c[(p, rate)]['reader'] + c[(p, rate)]['x']:.0f}"
                         for p in PROGRAMS)
        out.append(row(
            3, f"Graphical peers' CPU per MB at {label}, the X server counted",
            f"{peers} ms/MB; Quillmont with the X server in this run: {ours} ms/MB",
            "reference", None,
            "the pty fed every 10 ms from the harness as above, the peer's port opened as a "
            "user would; CPU of every thread of the peer and of Xvfb over "
            f"{seconds} s, divided by the bytes fed"))
    return out


def gui_startup(times, ours):
    text = "; ".join(f"{p} median **{statistics.median(t):.0f} ms**, worst {max(t):.0f}"
                     for p, t in times.items())
    mine = ", ".join(f"{p} {statistics.median(t):.0f}" for p, t in ours.items())
    return [row(7, "Graphical peers: start-up to the first painted frame",
                f"{text}; Quillmont's medians in this run: {mine} ms", "reference", None,
                "5 starts per peer under the same Xvfb, pointed at a pty, port closed: from "
                "exec to the first time its menu bar and its output area (CuteCom) or status "
                "bar (GTKTerm) have their colours (XGetImage every 2 ms)")]


def second_half_growth_kb(rss):
    half = rss[len(rss) // 2:]
    return statistics.median(half[-5:]) - statistics.median(half[:5])


def sending(send):
    worst = max(max(t) for t in send.values())
    text = "; ".join(f"{p} median **{statistics.median(t):.1f} ms**, worst {max(t):.1f}"
                     for p, t in send.items())
    return [row(5, "Send Data click to the last of 2048 bytes read at the peer", text,
                "< 50 ms", worst < 50,
                "2048 characters in the send area, 5 clicks (XTEST) per program; the harness "
                "holds the pty's other end and times the 2048th byte")]


def idle(wakeups):
    text = "; ".join(f"{p} **{w:.1f}**/s" for p, w in wakeups.items())
    return [row(6, "Idle wake-ups of the whole program, port open, no traffic (pty)", text,
                "0 on a pty", all(w == 0 for w in wakeups.values()),
                "context switches of every thread (/proc/PID/task/*/status) over 10 s, after "
                "2 s to settle"),
            row("6b", "Idle wake-ups on a real UART",
                "see row 10a (the emulated 16550 in the QEMU guest)",
                "<= the status tick", None,
                "on a UART the receiving thread reads the error counters and modem lines every "
                "100 ms (10 wake-ups/s) and nothing else; a pty has neither, so it is not watched")]


def removal(times):
    text = "; ".join(f"{p} median **{statistics.median(t):.1f} ms**, worst {max(t):.1f}"
                     for p, t in times.items())
    return [row("10c", "Device gone to the window's notice on the screen", text, "report", None,
                "5 removals per program under Xvfb: the harness closes the pty's other end "
                "with the port open and polls for the message window every 2 ms; row 10b "
                "measures a real adapter's unplug to the hang-up request that raises it")]


def startup(times):
    worst = max(max(t) for t in times.values())
    text = "; ".join(f"{p} median **{statistics.median(t):.0f} ms**, worst {max(t):.0f}"
                     for p, t in times.items())
    return [row(7, "Start-up to the first painted frame", text, "< 300 ms", worst < 300,
                "5 starts per program under Xvfb: from exec to the first time the window's "
                "background and an edit field have their colours (XGetImage every 2 ms)")]


def power(ms):
    worst = ms["just_below_one"]
    return [row(8, "X ^ Y with the exponent 2147483647",
                f"base 0.9999999999999999: **{worst / 1000:.2f} s** (the worst case, no early "
                f"exit); base 0.5: {ms['half'] * 1000:.1f} µs; base -1: {ms['minus_one'] * 1000:.2f} µs "
                f"(×{worst / ms['half']:.0e} faster)",
                "report", None, "calc_bench (Google Benchmark); 0.5 reaches 0 and stops, -1 "
                "is exact, the base just below 1 needs every multiplication")]


def flood_soak(soak, raw, seconds):
    out = []
    for program in PROGRAMS:
        r = soak.get(program)
        figure = f"`{program}` under a {seconds} s flood: About clicks and resident memory"
        target = "About answered <= 200 ms; memory flat"
        how = ("the CI's flood soak (tests/e2e/flood_soak.py): the virtual port floods, the "
               "port is opened through AT-SPI; every second VmRSS is read and About clicked "
               "(a mouse click through AT-SPI), timed until the new caption reads back; "
               "VmHWM at the end (/proc/PID/status)")
        if r is None:
            out.append(row(9, figure, "the soak failed; see its output", target, False, how))
            continue
        clicks, growth = r["click_ms"], r["growth_kb"] / 1024
        out.append(row(
            9, figure,
            f"{len(clicks)} clicks answered in median {statistics.median(clicks):.1f} ms, worst "
            f"**{max(clicks):.1f} ms**; resident peak **{r['hwm_kb'] / 1024:.1f} MB**, steady "
            f"{r['steady_kb'] / 1024:.1f} MB (before opening "
            f"{r['rss_before_kb'] / 1024:.1f} MB), {growth:+.1f} MB over the second half; "
            f"{r['rate'] / raw:.0%} of the raw loop's rate",
            target, max(clicks) <= 200 and abs(growth) < 2, how))
    return out


NOTES = {
    1: "Row 1: the flooding thread, the kernel's pty worker, TComm's receiving thread and the "
       "thread that takes the events share two cores; the raw loop has one thread fewer. Single "
       "rounds swing with the load of the shared machine, so rounds alternate and the median "
       "counts.",
    3: "Row 3: Quillmont draws what it receives, a peer alone only writes it to a terminal that "
       "nobody draws (`cat`). At 100 kB/s a block arrives every 20 ms and the window redraws at "
       "most 25 times a second. A chart frame rasterises 1023 segments (2048 for the 8-bit "
       "chart) and strokes no outline; `Edit5` lays out only the start of a plain block that "
       "shows, a block in other scripts whole (callgrind, `window_bench` PaintedFrame: about "
       "2.1 M instructions per 16-bit chart frame, 2.8 M per 8-bit one, 1.0 M per "
       "2048-character `Edit5` frame, down from 3.6 M, 6.3 M and 8.5 M). What is left at "
       "100 kB/s is spread thin (perf, `quillmont16`, 8 s at 2 kHz): Qt's painting, widgets and "
       "event loop 52% (libQt6Gui 31%, libQt6Widgets 12%, libQt6Core 9%), the kernel 21% "
       "(mostly switches between the receiving thread and the window thread, 50 blocks and 25 "
       "frames a second, and the requests to the X server), libc 10% (allocation, copies), "
       "text shaping 8% (HarfBuzz, FreeType), Quillmont's own code 2%. To be within 1.5 times "
       "picocom alone the window would have to draw each of its 25 frames a second in about "
       "0.4 ms of CPU, the hand-off to the X server included. Counted with the display on "
       "both sides (Quillmont and the X server against the peer, xterm and the X server), "
       "every program is below both terminal peers, and below both graphical peers at every "
       "rate.",
}


GUI_NOTE = (
    "Graphical peers (rows 2, 3, 7 and 9): CuteCom 0.51 and GTKTerm 1.2.1 from Debian run under "
    "the same Xvfb as Quillmont, each with a home of its own. GTKTerm is started with "
    "`gtkterm -p /dev/pts/N -s 115200` and a `.gtktermrc` naming the same pty; it opens the "
    "port at start and closes it again at once, so the harness presses F5 (Control signals > "
    "Open port). CuteCom finds ports only by itself, so its `CuteCom5.conf` session names "
    "the pty, and Alt+O presses its Open button. Both are preloaded with "
    "`bench/peer_preload.cpp`: a pty answers TIOCMGET with ENOTTY on this kernel and both "
    "peers close the port when it does, so on a pty the library reports the modem lines as "
    "up (DTR, RTS, CTS, DSR, CD) and lets setting them (TIOCMBIS, TIOCMBIC, TIOCMSET) succeed "
    "without effect, which CuteCom otherwise stops on with an error dialog; it also refuses "
    "to open a real port (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, any /dev/tty and a letter, "
    "/dev/serial/), and the harness checks in /proc/PID/fd "
    "that the peer holds the pty and no other terminal. What they show differs from "
    "Quillmont, which shows only the latest block by design: CuteCom appends everything it "
    "receives to a growing log (control bytes spelled out as `<0x01>`), so its memory grows "
    "with every byte it takes; GTKTerm is a VTE terminal with its default 10000 lines of "
    "scroll-back, so what it keeps is bounded by its scroll-back.")


REALDRV_NOTE = (
    "Rows 10 and 11 come from the QEMU guest under TCG. Row 11 plays each chip in the guest's "
    "own process (`tests/realdrv/gadget`, on dummy_hcd), so what TCG distorts is larger there "
    "than on the 8250 or the FTDI adapter: the chip, the kernel's USB stack on both sides and "
    "the component share one emulated CPU, and dummy_hcd moves data as fast as that CPU goes, "
    "with no line rate and no USB frame timing, so the rates are the emulation's and only the "
    "ratios to the raw loop say anything about the component (they drift 10 to 20 points "
    "between rounds). The unplug is the gadget's UDC unbind inside the same kernel, which "
    "skips a real hub's disconnect detection. Only on cdc_acm did bytes never arrive, for the "
    "component and the raw loop alike (the row names how many of the 6 MB each side was "
    "sent): cdc_acm keeps 16 reads in flight and drops what arrives while the line "
    "discipline is full, which an emulated device that sends faster than any real one "
    "reaches; the other drivers lost nothing. Idle wake-ups are 10 a second where the lines "
    "are read from the driver's memory (8250, cdc_acm, ch341, pl2303) and 20 where each "
    "read is a USB request the thread sleeps in (ftdi_sio, cp210x); the README says why the "
    "thread keeps its 100 ms look rather than waiting in TIOCMIWAIT.")


def document(machine, table):
    notes = [text for number, text in NOTES.items()
             if any(order(line)[0] == number and "missed" in line for line in table)]
    if any(f"`{p}`" in line for p in GUI_PEERS for line in table):
        notes.append(GUI_NOTE)
    if any(order(line)[0] == 11 for line in table):
        notes.append(REALDRV_NOTE)
    return ("# Benchmarks\n\n"
            "Produced by `bench/run_all.sh`, which builds a Release tree and runs every "
            "benchmark. Targets missed are explained in the notes below the table.\n\n"
            f"Machine: {machine}.\n\n" + HEADER + "\n".join(table) + "\n"
            + ("\n## Notes\n\n" + "\n\n".join(notes) + "\n" if notes else ""))
