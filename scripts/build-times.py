#!/usr/bin/env python3
# Where a build's time went, from Ninja's log: processor seconds by kind of step and the wall time from the first step
# to the last. Usage: scripts/build-times.py [build folder ...] (default: build). Read it after a build from clean:
# the log keeps only each output's latest step.
import collections
import sys


def kind(output):
    if output.endswith(".o"):
        if "_tests.dir/" in output or "tavolin_test_support.dir/" in output:
            return "compiling the tests"
        if "bench_" in output:
            return "compiling the benchmarks"
        if "fuzz" in output:
            return "compiling the fuzz targets"
        return "compiling the engine and game"
    if output.endswith(".gch"):
        return "precompiled headers"
    if "content" in output or "Data.ZIP" in output or "demos" in output.lower():
        return "making the content"
    return "linking and the rest"


for folder in sys.argv[1:] or ["build"]:
    steps = {}
    with open(f"{folder}/.ninja_log") as log:
        for line in log:
            if line.startswith("#"):
                continue
            start, end, _, output, _ = line.rstrip("\n").split("\t")
            steps[output] = (int(start), int(end))
    seconds = collections.Counter()
    for output, (start, end) in steps.items():
        seconds[kind(output)] += (end - start) / 1000
    first = min(start for start, _ in steps.values())
    last = max(end for _, end in steps.values())
    print(f"{folder}: {(last - first) / 1000:.0f} s from the first step to the last")
    for what, total in seconds.most_common():
        print(f"  {what:30} {total:7.0f} s of processor time")
