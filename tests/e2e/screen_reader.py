"""A screen reader's view of the editor, through AT-SPI alone.

Runs inside a private D-Bus session. It switches accessibility on as a screen reader
does (org.a11y.Status), starts the editor on a file, and from then on knows the editor
only as the accessibility tree shows it: it reads the document (characters of two and
three bytes, CR LF, an invalid byte), reads the caret after a move made with the keys,
inserts text through EditableText, saves through the File menu's Save item, reads the
tab buttons and the status bar, and sees the text grow with Ctrl+=.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

binary, work = sys.argv[1], sys.argv[2]
path = f"{work}/notes.txt"
original = "Grüße 中文\r\n".encode() + b"x\xffy\r\nend\r\n"
with open(path, "wb") as file:
    file.write(original)

events = []


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def expect(condition, message):
    if not condition:
        fail(message)


def pump(seconds, done):
    """Delivers AT-SPI events until done() holds or the time is up."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if done():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)


def find(root, role, name=None):
    return pyatspi.findDescendant(
        root, lambda node: node.getRole() == role and (name is None or node.name == name))


def keys(*names):
    window = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^notes.txt — Quillet$"],
        capture_output=True, text=True, check=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "--delay", "50", *names], check=True)


session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)
pyatspi.Registry.registerEventListener(
    lambda event: events.append((event.type, event.detail1, event.any_data)),
    "object:text-caret-moved", "object:text-changed:insert")

editor = subprocess.Popen([binary, path])
try:
    application = None

    def found_application():
        global application
        application = next((app for app in pyatspi.Registry.getDesktop(0)
                            if app is not None and app.name == "Quillet"), None)
        return application is not None

    expect(pump(20, found_application), "the editor never showed up on the accessibility bus")
    document = None

    def found_document():
        global document
        document = find(application, pyatspi.ROLE_TEXT, "Document")
        return document is not None and document.queryText().characterCount > 0

    expect(pump(20, found_document), "no document with text in the accessibility tree")

    text = document.queryText()
    shown = "Grüße 中文\r\nx\ufffdy\r\nend\r\n"
    expect(text.characterCount == len(shown), f"character count {text.characterCount}")
    expect(text.getText(0, -1) == shown, f"the document reads {text.getText(0, -1)!r}")
    expect(text.getText(6, 8) == "中文", f"offsets 6-8 read {text.getText(6, 8)!r}")

    # Down to the second line, then past "x" and the invalid byte: one character each.
    keys("ctrl+Home", "Down", "Right", "Right")
    expect(pump(10, lambda: text.caretOffset == 12), f"the caret is at {text.caretOffset}")
    expect(pump(5, lambda: any(kind == "object:text-caret-moved" and offset == 12
                               for kind, offset, _ in events)),
           f"no caret event at 12 among {events}")

    editable = document.queryEditableText()
    expect(editable.insertText(12, "ñ!", 2), "EditableText refused the insertion")
    expect(text.getText(10, 16) == "x\ufffdñ!y\r", f"after the insertion: {text.getText(10, 16)!r}")
    expect(pump(5, lambda: any(kind == "object:text-changed:insert" and offset == 12 and data == "ñ!"
                               for kind, offset, data in events)),
           f"no insertion event at 12 among {events}")

    tab = find(application, pyatspi.ROLE_PUSH_BUTTON, "notes.txt")
    expect(tab is not None, "no tab button named notes.txt")
    expect(find(application, pyatspi.ROLE_PUSH_BUTTON, "Close notes.txt") is not None,
           "no close button named Close notes.txt")
    expect(pump(5, lambda: tab.description == "Unsaved changes"),
           f"the edited tab's description is {tab.description!r}")

    save = find(application, pyatspi.ROLE_MENU_ITEM, "Save")
    expect(save is not None, "no Save menu item")
    save.queryAction().doAction(0)
    expected = original.replace(b"x\xffy", b"x\xff" + "ñ!".encode() + b"y")

    def saved():
        with open(path, "rb") as file:
            return file.read() == expected

    expect(pump(10, saved), "the file does not hold the inserted text")
    expect(pump(5, lambda: tab.description == ""), f"the saved tab's description is {tab.description!r}")
    # The line of notices above it is a status bar too, hidden while it has nothing to say.
    status = pyatspi.findDescendant(
        application, lambda node: node.getRole() == pyatspi.ROLE_STATUS_BAR and
        node.getState().contains(pyatspi.STATE_SHOWING))
    expect(status is not None, "no status bar")
    expect(status.name == f"Saved atomically: {path}", f"the status bar says {status.name!r}")

    # Ctrl+= makes the text larger: the rows a character sits on grow taller.
    height = text.getCharacterExtents(0, pyatspi.WINDOW_COORDS)[3]
    keys("ctrl+equal")
    expect(pump(5, lambda: text.getCharacterExtents(0, pyatspi.WINDOW_COORDS)[3] > height),
           f"a character is still {height} pixels high after Ctrl+=")
    print("screen reader: passed")
finally:
    editor.kill()
    editor.wait()
