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

FRAME_TARGET = 1.02
INSTANTIATE_TARGET = 1.05


def medians(path):
    """{run name without the Google Benchmark suffixes: (median, cv)} in the file's time unit."""
    with open(path) as stream:
        data = json.load(stream)
    found = {}
    for entry in data["benchmarks"]:
        if entry.get("run_type") != "aggregate":
            continue
        name = "/".join(part for part in entry["run_name"].split("/")
                        if not part.startswith(("repeats:", "min_time:")) and part != "real_time")
        row = found.setdefault(name, {})
        row[entry["aggregate_name"]] = entry["real_time"]
        row["unit"] = entry["time_unit"]
    return data["context"], {name: (row["median"], row.get("cv", 0.0), row["unit"])
                             for name, row in found.items() if "median" in row}


def verdict(ratio, target):
    return "met" if ratio <= target else "NOT met"


def frame_rows(results):
    rows = []
    for build in ("ffgl21", "ffgl16"):
        sizes = sorted({name.split("/")[3] for name in results if name.startswith("frame/" + build + "/")},
                       key=lambda size: int(size.split("x")[0]))
        for size in sizes:
            plugin, direct, blit = (results["frame/%s/%s/%s" % (build, kind, size)]
                                    for kind in ("plugin", "direct", "blit"))
            rows.append((build, size, plugin, direct, blit))
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "results")
    context, results = medians(os.path.join(folder, "deliverable.json"))

    print("Run of %s on %s: %d CPUs (%s), %s; %s." % (
        context.get("date", "?"), context.get("host_name", "?"), context.get("num_cpus", 0),
        context.get("cpu_model", "?"), context.get("gl_renderer_ffgl21", "?"),
        context.get("gl_version_ffgl21", "?")))
    print()
    print("Frame cost, median real time per frame including glFinish (coefficient of variation):")
    print()
    print("| build | size | plug-in ms | direct draw ms | blit ms | plug-in / direct | direct / blit |")
    print("|---|---|---|---|---|---|---|")
    rows = frame_rows(results)
    for build, size, plugin, direct, blit in rows:
        ratio = plugin[0] / direct[0]
        print("| %s | %s | %.3f (%.1f%%) | %.3f (%.1f%%) | %.3f (%.1f%%) | %.3f (%s) | %.2f |" % (
            build, size, plugin[0] / 1000, plugin[1] * 100, direct[0] / 1000, direct[1] * 100,
            blit[0] / 1000, blit[1] * 100, ratio, verdict(ratio, FRAME_TARGET), direct[0] / blit[0]))
    print()
    print("Instantiation (CreateGLInstance + DestroyGLInstance against compile, link and delete of the same texts)"
          " and load (dlopen, GetInfo, GetParamCount, DestroyPrototype, dlclose):")
    print()
    print("| build | instantiate µs | bare compile and link µs | ratio | load µs |")
    print("|---|---|---|---|---|")
    for build in ("ffgl21", "ffgl16"):
        plugin = results["instantiate/%s/plugin" % build][0]
        bare = results["instantiate/%s/bare" % build][0]
        load = results["load/%s" % build][0]
        print("| %s | %.0f | %.0f | %.3f (%s) | %.0f |" % (
            build, plugin, bare, plugin / bare, verdict(plugin / bare, INSTANTIATE_TARGET), load))

    instructions = {}
    callgrind = os.path.join(folder, "callgrind.tsv")
    if os.path.exists(callgrind):
        with open(callgrind) as stream:
            for row in csv.reader(stream, delimiter="\t"):
                if len(row) == 3 and row[0].startswith("ffgl"):
                    instructions[(row[0], row[1])] = row[2]
    cpu = {}
    for build in ("ffgl21", "ffgl16"):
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
    for operation in operations:
        cells = []
        for build in ("ffgl21", "ffgl16"):
            time = cpu.get("cpu/%s/%s" % (build, operation))
            cells.append("%.1f" % time[0] if time else "-")
            cells.append(instructions.get((build, operation), "-"))
        print("| %s | %s |" % (operation, " | ".join(cells)))

    plot(rows, os.path.join(os.path.dirname(os.path.abspath(__file__)), "frame-cost.png"), context)


def plot(rows, path, context):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("\n(no plot: matplotlib is missing; apt-get install python3-matplotlib)", file=sys.stderr)
        return
    figure, axes = plt.subplots(1, 2, figsize=(11, 4.5), sharey=True)
    for axis, build in zip(axes, ("ffgl21", "ffgl16")):
        mine = [row for row in rows if row[0] == build]
        pixels = [int(size.split("x")[0]) * int(size.split("x")[1]) / 1e6 for _, size, _, _, _ in mine]
        for index, (label, style) in enumerate((("plug-in", "o-"), ("direct draw (floor)", "s--"),
                                                ("blit (floor)", "^:"))):
            axis.plot(pixels, [row[2 + index][0] / 1000 for row in mine], style, label=label)
        axis.set_xscale("log")
        axis.set_yscale("log")
        axis.set_xticks(pixels)
        axis.set_xticklabels([size for _, size, _, _, _ in mine])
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
