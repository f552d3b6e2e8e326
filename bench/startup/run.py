#!/usr/bin/env python3
"""Start-up benchmark: the client on the demo portal beside two peers on the same engine family.

For each program and run it measures the time from exec to the first page(s) loaded, as the
pages report it to the portal (--load-beacon), and the peak memory of the program with all of
its processes (PSS summed). For the client it also measures the time to the main window
painted. Run it on an X server of its own:

    scripts/with-display bench/startup/run.py --build build --runs 5
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

PORTAL_PORT, PUBLIC_PORT = 8610, 8611
START_PAGE = f"http://localhost:{PUBLIC_PORT}/company/client/res_main.aspx?c=208"
CLIENT_PAGES = {"/company/client/res_main.aspx", "/company/client/res_right.aspx"}


class Portal:
    """The demo portal; remembers when each page reported its load."""

    def __init__(self, binary):
        self.loaded = {}
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            [binary, "--load-beacon", "--portal-port", str(PORTAL_PORT),
             "--public-port", str(PUBLIC_PORT)],
            stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        time.sleep(0.5)

    def _read(self):
        for line in self.process.stdout:
            parts = line.split()
            if len(parts) == 3 and parts[2].startswith("/__loaded?page="):
                page = urllib.parse.unquote(parts[2].split("=", 1)[1]).split("?")[0]
                with self.lock:
                    self.loaded.setdefault(page, time.monotonic())

    def reset(self):
        with self.lock:
            self.loaded.clear()

    def loaded_at(self, pages):
        with self.lock:
            if all(p in self.loaded for p in pages):
                return max(self.loaded[p] for p in pages)
        return None

    def stop(self):
        self.process.terminate()
        self.process.wait()


def process_tree(root):
    """The pids of root and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    pids, todo = [], [root]
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo.extend(children.get(pid, []))
    return pids


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def window_painted(pid):
    """True once a viewable window of pid shows the skin's title strip (not the window colour)."""
    try:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "Tandrel"],
                             capture_output=True, text=True, timeout=2).stdout.split()
        for wid in ids:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", wid], capture_output=True,
                                      text=True, timeout=2).stdout
            pos = geometry.split("Position: ")[1].split()[0].split(",")
            x, y = int(pos[0]) + 400, int(pos[1]) + 60
            pixel = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "txt:-"],
                                   capture_output=True, text=True, timeout=5).stdout
            if "#F0F0F0" not in pixel.upper() and "#FFFFFF" not in pixel.upper():
                return True
    except (subprocess.SubprocessError, IndexError, ValueError):
        pass
    return False


def measure(name, argv, portal, pages, settle, watch_window=False):
    portal.reset()
    start = time.monotonic()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    painted = loaded = None
    peak = 0
    deadline = start + 30
    while time.monotonic() < deadline:
        if watch_window and painted is None and window_painted(process.pid):
            painted = time.monotonic() - start
        if loaded is None:
            at = portal.loaded_at(pages)
            if at is not None:
                loaded = at - start
                deadline = min(deadline, time.monotonic() + settle)
        peak = max(peak, pss_kib(process_tree(process.pid)))
        if loaded is not None and (painted is not None or not watch_window) and time.monotonic() > deadline:
            break
        time.sleep(0.05)
    os.killpg(process.pid, signal.SIGTERM)
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    time.sleep(0.5)
    return {"painted": painted, "loaded": loaded, "pss_mb": peak / 1024}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=float, default=2.0,
                        help="seconds to keep sampling memory after the pages loaded")
    args = parser.parse_args()

    portal = Portal(os.path.join(args.build, "tandrel-demo-portal"))
    profile = tempfile.mkdtemp(prefix="bench-chromium-")
    chromium = ["chromium", "--app=" + START_PAGE, "--user-data-dir=" + profile, "--no-first-run",
                "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic"]
    if os.geteuid() == 0:
        chromium.append("--no-sandbox")
    programs = [
        ("tandrel-client", [os.path.join(args.build, "tandrel-client")], CLIENT_PAGES, True),
        ("surf", ["surf", START_PAGE], {"/company/client/res_main.aspx"}, False),
        ("chromium --app", chromium, {"/company/client/res_main.aspx"}, False),
    ]
    results = {}
    try:
        for run in range(args.runs):
            for name, argv, pages, watch in programs:
                if shutil.which(argv[0]) is None and not os.path.exists(argv[0]):
                    continue
                results.setdefault(name, []).append(
                    measure(name, argv, portal, pages, args.settle, watch))
    finally:
        portal.stop()
        shutil.rmtree(profile, ignore_errors=True)

    print(f"{'program':16} {'painted s':>10} {'loaded s':>10} {'peak PSS MB':>12}   (median of {args.runs})")
    medians = {}
    for name, runs in results.items():
        def median(key):
            values = [r[key] for r in runs if r[key] is not None]
            return statistics.median(values) if values else None
        medians[name] = {k: median(k) for k in ("painted", "loaded", "pss_mb")}
        m = medians[name]
        fmt = lambda v, spec: format(v, spec) if v is not None else "-"
        print(f"{name:16} {fmt(m['painted'], '10.2f')} {fmt(m['loaded'], '10.2f')} {fmt(m['pss_mb'], '12.0f')}")
    ours, surf = medians.get("tandrel-client"), medians.get("surf")
    if ours and surf and ours["loaded"] and surf["loaded"]:
        print(f"client/surf: time {ours['loaded'] / surf['loaded']:.2f}, memory {ours['pss_mb'] / surf['pss_mb']:.2f}")
    chrome = medians.get("chromium --app")
    if ours and chrome and ours["loaded"] and chrome["loaded"]:
        print(f"client/chromium: time {ours['loaded'] / chrome['loaded']:.2f}, memory {ours['pss_mb'] / chrome['pss_mb']:.2f}")


if __name__ == "__main__":
    sys.exit(main())
