"""Typing into 20 tabs for a while; the editor's resident memory and open descriptors
are read from /proc every 15 seconds and printed, with the last against the first after
a minute of warming up."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

binary, work, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3])
TABS = 20
paths = [f"{work}/tab{i:02}.txt" for i in range(TABS)]
for path in paths:
    with open(path, "w") as file:
        file.write("start\n")


def pump(limit, done):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + limit
    while True:
        while context.iteration(False):
            pass
        if done():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)


def sample(pid):
    with open(f"/proc/{pid}/status") as status:
        rss = next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))
    return rss, len(os.listdir(f"/proc/{pid}/fd"))


session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)
editor = subprocess.Popen([binary, *paths])
try:
    application = None

    def found():
        global application
        application = next((app for app in pyatspi.Registry.getDesktop(0)
                            if app is not None and app.name == "Quillet"), None)
        return application is not None and pyatspi.findDescendant(
            application, lambda node: node.getRole() == pyatspi.ROLE_PUSH_BUTTON and
            node.name == f"tab{TABS - 1:02}.txt") is not None

    if not pump(30, found):
        sys.exit("FAIL: the editor's tabs never showed up on the accessibility bus")
    buttons = [pyatspi.findDescendant(
        application, lambda node, name=os.path.basename(path):
        node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name) for path in paths]

    samples = []
    start = time.monotonic()
    next_sample = start
    tab = 0
    while time.monotonic() - start < seconds:
        buttons[tab].queryAction().doAction(0)
        pump(0.2, lambda: False)
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", " — Quillet$"],
                                capture_output=True, text=True).stdout.split()
        if window:
            subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=False)
            subprocess.run(["xdotool", "type", "--delay", "20", "typed in the soak. "],
                           check=False)
            subprocess.run(["xdotool", "key", "Return"], check=False)
        tab = (tab + 1) % TABS
        if time.monotonic() >= next_sample:
            elapsed = time.monotonic() - start
            rss, fds = sample(editor.pid)
            samples.append((elapsed, rss, fds))
            print(f"{elapsed:6.0f} s  rss {rss / 1024:7.1f} MiB  descriptors {fds}", flush=True)
            next_sample += 15
    time.sleep(3.5)  # one more autosave tick
    folder = f"{work}/config/Quillet/recovery"
    typed = sum(1 for name in os.listdir(folder) if name.endswith(".recovery") and
                b"typed in the soak" in open(f"{folder}/{name}", "rb").read())
    print(f"tabs whose recovery file holds the typing: {typed} of {TABS}")
    warm = next(s for s in samples if s[0] >= min(60, seconds / 2))
    last = samples[-1]
    print(f"after warm-up ({warm[0]:.0f} s) to the end ({last[0]:.0f} s): "
          f"rss x{last[1] / warm[1]:.3f}, descriptors {warm[2]} -> {last[2]}")
finally:
    editor.kill()
    editor.wait()
