#!/usr/bin/env python3
"""varloctl through a running window at a steady pace, measured from outside.

usage: command_pace.py [--rate 4] [--seconds 600] BIN_DIR

Starts BIN_DIR/varlo --simulate --trace (offscreen, a fresh data folder and runtime folder) and,
RATE times a second for SECONDS, starts `varloctl set power=N` (N cycling 1..10, so that every
command changes the mouse) without waiting for the ones before. Each command's answer time is
from its start to its exit. Prints the failures (exit status not 0, with their messages
counted), the answer times' median, 99th percentile and maximum, the mouse's last power report
and what the files hold once the window ended, and one JSON line last."""
import collections, json, os, shutil, statistics, subprocess, sys, tempfile, threading, time

args = sys.argv[1:]
rate, seconds = 4.0, 600.0
while len(args) > 1:
    k, v = args[0], args[1]
    args = args[2:]
    if k == "--rate": rate = float(v)
    elif k == "--seconds": seconds = float(v)
    else: sys.exit(f"unknown option {k}")
if len(args) != 1:
    sys.exit(__doc__)
bin_dir = args[0]
work = tempfile.mkdtemp(prefix="command-pace-")
data = os.path.join(work, "data")
env = dict(os.environ, XDG_RUNTIME_DIR=work, QT_QPA_PLATFORM="offscreen")
trace = open(os.path.join(work, "trace"), "w")
window = subprocess.Popen([os.path.join(bin_dir, "varlo"), "--simulate", "--trace",
                           "--data-dir", data], env=env, stderr=trace, stdout=subprocess.DEVNULL)
ctl = [os.path.join(bin_dir, "varloctl"), "--data-dir", data]


def run(arguments):
    return subprocess.run(ctl + arguments, env=env, capture_output=True, text=True)


try:
    # The window answers once it listens (a varloctl alone would say the mouse is absent).
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and not any(
            name.endswith(".sock") for _, _, names in os.walk(os.path.join(work, "varlo"))
            for name in names):
        time.sleep(0.1)
    time.sleep(1)
    results = []
    lock = threading.Lock()

    def one(value):
        start = time.monotonic()
        done = run(["set", f"power={value}"])
        with lock:
            results.append((time.monotonic() - start, done.returncode, done.stderr.strip()))

    threads = []
    count = int(seconds * rate)
    begin = time.monotonic()
    last = 0
    for i in range(count):
        time.sleep(max(0.0, begin + i / rate - time.monotonic()))
        last = i % 10 + 1
        thread = threading.Thread(target=one, args=(last,))
        thread.start()
        threads.append(thread)
    for thread in threads:
        thread.join()
    window.terminate()
    window.wait(30)
    saved = [line for line in run(["profile", "show"]).stdout.splitlines()
             if line.startswith("PowerDownTime=")]
    trace.close()
    power = [line.split() for line in open(os.path.join(work, "trace")) if " > 0c 01 0b 00 " in line]
    mouse_last = int(power[-1][9], 16) if power else None
    times = sorted(r[0] * 1000 for r in results)
    failed = [r for r in results if r[1] != 0]
    reasons = collections.Counter(r[2].splitlines()[-1] if r[2] else "(no message)" for r in failed)
    summary = {
        "commands": len(results), "failed": len(failed),
        "median_ms": round(statistics.median(times), 1),
        "p99_ms": round(times[int(len(times) * 0.99) - 1], 1), "max_ms": round(times[-1], 1),
        "over_150ms": sum(t > 150 for t in times), "last_value": last,
        "mouse_last_power": mouse_last, "saved": saved[0] if saved else None,
    }
    for reason, n in reasons.most_common():
        print(f"{n:5} x {reason}")
    print(f"{len(results)} commands in {seconds:.0f} s at {rate}/s: {len(failed)} failed; answer "
          f"median {summary['median_ms']} ms, p99 {summary['p99_ms']} ms, max {summary['max_ms']} "
          f"ms, {summary['over_150ms']} over 150 ms; last value {last}, the mouse's last power "
          f"report {mouse_last}, the files after the window ended: {summary['saved']}")
    print(json.dumps(summary))
finally:
    if window.poll() is None:
        window.kill()
    if not os.environ.get("KEEP"):
        shutil.rmtree(work, ignore_errors=True)
