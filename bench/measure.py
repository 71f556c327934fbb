#!/usr/bin/env python3
"""Times the scans of each corpus side by side and prints their figures and ratios.

For every corpus the commands of its group run one after the other, in rounds (ROUNDS of them,
after one warm-up round that fills the page cache): so that every command meets the same moments
of a shared machine, and every ratio is taken within one round. Each command's time is printed as
min / median / max over the rounds, its peak resident memory (largest of the rounds) beside it,
and each ratio as min / median / max of the per-round ratios. Before the timing, tolvane's output
and log with --jobs 1, 2, 4 and all cores are compared byte for byte.

usage: measure.py --tolvane PROGRAM --floor FLOOR_READER --corpus DIR --rules RULES.yar [--rounds N]
                  [--only NAME,...]
"""
import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import time

CORES = os.cpu_count() or 1
LITERAL = r"(?-u:\x6C\x07)"  # one scheme's bytes, for ripgrep


PEAK_FILE = "/tmp/tolvane-bench-peak.%d" % os.getpid()


def run_timed(argv, stdout=subprocess.DEVNULL, limit=None):
    """Runs argv to its end: (seconds, peak resident kilobytes of the process). The peak comes
    from /usr/bin/time around it: a child of this interpreter would count the interpreter's own
    pages from before its exec. With a limit (seconds) the command is stopped there: seconds is
    then None."""
    start = time.perf_counter()
    bounded = ["timeout", str(limit)] + argv if limit else argv
    process = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", PEAK_FILE] + bounded, stdout=stdout,
                             stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if limit and process.returncode == 124:
        seconds = None
    elif process.returncode not in (0, 1):  # rg and yara say 1 for "nothing found"
        raise SystemExit("failed (%d): %s" % (process.returncode, " ".join(argv)))
    with open(PEAK_FILE) as peak:
        return seconds, int(peak.read().split()[-1])


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = os.path.join(args.corpus, "work")
        os.makedirs(self.work, exist_ok=True)
        self.log = os.path.join(self.work, "scan.log")

    def scan(self, corpus, jobs=None, deep=False, cores=None, host=False):
        """tolvane over the corpus: by a drive letter mapped onto it, or (host) by its host path,
        as most Linux users name a folder (its folders then reach the DOS view in capitals)."""
        tree = os.path.join(self.args.corpus, corpus)
        where = [tree + "/"] if host else ["--drive", "D=" + tree, "D:\\"]
        argv = [self.args.tolvane] + where[:-1] + ["deep-scan" if deep else "scan", where[-1], "--all-files",
                                                   "--log", self.log]
        if jobs is not None:
            argv += ["--jobs", str(jobs)]
        if cores is not None:
            argv = ["taskset", "-c", cores] + argv
        return argv

    def commands(self, corpus):
        """The group of one corpus: name -> argv."""
        tree = os.path.join(self.args.corpus, corpus)
        group = {
            "floor": [self.args.floor, tree],
            # The floor with the status calls a scan on one thread needs (the counting pass's, the
            # open handle's): the least a scan with --jobs 1 can take.
            "floor_counted": [self.args.floor, "--count", tree],
            "scan_jobs1": self.scan(corpus, 1),
            "scan_all": self.scan(corpus, CORES),
            "host_jobs1": self.scan(corpus, 1, host=True),
            "host_all": self.scan(corpus, CORES, host=True),
        }
        if corpus in ("real", "big", "bigreal"):
            # Files of 1 MB and more read through a map (off by default: see RegionReader.h).
            group["mapped_jobs1"] = ["env", "TOLVANE_MAP_FROM=1048576"] + self.scan(corpus, 1)
        if corpus in ("real", "real10", "small"):
            group["rg_j1"] = ["rg", "-j", "1", "-c", "-a", LITERAL, tree]
            group["rg_all"] = ["rg", "-j", str(CORES), "-c", "-a", LITERAL, tree]
        # yara with the shipped set's rules takes minutes over the real binaries: planted and dense only.
        if corpus in ("planted", "dense"):
            group["yara_p1"] = ["yara", "-r", "-p", "1", self.args.rules, tree]
        if corpus == "planted":
            group["yara_all"] = ["yara", "-r", "-p", str(CORES), self.args.rules, tree]
        if corpus in ("real", "planted", "big"):
            group["deep_jobs1"] = self.scan(corpus, 1, deep=True)
            group["deep_host_jobs1"] = self.scan(corpus, 1, deep=True, host=True)
        if corpus in ("real", "small") and CORES >= 2:
            # The default number of jobs on a machine of two cores, against one job there.
            group["two_cores_default"] = self.scan(corpus, None, cores="0,1")
            group["two_cores_jobs1"] = self.scan(corpus, 1, cores="0,1")
        return group

    def same_output(self, corpus):
        """True when every number of jobs prints and logs the same as one, for scan and deep-scan."""
        verdicts = []
        for deep in (False, True):
            first = None
            for jobs in sorted({1, 2, 4, CORES}):
                out = os.path.join(self.work, "out.%d" % jobs)
                if os.path.exists(self.log):
                    os.remove(self.log)
                with open(out, "wb") as sink:
                    run_timed(self.scan(corpus, jobs, deep), stdout=sink)
                shutil.copyfile(self.log, out + ".log")
                if first is None:
                    first = out
                elif not (filecmp.cmp(first, out, shallow=False)
                          and filecmp.cmp(first + ".log", out + ".log", shallow=False)):
                    verdicts.append("%s --jobs %d differs from --jobs 1" % ("deep-scan" if deep else "scan", jobs))
            if not deep:
                with open(first) as lines:
                    summary = [line.strip() for line in lines if "Searched" in line]
        return verdicts, summary[-1] if summary else "?"

    def measure(self, corpus):
        group = self.commands(corpus)
        times = {name: [] for name in group}
        peaks = {name: 0 for name in group}
        for round_ in range(self.args.rounds + 1):
            for name, argv in group.items():
                # yara takes minutes with the shipped set's rules: it runs once, in the first
                # timed round, and is stopped at the limit.
                yara = name.startswith("yara")
                if yara and round_ != 1:
                    continue
                if os.path.exists(self.log):
                    os.remove(self.log)  # outside the timing
                seconds, peak = run_timed(argv, limit=self.args.yara_limit if yara else None)
                if round_ > 0:  # the first round warms the cache
                    times[name].append(seconds)
                    peaks[name] = max(peaks[name], peak)
        return times, peaks


RATIOS = [  # (corpus or None for all, numerator, denominator, goal text)
    (None, "scan_jobs1", "floor", "<= 1.3 on real"),
    (None, "mapped_jobs1", "floor", "<= 0.9 on big and bigreal (files of 1 MB and more mapped)"),
    (None, "mapped_jobs1", "scan_jobs1", "(mapped / read)"),
    (None, "floor_counted", "floor", "(what the needed status calls cost by themselves)"),
    (None, "scan_jobs1", "floor_counted", "(what the scan adds to them)"),
    (None, "scan_all", "scan_jobs1", "<= 0.25 on real10 and small"),
    (None, "scan_all", "rg_all", "<= 1.0 on small, real, real10"),
    (None, "host_all", "rg_all", "<= 1.0 on small, real, real10"),
    (None, "host_jobs1", "scan_jobs1", "0.95 to 1.05 (host path / drive letter)"),
    (None, "host_all", "scan_all", "0.95 to 1.05 (host path / drive letter)"),
    (None, "deep_host_jobs1", "deep_jobs1", "(host path / drive letter)"),
    (None, "scan_jobs1", "rg_j1", ""),
    (None, "scan_jobs1", "yara_p1", "<= 1.0 on dense"),
    (None, "scan_all", "yara_all", "<= 0.5 on planted"),
    (None, "deep_jobs1", "scan_jobs1", "<= 1.5 on real"),
    (None, "two_cores_default", "two_cores_jobs1", "<= 1.0"),
]


def spread(values, digits=3):
    def shown(v):
        # Small ratios (a scan against yara) keep two significant digits.
        return "%.2g" % v if digits == 2 and v < 0.1 else ("%." + str(digits) + "f") % v
    if len(values) == 1:
        return shown(values[0]) + " (one run)"
    return " / ".join(shown(v) for v in (min(values), statistics.median(values), max(values)))


def shown_times(values, limit):
    if None in values:
        return "> %d (stopped)" % limit
    return spread(values)


def ratios(top, bottom, limit):
    """The per-round ratios of two commands' times; a command that ran once (yara) is divided
    into, or divides, every round. Returns (text, values)."""
    if None in bottom:
        return "< %.3f (stopped at %d s)" % (max(top) / limit, limit), []
    if None in top:
        return "> %.2f (stopped at %d s)" % (limit / min(bottom), limit), []
    if len(bottom) == 1 and len(top) > 1:
        bottom = bottom * len(top)
    if len(top) == 1 and len(bottom) > 1:
        top = top * len(bottom)
    per_round = [a / b for a, b in zip(top, bottom)]
    return spread(per_round, 2), per_round


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tolvane", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--rules", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--yara-limit", type=int, default=240, help="seconds a yara run may take")
    parser.add_argument("--only", default="real,real10,small,big,bigreal,planted,dense")
    parser.add_argument("--scheme-pass", default="", help="the pass the scan runs, as the program names it")
    args = parser.parse_args()
    bench = Bench(args)
    print("%d cores; load average before: %s" % (CORES, " ".join("%.1f" % x for x in os.getloadavg())))
    if args.scheme_pass:
        print("scheme pass: %s" % args.scheme_pass)
    for corpus in args.only.split(","):
        verdicts, summary = bench.same_output(corpus)
        print("\n== %s: %s; --jobs 1, 2, 4, %d: %s" % (corpus, summary, CORES,
                                                      "; ".join(verdicts) if verdicts else "output and log identical"))
        times, peaks = bench.measure(corpus)
        print("%-20s %-26s %12s" % ("command", "seconds min / median / max", "peak KB"))
        for name in times:
            print("%-20s %-26s %12d" % (name, shown_times(times[name], args.yara_limit), peaks[name]))
        for only, top, bottom, goal in RATIOS:
            if top in times and bottom in times:
                text, _ = ratios(times[top], times[bottom], args.yara_limit)
                print("  %-36s %-26s %s" % (top + " / " + bottom, text, goal))
        print("load average after: %s" % " ".join("%.1f" % x for x in os.getloadavg()))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
