#!/usr/bin/env python3
"""Start-up benchmark: the client on the demo portal beside two peers on the same engine family.

For each program and run it measures the time from exec to the first page(s) loaded, as the
pages report it to the portal (--load-beacon), and the peak memory of the program with all of
its processes (PSS summed). For the client it also measures the time to the main window
painted. Run it on an X server of its own:

    scripts/with-display bench/startup/run.py --build build --runs 5

The portal listens on --portal-port and --public-port (8610 and 8611), which must be the ports
the build's host settings name and must be free.
"""
import argparse
import ctypes
import os
import re
import socket
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

START_PAGE_PATH = "/company/client/res_main.aspx?c=208"
CLIENT_PAGES = {"/company/client/res_main.aspx", "/company/client/res_right.aspx"}


class Portal:
    """The demo portal; remembers when each page reported its load. Each request line it
    prints ("GET 8611 /path") goes to take(), which another benchmark may define otherwise."""

    def __init__(self, binary, portal_port, public_port):
        self.loaded = {}
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            [binary, "--load-beacon", "--portal-port", str(portal_port),
             "--public-port", str(public_port)],
            stdout=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        deadline = time.monotonic() + 5
        while not all(answers(port) for port in (portal_port, public_port)):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                sys.exit(f"{sys.argv[0]}: the demo portal did not start on ports {portal_port} "
                         f"and {public_port} (taken by another process?)")
            time.sleep(0.05)

    def _read(self):
        for line in self.process.stdout:
            parts = line.split()
            if len(parts) == 3:
                with self.lock:
                    self.take(parts[0], parts[2])

    def take(self, method, path):
        if path.startswith("/__loaded?page="):
            page = urllib.parse.unquote(path.split("=", 1)[1]).split("?")[0]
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
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait()


def answers(port):
    with socket.socket() as probe:
        return probe.connect_ex(("127.0.0.1", port)) == 0


def host_setting_ports(build):
    """The ports that the build's host settings name, as {setting: port}, from its CMake cache."""
    ports = {}
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            for line in cache:
                match = re.match(r"(TANDREL_PORTAL_SERVER_HOST|TANDREL_PUBLIC_SITE_HOST):\w+=.*:(\d+)$",
                                 line.strip())
                if match:
                    ports[match.group(1)] = int(match.group(2))
    except OSError:
        pass
    return ports


# Other processes of the engine lower a run's PSS: the pages of the libraries they share with
# it are split among them too.
ENGINE_PROCESSES = {"WebKitWebProces", "WebKitNetworkPr"}


def process_tree(root):
    """The pids of root and all its descendants, and whether engine processes run outside it."""
    children, engine = {}, set()
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    name, rest = f.read().split(" (", 1)[1].rsplit(")", 1)
                state, ppid = rest.split()[:2]
                children.setdefault(int(ppid), []).append(int(entry))
                if name in ENGINE_PROCESSES and state != "Z":  # a zombie holds no memory
                    engine.add(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    pids, todo = [], [root]
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo.extend(children.get(pid, []))
    return pids, bool(engine - set(pids))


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


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Screen:
    """The X display, read in this process through libX11: one pixel costs a round trip, where
    xdotool and ImageMagick cost two programs and a full screenshot per look."""

    IS_VIEWABLE, ZPIXMAP, XA_CARDINAL = 2, 2, 6

    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                         ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                         ctypes.c_ulong] + [ctypes.c_void_p] * 5
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                            ctypes.c_int, ctypes.c_int] + [ctypes.c_void_p] * 3
        x.XGetImage.restype = ctypes.c_void_p
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XGetPixel.restype = ctypes.c_ulong
        x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.c_void_p]
        x.XFree.argtypes = [ctypes.c_void_p]
        # A window that goes away while we look is no reason to end the benchmark.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._ignore_errors = handler_type(lambda display, event: 0)
        x.XSetErrorHandler(self._ignore_errors)
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            sys.exit("run.py: cannot open the X display (run it under scripts/with-display)")
        self.root = x.XDefaultRootWindow(self.display)
        self.wm_pid = x.XInternAtom(self.display, b"_NET_WM_PID", False)

    def _children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        return found

    def _pid(self, window):
        kind, size, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ulong)()
        if self.x.XGetWindowProperty(self.display, window, self.wm_pid, 0, 1, False,
                                     self.XA_CARDINAL, ctypes.byref(kind), ctypes.byref(size),
                                     ctypes.byref(count), ctypes.byref(after),
                                     ctypes.byref(data)) != 0 or not data:
            return None
        pid = data[0] if count.value else None
        self.x.XFree(data)
        return pid

    def viewable_windows(self, pid):
        """The viewable windows (top-level ones, or inside a window manager's frames) of pid."""
        found, todo = [], self._children(self.root)
        while todo:
            window = todo.pop()
            attributes = XWindowAttributes()
            if not self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
                continue
            if attributes.map_state != self.IS_VIEWABLE:
                continue
            if self._pid(window) == pid:
                found.append(window)
            else:
                todo.extend(self._children(window))
        return found

    def pixel(self, window, x, y):
        """The colour on screen at (x, y) of window, as 0xRRGGBB, or None."""
        left, top, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not self.x.XTranslateCoordinates(self.display, window, self.root, x, y,
                                            ctypes.byref(left), ctypes.byref(top),
                                            ctypes.byref(child)):
            return None
        image = self.x.XGetImage(self.display, self.root, left.value, top.value, 1, 1,
                                 0xFFFFFFFF, self.ZPIXMAP)
        if not image:
            return None
        colour = self.x.XGetPixel(image, 0, 0) & 0xFFFFFF
        self.x.XDestroyImage(image)
        return colour


def window_painted(screen, pid):
    """True once a viewable window of pid shows the skin at (400, 60): not black (mapped but not
    drawn yet, which lasts some 20 ms), not the window colour, not white."""
    for window in screen.viewable_windows(pid):
        if screen.pixel(window, 400, 60) not in (None, 0x000000, 0xF0F0F0, 0xFFFFFF):
            return True
    return False


def measure(argv, portal, pages, settle, screen=None, env=None):
    """One run of a program; with a screen, also the time to its window painted."""
    portal.reset()
    start = time.monotonic()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True, env=env)
    painted = loaded = None
    peak = 0
    shared = False  # other engine processes ran beside it
    next_sample = start
    deadline = start + 30
    while time.monotonic() < deadline:
        # The pixel is cheap: look every 5 ms. Memory takes a walk through /proc: every 50 ms.
        if screen and painted is None and window_painted(screen, process.pid):
            painted = time.monotonic() - start
        if loaded is None and pages:
            at = portal.loaded_at(pages)
            if at is not None:
                loaded = at - start
                deadline = min(deadline, time.monotonic() + settle)
        if time.monotonic() >= next_sample:
            pids, others = process_tree(process.pid)
            peak = max(peak, pss_kib(pids))
            shared = shared or others
            next_sample += 0.05
        if not pages and painted is not None and deadline > time.monotonic() + settle:
            deadline = time.monotonic() + settle  # the floor loads no page
        if ((loaded is not None or not pages) and (painted is not None or not screen)
                and time.monotonic() > deadline):
            break
        time.sleep(0.005 if screen and painted is None else 0.02)
    os.killpg(process.pid, signal.SIGTERM)
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    time.sleep(0.5)
    return {"painted": painted, "loaded": loaded, "pss_mb": peak / 1024, "shared": shared}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=float, default=2.0,
                        help="seconds to keep sampling memory after the pages loaded")
    parser.add_argument("--portal-port", type=int, default=8610)
    parser.add_argument("--public-port", type=int, default=8611)
    parser.add_argument("--baseline", metavar="BUILD",
                        help="another build whose client runs in the same rounds (an older commit)")
    parser.add_argument("--wayland", action="store_true",
                        help="run the programs on the Wayland display only (scripts/with-display "
                             "with TANDREL_TEST_COMPOSITOR=weston): loaded and memory, no painted")
    args = parser.parse_args()
    env = None
    if args.wayland:
        if not os.environ.get("WAYLAND_DISPLAY"):
            sys.exit("run.py: --wayland needs WAYLAND_DISPLAY")
        env = {name: value for name, value in os.environ.items() if name != "DISPLAY"}

    wanted = {"TANDREL_PORTAL_SERVER_HOST": args.portal_port,
              "TANDREL_PUBLIC_SITE_HOST": args.public_port}
    for build in filter(None, (args.build, args.baseline)):
        for setting, port in host_setting_ports(build).items():
            if port != wanted[setting]:
                sys.exit(f"run.py: {build}'s {setting} names port {port}, not {wanted[setting]}: "
                         "give the same ports to run.py (--portal-port, --public-port)")

    screen = Screen()
    portal = Portal(os.path.join(args.build, "tandrel-demo-portal"), args.portal_port,
                    args.public_port)
    start_page = f"http://localhost:{args.public_port}{START_PAGE_PATH}"
    profile = tempfile.mkdtemp(prefix="bench-chromium-")
    chromium = ["chromium", "--app=" + start_page, "--user-data-dir=" + profile, "--no-first-run",
                "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic"]
    if os.geteuid() == 0:
        chromium.append("--no-sandbox")
    x11_screen = screen
    if args.wayland:
        chromium.append("--ozone-platform=wayland")
        screen = None  # the windows are not on the X server: the pixel cannot be read
    programs = [
        ("tandrel-client", [os.path.join(args.build, "tandrel-client")], CLIENT_PAGES, screen),
        ("surf", ["surf", start_page], {"/company/client/res_main.aspx"}, None),
        ("chromium --app", chromium, {"/company/client/res_main.aspx"}, None),
    ]
    if args.wayland:
        # In the same rounds, the client on the X server beneath weston (no window manager; a
        # window mapped there is above weston's), for a ratio the machine's mood cannot skew.
        programs.insert(1, ("client on X11", [os.path.join(args.build, "tandrel-client")],
                            CLIENT_PAGES, x11_screen))
    floor = os.path.join(args.build, "bench", "startup", "startup_floor")
    skin = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "main_window",
                        "skin", "main.jpg")
    if screen:  # the floor's one figure is its painted time
        programs.insert(1, ("floor (GTK)", [floor, skin], set(), screen))
    if args.baseline:
        programs.insert(1, ("baseline client", [os.path.join(args.baseline, "tandrel-client")],
                            CLIENT_PAGES, screen))
    results = {}
    try:
        for run in range(args.runs):
            for name, argv, pages, watch in programs:
                if shutil.which(argv[0]) is None and not os.path.exists(argv[0]):
                    continue
                on_x11 = name == "client on X11"
                program_env = env
                if on_x11:
                    program_env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
                    program_env["GDK_BACKEND"] = "x11"
                results.setdefault(name, []).append(
                    measure(argv, portal, pages, args.settle, watch, program_env))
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
    shared = sum(r["shared"] for runs in results.values() for r in runs)
    if shared:
        print(f"note: {shared} of {sum(map(len, results.values()))} runs had other WebKit processes "
              "beside them (someone else's): their PSS is too low, their times may be slow")
    ours, surf = medians.get("tandrel-client"), medians.get("surf")
    if ours and surf and ours["loaded"] and surf["loaded"]:
        print(f"client/surf: time {ours['loaded'] / surf['loaded']:.2f}, memory {ours['pss_mb'] / surf['pss_mb']:.2f}")
    baseline = medians.get("baseline client")
    if ours and baseline and ours["loaded"] and baseline["loaded"]:
        print(f"client/baseline: time {ours['loaded'] / baseline['loaded']:.2f}, memory {ours['pss_mb'] / baseline['pss_mb']:.2f}")
    x11 = medians.get("client on X11")
    if ours and x11 and ours["loaded"] and x11["loaded"]:
        print(f"client Wayland/X11: time {ours['loaded'] / x11['loaded']:.2f}, memory {ours['pss_mb'] / x11['pss_mb']:.2f}")
    floor = medians.get("floor (GTK)")
    if ours and floor and ours["painted"] and floor["painted"]:
        print(f"client/floor: painted {ours['painted'] / floor['painted']:.2f}")
    chrome = medians.get("chromium --app")
    if ours and chrome and ours["loaded"] and chrome["loaded"]:
        print(f"client/chromium: time {ours['loaded'] / chrome['loaded']:.2f}, memory {ours['pss_mb'] / chrome['pss_mb']:.2f}")


if __name__ == "__main__":
    sys.exit(main())
