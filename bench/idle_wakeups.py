#!/usr/bin/env python3
"""How often an idle program wakes, measured from outside on a real X server (Xvfb).

usage: idle_wakeups.py [--seconds 60] BIN_DIR

Runs BIN_DIR/varlo --simulate on a fresh data folder, shown, then started with --hidden in the
notification area of tray_host.c; and `BIN_DIR/varloctl watch` through the shown window. From
8 s after each start (the start's one-off work done: its save, the check for a missing mouse),
counts the context switches of every thread and of the main thread alone (voluntary and
involuntary, /proc/PID/task/*/status) over SECONDS. A thread that sleeps until something happens adds none; a timer adds two per
period or more. Prints the counts and one JSON line last."""
import json, os, shutil, signal, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.realpath(__file__))
args = sys.argv[1:]
seconds = 60.0
if len(args) > 1 and args[0] == "--seconds":
    seconds = float(args[1])
    args = args[2:]
if len(args) != 1:
    sys.exit(__doc__)
bin_dir = args[0]
work = tempfile.mkdtemp(prefix="idle-wakeups-")
tray = os.path.join(work, "tray_host")
subprocess.run(["gcc", "-O2", "-o", tray, os.path.join(here, "tray_host.c"), "-lX11"], check=True)
num = next(n for n in range(140, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
           and not os.path.exists(f"/tmp/.X{n}-lock"))
xvfb = subprocess.Popen(["Xvfb", f":{num}", "-screen", "0", "1600x900x24", "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
env = dict(os.environ, DISPLAY=f":{num}", XDG_RUNTIME_DIR=work)
for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR"):
    env.pop(name, None)
running = []


def switches(pid, main_only=False):
    total = 0
    for task in [str(pid)] if main_only else os.listdir(f"/proc/{pid}/task"):
        try:
            for line in open(f"/proc/{pid}/task/{task}/status"):
                if "ctxt_switches:" in line:
                    total += int(line.split()[1])
        except (OSError, ValueError):
            pass  # a thread that ended meanwhile
    return total


def stop(p):
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(5)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def idle(argv, watcher=None):
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    p = subprocess.Popen(argv + ["--data-dir", data], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    running.append(p)
    w = None
    if watcher:
        time.sleep(4)
        w = subprocess.Popen(watcher + ["--data-dir", data, "watch"], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        running.append(w)
    time.sleep(8)
    target = w if w else p
    before = switches(target.pid), switches(target.pid, True)
    time.sleep(seconds)
    counted = {"all": switches(target.pid) - before[0],
               "main": switches(target.pid, True) - before[1]}
    if w:
        stop(w)
    stop(p)
    return counted


out = {"seconds": seconds}
try:
    time.sleep(1)
    host = subprocess.Popen([tray], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    running.append(host)
    host.stdout.readline()  # "ready"
    varlo = [os.path.join(bin_dir, "varlo"), "--simulate"]
    out["shown"] = idle(varlo)
    out["hidden"] = idle(varlo + ["--hidden"])
    out["watch"] = idle(varlo, watcher=[os.path.join(bin_dir, "varloctl")])
finally:
    for p in running:
        if p.poll() is None:
            p.kill()
            p.wait()
    xvfb.terminate()
    xvfb.wait()
    shutil.rmtree(work, ignore_errors=True)
print(f"context switches over {seconds:g} idle seconds (all threads / main thread): window shown "
      f"{out['shown']['all']} / {out['shown']['main']}, hidden in the tray {out['hidden']['all']} / "
      f"{out['hidden']['main']}, varloctl watch through the window {out['watch']['all']} / "
      f"{out['watch']['main']}")
print(json.dumps(out))
