#!/usr/bin/env python3
"""Start-up, memory and idle cost of a window program against the floor (a bare Qt window of the
same size), measured from outside on a real X server (Xvfb). The rounds alternate the two
programs so that the machine's noise is shared: only the ratios of one run count.

usage: startup_compare.py [--rounds 15] [--rss-at 5] [--scale 1] [--idle 20] -- PROGRAM ARGS...
  e.g. bench/startup_compare.py -- build/bin/varlo --simulate --data-dir @DIR@

The same measure as ../shared/startup-compare/compare.py (whose mapwait.c is copied here): for
each run the time from exec to the first mapped window of the process and to its first painted
frame (its image holds >= 3 colours), polled every 2 ms by a separate X client; resident memory
(VmRSS) RSS_AT seconds after the start in the first three rounds; then SIGTERM.
--scale 2 runs on a 2560x1600 screen (the program picks its scale from the screen) against a
floor twice the size. --idle N (0: none) then measures the CPU time of every thread of the
program over N seconds, from 5 s after its start: once shown, once started with --hidden in the
notification area of tray_host.c; and the floor's shown. "@DIR@" in the arguments becomes a new
empty folder, the same for every run. Prints medians, ratios and one JSON line last."""
import json, os, shutil, signal, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.realpath(__file__))
args = sys.argv[1:]
rounds, rss_at, scale, idle = 15, 5.0, 1, 20.0
while args and args[0] != "--":
    if len(args) < 2:
        sys.exit(__doc__)
    k, v = args[0], args[1]
    args = args[2:]
    if k == "--rounds": rounds = int(v)
    elif k == "--rss-at": rss_at = float(v)
    elif k == "--scale": scale = int(v)
    elif k == "--idle": idle = float(v)
    else: sys.exit(f"unknown option {k}")
if not args[1:]:
    sys.exit(__doc__)

# A SIGTERM (a killed benchmark run) still stops the X server and the programs.
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
running = []
work = tempfile.mkdtemp(prefix="startup-compare-")
data = os.path.join(work, "data")
os.mkdir(data)
prog = [a.replace("@DIR@", data) for a in args[1:]]
mapwait, floor, tray = (os.path.join(work, n) for n in ("mapwait", "floor", "tray_host"))
subprocess.run(["gcc", "-O2", "-o", mapwait, os.path.join(here, "mapwait.c"), "-lX11"], check=True)
subprocess.run(["gcc", "-O2", "-o", tray, os.path.join(here, "tray_host.c"), "-lX11"], check=True)
flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"], capture_output=True,
                       text=True, check=True).stdout.split()
subprocess.run(["g++", "-O2", "-fPIC", "-o", floor, os.path.join(here, "StartupFloor.cpp"), *flags],
               check=True)
floor_argv = [floor, str(scale)]

num = next(n for n in range(140, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
           and not os.path.exists(f"/tmp/.X{n}-lock"))
# The largest step at which the window fits: 1 on 1600x900, 2 on 2560x1600.
screen = "2560x1600x24" if scale == 2 else "1600x900x24"
xvfb = subprocess.Popen(["Xvfb", f":{num}", "-screen", "0", screen, "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
env = dict(os.environ, DISPLAY=f":{num}", XDG_RUNTIME_DIR=work)
for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR"):
    env.pop(name, None)
time.sleep(1.0)

def rss_mb(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024.0

def cpu_ns(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            total += int(open(f"/proc/{pid}/task/{task}/schedstat").read().split()[0])
        except (OSError, ValueError):
            pass # a thread that ended meanwhile
    return total

def stop(p):
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(5)
    except subprocess.TimeoutExpired:
        p.kill(); p.wait()

def one(argv, with_rss):
    t0 = time.monotonic_ns()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    running.append(p)
    r = subprocess.run([mapwait, str(p.pid), str(t0), "2", "20", "1"], env=env,
                       capture_output=True, text=True)
    f = dict(kv.split("=", 1) for kv in r.stdout.split())
    rss = None
    if with_rss:
        time.sleep(max(0.0, rss_at - (time.monotonic_ns() - t0) / 1e9))
        rss = rss_mb(p.pid)
    stop(p)
    return float(f.get("map_ms", "nan")), float(f.get("paint_ms", "nan")), rss

def idle_ms(argv):
    t0 = time.monotonic()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    running.append(p)
    time.sleep(max(0.0, 5.0 - (time.monotonic() - t0)))
    before = cpu_ns(p.pid)
    time.sleep(idle)
    spent = cpu_ns(p.pid) - before
    stop(p)
    return spent / 1e6

res = {"floor": [], "program": []}
out = {"scale": scale, "rounds": rounds}
try:
    for i in range(rounds):
        order = [("floor", floor_argv), ("program", prog)]
        if i % 2:
            order.reverse()
        for name, argv in order:
            res[name].append(one(argv, with_rss=(i < 3)))
            time.sleep(0.3)
    if idle > 0:
        host = subprocess.Popen([tray], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True)
        running.append(host)
        host.stdout.readline() # "ready"
        out["idle_s"] = idle
        out["idle_cpu_ms"] = {"floor": idle_ms(floor_argv), "program_shown": idle_ms(prog),
                              "program_hidden": idle_ms(prog + ["--hidden"])}
        host.kill(); host.wait()
finally:
    for p in running:
        if p.poll() is None:
            p.kill()
            p.wait()
    xvfb.terminate()
    xvfb.wait()
    shutil.rmtree(work, ignore_errors=True)

for name, rows in res.items():
    out[name] = {"map_ms": statistics.median(r[0] for r in rows),
                 "paint_ms": statistics.median(r[1] for r in rows),
                 "rss_mb": statistics.median(r[2] for r in rows if r[2] is not None)}
    print(f"{name:8} map {out[name]['map_ms']:6.1f} ms  paint {out[name]['paint_ms']:6.1f} ms  "
          f"RSS {out[name]['rss_mb']:5.1f} MB  (medians of {len(rows)}, scale {scale})")
out["paint_ratio"] = out["program"]["paint_ms"] / out["floor"]["paint_ms"]
out["rss_over_floor_mb"] = out["program"]["rss_mb"] - out["floor"]["rss_mb"]
print(f"paint ratio {out['paint_ratio']:.2f}, memory above the floor {out['rss_over_floor_mb']:.1f} MB")
if "idle_cpu_ms" in out:
    c = out["idle_cpu_ms"]
    print(f"idle CPU over {idle:g} s: shown {c['program_shown']:.1f} ms, hidden in the tray "
          f"{c['program_hidden']:.1f} ms (floor {c['floor']:.1f} ms)")
print(json.dumps(out))
