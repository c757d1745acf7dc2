#!/usr/bin/python3
"""Tables and plot of one benchmark run (bench/run.sh writes its input).

usage: /usr/bin/python3 bench/report.py bench/results

Prints the Markdown tables of bench/README.md: the medians, the ratios
plug-in / direct draw and direct draw / blit per build and resolution,
instantiation against a bare compile and link, load cost, CPU time and
instructions per host call. Draws bench/frame-cost.png (frame cost against
resolution, both builds, both floors) when matplotlib is there (Debian's
python3-matplotlib; run Debian's /usr/bin/python3).
"""
import csv
import json
import os
import sys

BUILDS = ("ffgl21", "ffgl16")
FRAME_TARGET = 1.02
INSTANTIATE_TARGET = 1.05


def load(path):
    """The run's context, and {run name without Google Benchmark's suffixes: {aggregate: entry}}."""
    with open(path) as stream:
        data = json.load(stream)
    found = {}
    for entry in data["benchmarks"]:
        if entry.get("run_type") != "aggregate":
            continue
        name = "/".join(part for part in entry["run_name"].split("/")
                        if not part.startswith(("repeats:", "min_time:", "iterations:"))
                        and part not in ("real_time", "manual_time"))
        found.setdefault(name, {})[entry["aggregate_name"]] = entry
    return data["context"], found


def medians(path):
    """{run name: (median, coefficient of variation)} of the real time, in the file's time unit."""
    context, found = load(path)
    return context, {name: (rows["median"]["real_time"], rows.get("cv", {}).get("real_time", 0.0))
                     for name, rows in found.items() if "median" in rows}


def verdict(ratio, target):
    return "met" if ratio <= target else "NOT met"


def sizes_of(names, build):
    return sorted({name.split("/")[3] for name in names if name.startswith("frame/" + build + "/")},
                  key=lambda size: int(size.split("x")[0]))


def frame_rows(results):
    """(build, size, plugin, direct, blit) from the benchmarks run alone, each (median us, cv)."""
    rows = []
    for build in BUILDS:
        for size in sizes_of(results, build):
            rows.append((build, size) + tuple(results["frame/%s/%s/%s" % (build, kind, size)]
                                              for kind in ("plugin", "direct", "blit")))
    return rows


def together_rows(found):
    """(build, size, {counter: (median, cv)}) from the benchmark that runs the three together."""
    rows = []
    for build in BUILDS:
        for size in sizes_of(found, build):
            rows_of = found.get("frame/%s/together/%s" % (build, size))
            if not rows_of:
                continue
            counters = {key: (rows_of["median"][key], rows_of.get("cv", {}).get(key, 0.0))
                        for key in ("plugin_ms", "direct_ms", "blit_ms", "plugin_per_direct", "direct_per_blit")}
            rows.append((build, size, counters))
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "results")
    context, results = medians(os.path.join(folder, "deliverable.json"))

    print("Run of %s on %s: %d CPUs (%s), %s; %s." % (
        context.get("date", "?"), context.get("host_name", "?"), context.get("num_cpus", 0),
        context.get("cpu_model", "?"), context.get("gl_renderer_ffgl21", "?"),
        context.get("gl_version_ffgl21", "?")))
    print()
    together = together_rows(load(os.path.join(folder, "deliverable.json"))[1])
    print("Frame cost, the three drawn in turn in every iteration (median over repetitions of each"
          " repetition's median; ratios taken frame by frame; coefficient of variation across repetitions):")
    print()
    print("| build | size | plug-in ms | direct draw ms | blit ms | plug-in / direct | direct / blit |")
    print("|---|---|---|---|---|---|---|")
    for build, size, counters in together:
        ratio = counters["plugin_per_direct"][0]
        print("| %s | %s | %.3f | %.3f | %.3f | %.3f ± %.1f%% (%s) | %.2f |" % (
            build, size, counters["plugin_ms"][0], counters["direct_ms"][0], counters["blit_ms"][0], ratio,
            counters["plugin_per_direct"][1] * 100, verdict(ratio, FRAME_TARGET), counters["direct_per_blit"][0]))
    print()
    print("Frame cost, each benchmarked alone (median real time per frame including glFinish; coefficient of"
          " variation):")
    print()
    print("| build | size | plug-in ms | direct draw ms | blit ms | plug-in / direct | direct / blit |")
    print("|---|---|---|---|---|---|---|")
    rows = frame_rows(results)
    for build, size, plugin, direct, blit in rows:
        print("| %s | %s | %.3f (%.1f%%) | %.3f (%.1f%%) | %.3f (%.1f%%) | %.3f | %.2f |" % (
            build, size, plugin[0] / 1000, plugin[1] * 100, direct[0] / 1000, direct[1] * 100,
            blit[0] / 1000, blit[1] * 100, plugin[0] / direct[0], direct[0] / blit[0]))
    print()
    print("Instantiation: CreateGLInstance + DestroyGLInstance against a bare compile, link and delete of the"
          " same two texts, both in every iteration in alternating order (median over repetitions; the ratio"
          " taken pair by pair), and each benchmarked alone; load: dlopen, GetInfo, GetParamCount,"
          " DestroyPrototype, dlclose:")
    print()
    print("| build | instantiate µs | bare compile and link µs | plug-in / bare | alone: instantiate µs, bare µs,"
          " ratio | load µs |")
    print("|---|---|---|---|---|---|")
    for build in BUILDS:
        together_of = load(os.path.join(folder, "deliverable.json"))[1].get("instantiate/%s/together" % build)
        plugin = results["instantiate/%s/plugin" % build][0]
        bare = results["instantiate/%s/bare" % build][0]
        loading = results["load/%s" % build][0]
        if together_of:
            median = together_of["median"]
            ratio = median["plugin_per_bare"]
            paired = "%.0f | %.0f | %.3f ± %.1f%% (%s)" % (
                median["plugin_us"], median["bare_us"], ratio,
                together_of.get("cv", {}).get("plugin_per_bare", 0.0) * 100, verdict(ratio, INSTANTIATE_TARGET))
        else:
            paired = "- | - | -"
        print("| %s | %s | %.0f, %.0f, %.3f | %.0f |" % (build, paired, plugin, bare, plugin / bare, loading))

    instructions = {}
    callgrind = os.path.join(folder, "callgrind.tsv")
    if os.path.exists(callgrind):
        with open(callgrind) as stream:
            for row in csv.reader(stream, delimiter="\t"):
                if len(row) == 3 and row[0].startswith("ffgl"):
                    instructions[(row[0], row[1])] = row[2]
    cpu = {}
    for build in BUILDS:
        path = os.path.join(folder, "core%s.json" % build[4:])
        if os.path.exists(path):
            cpu.update(medians(path)[1])
    print()
    print("CPU cost per host call with GL entry points that do no driver work (median ns; callgrind"
          " instructions):")
    print()
    print("| host call | ffgl21 ns | ffgl21 instructions | ffgl16 ns | ffgl16 instructions |")
    print("|---|---|---|---|---|")
    operations = []
    for name in cpu:
        operation = name.split("/")[2]
        if operation not in operations:
            operations.append(operation)
    first = ["ProcessGLFrame", "GetParamDisplayText", "CreateGLInstance+DestroyGLInstance"]
    operations.sort(key=lambda name: (first.index(name) if name in first else len(first), name))
    for operation in operations:
        cells = []
        for build in BUILDS:
            time = cpu.get("cpu/%s/%s" % (build, operation))
            cells.append("%.1f" % time[0] if time else "-")
            cells.append(instructions.get((build, operation), "-"))
        print("| %s | %s |" % (operation, " | ".join(cells)))

    plot(together, os.path.join(os.path.dirname(os.path.abspath(__file__)), "frame-cost.png"), context)


def plot(rows, path, context):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("\n(no plot: matplotlib is missing; apt-get install python3-matplotlib)", file=sys.stderr)
        return
    figure, axes = plt.subplots(1, 2, figsize=(11, 4.5), sharey=True)
    for axis, build in zip(axes, BUILDS):
        mine = [row for row in rows if row[0] == build]
        pixels = [int(size.split("x")[0]) * int(size.split("x")[1]) / 1e6 for _, size, _ in mine]
        for key, label, style in (("plugin_ms", "plug-in", "o-"), ("direct_ms", "direct draw (floor)", "s--"),
                                  ("blit_ms", "blit (floor)", "^:")):
            axis.plot(pixels, [counters[key][0] for _, _, counters in mine], style, label=label)
        axis.set_xscale("log")
        axis.set_yscale("log")
        axis.set_xticks(pixels)
        axis.set_xticklabels([size for _, size, _ in mine])
        axis.minorticks_off()
        axis.set_title("FFGL %s build" % ("2.1" if build == "ffgl21" else "1.6"))
        axis.set_xlabel("frame size")
        axis.grid(True, which="both", alpha=0.3)
        axis.legend()
    axes[0].set_ylabel("median ms per frame (glFinish included)")
    figure.suptitle("Frame cost on %s, %s CPUs (%s)" % (
        context.get("gl_renderer_ffgl21", "?"), context.get("num_cpus", "?"), context.get("date", "?")[:10]))
    figure.tight_layout()
    figure.savefig(path, dpi=100)


if __name__ == "__main__":
    main()
