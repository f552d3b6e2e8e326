#!/usr/bin/env python3
"""Soak benchmark: the client driven through long use of the demo portal, its memory, threads and
descriptors sampled along the way.

It clicks 1,000 main-pane navigations (the section zones, home, back and forward) and 100 pop-ups
through the redirect path (a target=_blank link, a window.open button and a form posted into a
new window, in turn), pacing each click by the portal's request log, and samples, at 0, 100 and
1,000 navigations, the settled PSS of the client with all its processes, the UI process's threads
and open descriptors; the peak PSS is sampled all along. Run it on an X server of its own, with a
window manager:

    TANDREL_TEST_WM=openbox scripts/with-display bench/soak/run.py --build build

The portal listens on --portal-port and --public-port (8610 and 8611), which must be the ports
the build's host settings name and must be free.
"""
import argparse
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import threading
import time
import urllib.parse

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "startup"))
import run as startup  # noqa: E402  the display, the process tree and PSS, the ports check

# The main window: a one-pixel frame around the 929 x 681 client area.
MAIN_WIDTH, MAIN_HEIGHT, FRAME = 931, 683, 1

# Client pixels of what the benchmark clicks (as the end-to-end tests click them).
HOME, BACK, FORWARD = (24, 133), (73, 132), (122, 132)
SECTIONS = {  # zone: (place, the request it makes)
    "b2": ((180, 68), "GET /chuzhong/personal/showlist.aspx?c=208"),
    "b3": ((296, 68), "GET /chuzhong/personal/upload.aspx"),
    "b4": ((412, 68), "GET /chuzhong/personal/ph.aspx"),
    "b5": ((524, 68), "GET /chuzhong/personal/basic.aspx"),
    "b6": ((641, 68), "GET /chuzhong/personal/mima.aspx"),
}
POPUPS = [  # on the resource list: (place, the one request of the pop-up's page)
    ((99, 394), "GET /chuzhong/personal/resource.aspx?id=1"),   # target=_blank link
    ((99, 430), "GET /chuzhong/personal/resource.aspx?id=2"),   # window.open
    ((129, 468), "POST /chuzhong/personal/resource.aspx"),       # form posted into a new window
]
# One round: ten navigations and one pop-up. "popup" follows the resource list.
ROUND = ["b2", "popup", "back", "forward", "b3", "b4", "home", "b5", "back", "forward", "b6"]


class Portal(startup.Portal):
    """The demo portal with the load beacon; keeps its request log as "METHOD /path" lines."""

    def __init__(self, binary, portal_port, public_port):
        self.lines = []
        super().__init__(binary, portal_port, public_port)

    def take(self, method, path):
        self.lines.append(f"{method} {path}")

    def count(self):
        with self.lock:
            return len(self.lines)

    def since(self, start):
        with self.lock:
            return self.lines[start:]


def beacon_of(request):
    """The load beacon's request that the page of request makes when it has loaded."""
    path = request.split(" ", 1)[1]
    return "POST /__loaded?page=" + urllib.parse.quote(path, safe="")


def loaded_page(line):
    if not line.startswith("POST /__loaded?page="):
        return None
    return urllib.parse.unquote(line.split("=", 1)[1])


class Pointer:
    """Clicks through XTest, as the end-to-end tests click."""

    def __init__(self, screen):
        self.screen = screen
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        screen.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    def click(self, x, y):
        display = self.screen.display
        self.xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
        self.screen.x.XSync(display, False)
        time.sleep(0.03)
        self.xtst.XTestFakeButtonEvent(display, 1, True, 0)
        self.screen.x.XSync(display, False)
        time.sleep(0.03)
        self.xtst.XTestFakeButtonEvent(display, 1, False, 0)
        self.screen.x.XSync(display, False)


def main_window_origin(screen, pid):
    """The screen position of the client's main window, or None while it is not shown."""
    for window in screen.viewable_windows(pid):
        attributes = startup.XWindowAttributes()
        if not screen.x.XGetWindowAttributes(screen.display, window, ctypes.byref(attributes)):
            continue
        if (attributes.width, attributes.height) != (MAIN_WIDTH, MAIN_HEIGHT):
            continue
        left, top, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if screen.x.XTranslateCoordinates(screen.display, window, screen.root, 0, 0,
                                          ctypes.byref(left), ctypes.byref(top),
                                          ctypes.byref(child)):
            return left.value + FRAME, top.value + FRAME
    return None


class Sampler:
    """The peak PSS of the client's process tree, sampled in the background."""

    def __init__(self, pid):
        self.pid, self.peak, self.stopped = pid, 0, False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stopped:
            self.peak = max(self.peak, self.pss())
            time.sleep(0.2)

    def pss(self):
        return startup.pss_kib(startup.process_tree(self.pid)[0])

    def stop(self):
        self.stopped = True
        self.thread.join()


def count_entries(path):
    try:
        return len(os.listdir(path))
    except OSError:
        return None


class Driver:
    def __init__(self, screen, portal, pid, origin):
        self.pointer, self.portal, self.pid, self.origin = Pointer(screen), portal, pid, origin
        self.failures = []

    def click(self, place):
        self.pointer.click(self.origin[0] + place[0], self.origin[1] + place[1])

    def wait_for(self, start, wanted, timeout):
        """Until every line of wanted is in the log after start; False on the timeout."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            seen = set(self.portal.since(start))
            if all(line in seen for line in wanted):
                return True
            time.sleep(0.01)
        return False

    def request_and_load(self, place, request, what):
        start = self.portal.count()
        self.click(place)
        if not self.wait_for(start, [request, beacon_of(request)], 10):
            self.failures.append(f"{what}: no {request} or its load")

    def history(self, place):
        """Back or forward: a page asked again reports its load; one from the page cache shows
        no request, and a short wait for one is all the pacing it gets."""
        start = self.portal.count()
        self.click(place)
        deadline = time.monotonic() + 0.4
        while time.monotonic() < deadline:
            if any(loaded_page(line) for line in self.portal.since(start)):
                return
            time.sleep(0.01)

    def step(self, name, popups):
        if name in SECTIONS:
            place, request = SECTIONS[name]
            self.request_and_load(place, request, name)
        elif name == "home":
            self.request_and_load(HOME, "GET /chuzhong/personal/main.aspx", "home")
        elif name in ("back", "forward"):
            self.history(BACK if name == "back" else FORWARD)
        else:
            place, request = POPUPS[popups % len(POPUPS)]
            self.request_and_load(place, request, "pop-up")


def settled(sampler, pid, seconds):
    """The PSS (median of samples over a few quiet seconds), threads and descriptors."""
    time.sleep(seconds)
    samples = []
    for _ in range(5):
        samples.append(sampler.pss())
        time.sleep(0.2)
    return {"pss": statistics.median(samples) / 1024,
            "threads": count_entries(f"/proc/{pid}/task"),
            "fds": count_entries(f"/proc/{pid}/fd")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--navigations", type=int, default=1000)
    parser.add_argument("--first", type=int, default=100,
                        help="the navigations after which the first sample is taken")
    parser.add_argument("--settle", type=float, default=5.0,
                        help="seconds of quiet before each settled sample")
    parser.add_argument("--portal-port", type=int, default=8610)
    parser.add_argument("--public-port", type=int, default=8611)
    args = parser.parse_args()

    wanted = {"TANDREL_PORTAL_SERVER_HOST": args.portal_port,
              "TANDREL_PUBLIC_SITE_HOST": args.public_port}
    for setting, port in startup.host_setting_ports(args.build).items():
        if port != wanted[setting]:
            sys.exit(f"soak: {args.build}'s {setting} names port {port}, not {wanted[setting]}: "
                     "give the same ports (--portal-port, --public-port)")

    began = time.monotonic()
    screen = startup.Screen()
    portal = Portal(os.path.join(args.build, "tandrel-demo-portal"), args.portal_port,
                    args.public_port)
    client = subprocess.Popen([os.path.join(args.build, "tandrel-client")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True)
    rows, failures = [], []
    try:
        deadline = time.monotonic() + 20
        origin = None
        while origin is None and time.monotonic() < deadline:
            origin = main_window_origin(screen, client.pid)
            time.sleep(0.05)
        while time.monotonic() < deadline and not any(
                (loaded_page(line) or "").startswith("/company/client/res_right.aspx")
                for line in portal.since(0)):
            time.sleep(0.05)
        if origin is None or time.monotonic() >= deadline:
            sys.exit("soak: the client's main window or first pages did not come")
        sampler = Sampler(client.pid)
        driver = Driver(screen, portal, client.pid, origin)
        rows.append((0, 0, settled(sampler, client.pid, args.settle), sampler.peak / 1024))
        navigations = popups = 0
        checkpoints = [args.first, args.navigations]
        while navigations < args.navigations:
            for name in ROUND:
                if navigations >= args.navigations:
                    break
                driver.step(name, popups)
                if name == "popup":
                    popups += 1
                    continue
                navigations += 1
                if navigations in checkpoints:
                    rows.append((navigations, popups, settled(sampler, client.pid, args.settle),
                                 sampler.peak / 1024))
        sampler.stop()
        failures = driver.failures
        if client.poll() is not None:
            failures.append(f"the client ended (status {client.returncode})")
    finally:
        try:
            os.killpg(client.pid, signal.SIGTERM)
            client.wait(5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            os.killpg(client.pid, signal.SIGKILL)
            client.wait()
        portal.stop()

    print(f"{'navigations':>11} {'pop-ups':>8} {'settled PSS MB':>15} {'peak PSS MB':>12} "
          f"{'UI threads':>11} {'UI fds':>7}")
    for navigations, popups, sample, peak in rows:
        print(f"{navigations:>11} {popups:>8} {sample['pss']:>15.0f} {peak:>12.0f} "
              f"{sample['threads']:>11} {sample['fds']:>7}")
    if len(rows) == 3:
        after_first, after_all = rows[1][2], rows[2][2]
        growth = after_all["pss"] / after_first["pss"] - 1
        print(f"settled PSS {args.first} -> {args.navigations}: {growth * 100:+.1f} %; threads "
              f"{after_first['threads']} -> {after_all['threads']}; descriptors "
              f"{after_first['fds']} -> {after_all['fds']}")
    for failure in failures[:20]:
        print("missed:", failure)
    if failures:
        print(f"{len(failures)} steps missed their request or load")
    print(f"took {time.monotonic() - began:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
