#!/usr/bin/env python3
"""Side-by-side speed of the CPU core against an older commit's core.

Builds the benchmark harness (cpu_bench.cpp) twice with the same compiler: once against cpu/ of the
base commit and once against cpu/ of the working tree, each core with the options its own
cmake/cpu.cmake gives it in an optimised build (and the harness with link-time optimisation when
those options ask for it, as bench/cpu/CMakeLists.txt builds the benchmarks). Then it runs the two benchmark
workloads (workload.s and the compiled C workload) on both memory paths, old and new alternately,
and prints the median emulated instructions per second of each and the ratio new / old.

Usage: bench/cpu/compare_cores.py [--base COMMIT] [--repeats N] [--build DIR] [--paths direct,callbacks] [--count]
The workload images come from DIR (default build/), built there first through CMake.

With --count it also runs each core once under valgrind's callgrind and prints the host instructions
per emulated instruction of the timed run: a figure that, unlike the rates, does not move with the
load of a shared machine.
"""
import argparse
import concurrent.futures
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CORE_FLAGS = ["-std=c++20", "-O2", "-g", "-DNDEBUG"]  # an optimised build; the tree's own core options follow
HARNESS_FLAGS = ["-std=c++20", "-O2", "-g", "-DNDEBUG"]
WORKLOADS = [("asm", "cpu_workload.bin"), ("C", "compiled_workload.bin")]
COUNT_ITERATIONS = {"asm": 20000, "C": 4}  # about a million emulated instructions each
PATHS = ["callbacks", "direct"]


def run(cmd, **kw):
    subprocess.run(cmd, check=True, **kw)


def core_options(src_dir):
    """The extra options that the tree's cmake/cpu.cmake gives the m68k library in optimised GCC builds."""
    with open(os.path.join(src_dir, "cmake", "cpu.cmake")) as f:
        found = re.findall(r"target_compile_options\(m68k PRIVATE ([^)]*)\)", f.read())
    return [option for options in found for option in options.split()]


def build_core(src_dir, out_dir, workload_dir):
    """Compiles cpu/*.cpp of src_dir and links one harness per workload; returns {workload: exe}."""
    os.makedirs(out_dir, exist_ok=True)
    cpu = os.path.join(src_dir, "cpu")
    flags = CORE_FLAGS + core_options(src_dir)
    sources = sorted(f for f in os.listdir(cpu) if f.endswith(".cpp"))
    objects = [os.path.join(out_dir, f[:-4] + ".o") for f in sources]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        list(pool.map(lambda so: run(["g++", *flags, "-c", os.path.join(cpu, so[0]), "-o", so[1]]),
                      zip(sources, objects)))
    # A core that lets the embedder name its hook's ranges gets the program's ranges, as the program does.
    with open(os.path.join(cpu, "m68k.h")) as f:
        harness = HARNESS_FLAGS + (["-DHOOK_RANGES=1"] if "m68k_set_instr_hook_ranges" in f.read() else [])
    # A core built for link-time optimisation is linked with the harness as its CMake build links it
    # with the CPU benchmarks: the harness's memory callbacks are then inlined into the core.
    harness += [f for f in flags if f.startswith("-flto")][:1]
    exes = {}
    for name, image in WORKLOADS:
        exe = os.path.join(out_dir, "bench_" + name)
        run(["g++", *harness, "-I", cpu, f'-DWORKLOAD_BIN="{os.path.join(workload_dir, image)}"',
             os.path.join(ROOT, "bench", "cpu", "cpu_bench.cpp"), *objects, "-o", exe])
        exes[name] = exe
    return exes


def measure(exe, path):
    """One timed run; returns (million instructions per second, checksum line)."""
    out = subprocess.run([exe, "1", "0", path], check=True, capture_output=True, text=True).stdout
    rate = re.search(r"([\d.]+) million instructions/s", out)
    check = re.search(r"checksum.*", out)
    return float(rate.group(1)), check.group(0) if check else ""


def host_instructions(exe, workload, path):
    """Host instructions per emulated instruction of one timed run, counted by callgrind."""
    r = subprocess.run(["valgrind", "--tool=callgrind", "--toggle-collect=*timed_runs*", "--callgrind-out-file=/dev/null",
                        exe, "1", str(COUNT_ITERATIONS[workload]), path], check=True, capture_output=True, text=True)
    collected = int(re.search(r"Collected : (\d+)", r.stderr).group(1))
    emulated = int(re.search(r"(\d+) instructions in", r.stdout).group(1))
    return collected / emulated


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--base", default="20fec7091203")
    ap.add_argument("--repeats", type=int, default=7)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--paths", default=",".join(PATHS), help="memory paths to run, comma-separated")
    ap.add_argument("--count", action="store_true", help="also count host instructions with callgrind")
    args = ap.parse_args()
    paths = args.paths.split(",")

    run(["cmake", "--build", args.build, "--target", "cpu_workload_68k", "cpu_c_workload_68k"],
        stdout=subprocess.DEVNULL)
    workload_dir = os.path.join(os.path.abspath(args.build), "bench", "cpu")
    with tempfile.TemporaryDirectory(prefix="cpu_compare_") as tmp:
        old_src = os.path.join(tmp, "old_src")
        os.makedirs(old_src)
        archive = subprocess.run(["git", "-C", ROOT, "archive", args.base, "cpu", "cmake/cpu.cmake"], check=True,
                                 capture_output=True).stdout
        run(["tar", "-x", "-C", old_src], input=archive)
        cores = {"old": build_core(old_src, os.path.join(tmp, "old"), workload_dir),
                 "new": build_core(ROOT, os.path.join(tmp, "new"), workload_dir)}

        rates = {(w, p, c): [] for w, _ in WORKLOADS for p in paths for c in cores}
        for r in range(args.repeats):
            order = ["old", "new"] if r % 2 == 0 else ["new", "old"]
            for w, _ in WORKLOADS:
                for p in paths:
                    checks = set()
                    for c in order:
                        rate, check = measure(cores[c][w], p)
                        rates[(w, p, c)].append(rate)
                        checks.add(check)
                    if len(checks) != 1:
                        sys.exit(f"the cores disagree on the {w} workload: {sorted(checks)}")
            print(f"repeat {r + 1} of {args.repeats} done", file=sys.stderr)

        counts = {}
        if args.count:
            for w, _ in WORKLOADS:
                for p in paths:
                    for c in cores:
                        counts[(w, p, c)] = host_instructions(cores[c][w], w, p)

    print(f"median million emulated instructions/s over {args.repeats} alternating runs "
          f"(old = {args.base}, new = working tree)")
    print("(best: the fastest run of each, the one a busy machine disturbed least)")
    print(f"{'workload':<10}{'memory path':<13}{'old':>8}{'new':>8}{'new/old':>9}{'best old':>10}{'best new':>10}"
          f"{'new/old':>9}")
    for w, _ in WORKLOADS:
        for p in paths:
            old, new = rates[(w, p, "old")], rates[(w, p, "new")]
            mo, mn, bo, bn = statistics.median(old), statistics.median(new), max(old), max(new)
            print(f"{w:<10}{p:<13}{mo:8.1f}{mn:8.1f}{mn / mo:9.2f}{bo:10.1f}{bn:10.1f}{bn / bo:9.2f}")
    if counts:
        print("host instructions per emulated instruction (callgrind, one timed run)")
        print(f"{'workload':<10}{'memory path':<13}{'old':>8}{'new':>8}{'old/new':>9}")
        for w, _ in WORKLOADS:
            for p in paths:
                old, new = counts[(w, p, "old")], counts[(w, p, "new")]
                print(f"{w:<10}{p:<13}{old:8.1f}{new:8.1f}{old / new:9.2f}")


if __name__ == "__main__":
    main()
