#!/usr/bin/env bash
# Times whole processes from exec until the main menu first takes taps (chroma-climb --until-menu,
# which answers the start-up questions at once): a first start (an empty data folder) and a later
# start (the same folder again), headless and in a window under Xvfb.
#   bash bench/app/startup/start.sh [RUNS]   (default 5; build/bin/chroma-climb, or $GAME)
# Per kind of start, the median (min-max) of:
#   wall_s    from just before exec (this script's monotonic clock) to the end of the menu's
#             first frame that takes taps (the game's);
#   beyond_s  wall_s less the fixed waits (title card, scene changes, fades): those are the frame
#             clock of a headless run of the same kind, where the waits cost no wall time;
#   cpu_s     user + system time of the process, all threads;
#   first_ms  the process's first frame (its work, as --frame-stats counts it), and first_cpu_ms
#             the main thread's CPU time in it.
# No chroma-services is started: the profile's loopback ports refuse, as in the benchmarks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${GAME:-$here/../../../build/bin/chroma-climb}
runs=${1:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GAME_BIN=$game RUNS=$runs WORK=$work
xvfb-run -a -s "-screen 0 540x960x24" python3 - <<'PY'
import os, re, resource, statistics, subprocess, time

game, runs, work = os.environ["GAME_BIN"], int(os.environ["RUNS"]), os.environ["WORK"]

def run(headless, data):
    args = [game, "--until-menu", "--data-dir", data] + (["--headless"] if headless else [])
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "xdg"))
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    launched = time.monotonic()
    out = subprocess.run(args, env=env, capture_output=True, text=True, timeout=120).stdout
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    m = re.search(r"start: .*frame_clock_s=([\d.]+) .*first_frame_ms=([\d.]+) first_frame_cpu_ms=([\d.]+) "
                  r"at_monotonic_s=([\d.]+)", out)
    if not m:
        raise SystemExit("no start line from " + " ".join(args) + ":\n" + out)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return {"wall": float(m.group(4)) - launched, "clock": float(m.group(1)), "first": float(m.group(2)),
            "first_cpu": float(m.group(3)), "cpu": cpu}

results = {}
for i in range(runs):
    for headless in (True, False):
        data = os.path.join(work, "data-%d-%s" % (i, "h" if headless else "w"))
        for kind in ("first", "later"):
            results.setdefault((headless, kind), []).append(run(headless, data))

def spread(values, scale=1.0, digits=3):
    values = [v * scale for v in values]
    f = "%%.%df" % digits
    return (f + " (" + f + "-" + f + ")") % (statistics.median(values), min(values), max(values))

print("runs per row: %d; load: %s" % (runs, open("/proc/loadavg").read().split()[0]))
print("%-8s %-6s %-24s %-24s %-24s %-20s %-20s %s" % ("mode", "start", "wall_s", "beyond_s", "cpu_s", "first_ms",
                                                      "first_cpu_ms", "waits_s"))
for (headless, kind), rows in sorted(results.items(), key=lambda kv: (not kv[0][0], kv[0][1])):
    waits = statistics.median(r["clock"] for r in results[(True, kind)])
    beyond = [r["wall"] - (0 if headless else waits) for r in rows]
    print("%-8s %-6s %-24s %-24s %-24s %-20s %-20s %.3f" % ("headless" if headless else "window", kind,
          spread([r["wall"] for r in rows]), spread(beyond), spread([r["cpu"] for r in rows]),
          spread([r["first"] for r in rows], digits=1), spread([r["first_cpu"] for r in rows], digits=1), waits))
PY
