#!/usr/bin/python3
"""The client as assistive technology sees it, through AT-SPI (pyatspi).

    accessibility.py bus                 exits 0 once the session bus has an accessibility bus
    accessibility.py PID tree            prints the showing objects of the application with
                                         process PID, one a line: depth|role|name|x,y WxH
    accessibility.py PID click NAME      does action 0 ("click") of the showing push button
                                         NAME, then prints for two seconds the name changes it
                                         heard: name-changed|role|name

Every command ends its output with a line "."; it exits with 1 when the application or the
button is not (yet) there.
"""
import sys


def bus_running():
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                          Gio.DBusCallFlags.NONE, 1000, None)
    return reply.unpack()[0]


def application(pyatspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(pyatspi, accessible, depth=0):
    """Yields (depth, object) for every showing object, parents first."""
    yield depth, accessible
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None and child.getState().contains(pyatspi.STATE_SHOWING):
            yield from walk(pyatspi, child, depth + 1)


def extents(pyatspi, accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return "%d,%d %dx%d" % (box.x, box.y, box.width, box.height)
    except NotImplementedError:
        return "-"


def click(pyatspi, app, name):
    for _, accessible in walk(pyatspi, app):
        if accessible.getRole() != pyatspi.ROLE_PUSH_BUTTON or accessible.name != name:
            continue
        action = accessible.queryAction()
        if action.nActions < 1 or action.getName(0) != "click":
            return False
        heard = []

        def name_changed(event):
            heard.append("name-changed|%s|%s" % (event.source.getRoleName(), event.source.name))

        pyatspi.Registry.registerEventListener(name_changed,
                                               "object:property-change:accessible-name")
        if not action.doAction(0):
            return False
        from gi.repository import GLib
        GLib.timeout_add(2000, lambda: pyatspi.Registry.stop() and False)
        pyatspi.Registry.start()
        print("\n".join(heard))
        return True
    return False


def main():
    if sys.argv[1] == "bus":
        return 0 if bus_running() else 1
    import pyatspi
    pid, command = int(sys.argv[1]), sys.argv[2]
    app = application(pyatspi, pid)
    if app is None:
        return 1
    if command == "tree":
        for depth, accessible in walk(pyatspi, app):
            print("%d|%s|%s|%s" % (depth, accessible.getRoleName(), accessible.name,
                                   extents(pyatspi, accessible)))
        return 0
    if command == "click":
        return 0 if click(pyatspi, app, sys.argv[3]) else 1
    return 2


if __name__ == "__main__":
    try:
        code = main()
    finally:
        print(".", flush=True)
    sys.exit(code)
