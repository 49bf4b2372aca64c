"""Checks the include arrows between the components under src/, and between the folders of
the application layer (src/app).

  layering.py SRC        fails, naming file and line, on every include a rule forbids
  layering.py --self-test  runs the rules over a small planted tree first

Every library exports the same include root (src/), so an include that goes up or sideways
compiles and links as long as the linker finds the symbols; this check is what keeps the
arrows of design.md's table of components and folders (drawn again here as ALLOWED), and of
the table of src/app's folders, which is drawn here alone (APP_ALLOWED, below): design.md
says the layer's folders only in words. It lets no back arrow through, between components
or between the layer's folders. It reads the `#include` lines of every C and C++ file under
src/; a quoted include is resolved as the compiler does (beside the including file first,
then from src/), and an angle include counts when it names a file under src/.
"""
import os
import re
import sys
import tempfile

# What each component may include besides itself (design.md, "Components and folders").
# gui/gtk is a library of its own above the framework (gui_gtk): the window host, used only
# by the application layer's start-up.
ALLOWED = {
    "core": set(),
    "data": {"core"},
    "runtime": {"core"},
    "check": {"core", "data"},
    "agent": {"core"},
    "host": {"core", "data", "runtime", "check", "agent"},
    "gui": {"core base"},
    "gui/gtk": {"core base", "gui"},
    "ui": {"core", "gui"},
    "app": {"core", "data", "runtime", "check", "agent", "host", "gui", "gui/gtk", "ui"},
    "zorv-mcp": {"core"},
    "devcloud": {"core", "data", "runtime", "check"},
}

# The part of core the UI framework may use: the result type and its error, UTF-8 text, ASCII
# letter case, the visitor helper for std::visit, the lower layers' logging facade, and the
# environment's one lock. None of them includes another core header but result.h's error.h,
# so the framework stays free of the product's records and their JSON.
CORE_BASE = {"core/result.h", "core/error.h", "core/utf8.h", "core/ascii.h", "core/overloaded.h",
             "core/log.h", "core/environment.h"}

# GTK and the libraries under it (GDK, GSK, GLib, GObject, GIO) and D-Bus, in C or C++
# bindings; only the window host and the platform services include them.
DESKTOP_HEADER = re.compile(
    r"^(gtk|gtkmm|gdk|gdkmm|gsk|glib|glibmm|gobject|gio|giomm|gmodule|dbus|sdbus-c\+\+)"
    r"([-./0-9]|$)|^systemd/sd-bus\.h$")
DESKTOP_FOLDERS = ("gui/gtk/", "app/services/")

# Inside the application layer, the live state and its view models are headless: nothing
# under app/live (nor the chat model, the chat loop, the window's slots and the sharing
# flows) reaches the UI framework or the UI layer, directly or through another header of
# the application layer, nor the desktop's services.
HEADLESS_FOLDERS = ("app/live/", "app/chat/", "app/chat_loop/", "app/window/", "app/flows/")
DRAWING_UNITS = ("gui", "gui/gtk", "ui")

# The table of src/app's folders: what each folder of the application layer may include
# of the layer besides itself. It is drawn here and nowhere else. "top" is the layer's own
# base, the files directly in src/app (navigation, preferences, time, the log's front, ...)
# but the start-up; "start" is the start-up (start.h, start.cpp), which wires everything
# into the window; "program" is the program's main() on top. The headless models sit below:
# the chat model, the chat loop, the live state and its view models, the window's slots
# (window/: the kinds of overlay and the notice the shell keeps and the flows set), the
# sharing flows. The screens draw with ui and gui, read the view models and ask the
# window's controller through screens/hands.h; the flows ask it through their own
# interfaces (flows/window.h, dataflows/window.h). The shell is that controller: it
# implements those interfaces, draws the screens and the sheets and runs the flows. Only
# the start-up and the data flows reach the desktop's services.
APP_ALLOWED = {
    "log": set(),
    "top": {"log"},
    "capture": {"top"},
    "paper": {"top"},
    "pictures": {"top"},
    "secrets": {"top"},
    "updates": {"top"},
    "services": {"top", "capture", "secrets", "updates"},
    "chat": {"top"},
    "chat_loop": {"top", "chat"},
    "live": {"top", "chat", "chat_loop"},
    "window": {"top", "chat", "chat_loop", "live"},
    "flows": {"top", "chat", "chat_loop", "live", "window"},
    "dataflows": {"top", "chat", "chat_loop", "live", "window", "services"},
    "screens": {"top", "chat", "live"},
    "shell": {"top", "chat", "chat_loop", "live", "window", "flows", "dataflows", "updates", "screens"},
    "start": {"top", "log", "capture", "paper", "pictures", "secrets", "updates", "services", "chat",
              "chat_loop", "live", "window", "flows", "dataflows", "screens", "shell"},
    "program": {"top", "start"},
}

# The whole live state (live.h, and calls.h with the host's, the MCP server's and the export
# headers of its calls) is for the live state's own files and the start-up, which opens it;
# every other folder includes controller.h and the headers of what it looks into.
WHOLE_LIVE = ("app/live/live.h", "app/live/calls.h")
WHOLE_LIVE_USERS = ("live", "start")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")


def unit_of(path):
    """The component a path under src/ belongs to ("gui/gtk" apart from "gui")."""
    if path.startswith("gui/gtk/"):
        return "gui/gtk"
    return path.split("/", 1)[0]


def app_folder_of(path):
    """The folder of the application layer a path under src/app belongs to ("top" for the files
    directly in src/app but the start-up, "start" for the start-up)."""
    rest = path[len("app/"):]
    if "/" in rest:
        return rest.split("/", 1)[0]
    return "start" if rest.rsplit(".", 1)[0] == "start" else "top"


def app_problem(path, target):
    """What is wrong with a file of the application layer including target, another of it."""
    unit, to = app_folder_of(path), app_folder_of(target)
    if unit not in APP_ALLOWED:
        return f"src/app/{unit} is no folder of the application layer's table; add it there first"
    if target in WHOLE_LIVE and unit not in WHOLE_LIVE_USERS:
        return (f"src/app's {unit} may not include {target}, the whole live state; include "
                "app/live/controller.h and the headers of what it looks into")
    if to == unit:
        return None
    if to not in APP_ALLOWED:
        return f"{target} is in src/app/{to}, which is no folder of the application layer's table"
    if to in APP_ALLOWED[unit]:
        return None
    uses = ", ".join(sorted(APP_ALLOWED[unit])) or "no other folder"
    return f"src/app's {unit} may not include {target} (src/app's {to}); it uses {uses}"


def resolve(src, including, quote, name):
    """The included file's path relative to src/, or None when it is not a project file."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
        if os.path.isfile(os.path.join(src, beside)):
            return beside
    from_root = os.path.normpath(name)
    if os.path.isfile(os.path.join(src, from_root)):
        return from_root
    # Generated headers (runtime/scripts_text.h) are not under src/ but name their component.
    if quote == '"' and from_root.split("/", 1)[0] in ALLOWED:
        return from_root
    return None


def includes_of(src, path):
    """The project files the file at path (relative to src/) includes."""
    found = []
    try:
        with open(os.path.join(src, path), encoding="utf-8", errors="replace") as f:
            for line in f:
                match = INCLUDE.match(line)
                if match:
                    target = resolve(src, path, match.group(1), match.group(2).strip())
                    if target is not None and os.path.isfile(os.path.join(src, target)):
                        found.append(target)
    except OSError:
        pass
    return found


def drawing_reached(src, path, seen):
    """The first file of gui or ui that the file at path reaches through its includes."""
    for target in includes_of(src, path):
        if unit_of(target) in DRAWING_UNITS:
            return target
        if target in seen or unit_of(target) != "app":
            continue
        seen.add(target)
        reached = drawing_reached(src, target, seen)
        if reached:
            return reached
    return None


def headless_problem(src, path, target):
    """What is wrong with a headless file of the application layer including target."""
    if unit_of(target) in DRAWING_UNITS:
        return f"{path.rsplit('/', 1)[0]} is headless and may not include {target} (src/{unit_of(target)})"
    if target.startswith("app/") and not target.startswith(HEADLESS_FOLDERS):
        if target.startswith("app/services/"):
            return f"{path.rsplit('/', 1)[0]} is headless and may not include the desktop's services ({target})"
        if os.path.isfile(os.path.join(src, target)):
            reached = drawing_reached(src, target, {target})
            if reached:
                return f"{path.rsplit('/', 1)[0]} is headless, but {target} reaches {reached}"
    return None


def problem(src, path, quote, name):
    """What is wrong with one include line of the file at path (relative to src/), or None."""
    unit = unit_of(path)
    if unit not in ALLOWED:
        return f"src/{unit} is no component of the layering table; add it there first"
    if DESKTOP_HEADER.search(name) and not path.startswith(DESKTOP_FOLDERS):
        return (f"<{name}> is a GTK, GLib or D-Bus header; only src/gui/gtk and "
                "src/app/services include those")
    target = resolve(src, path, quote, name)
    if target is None:
        if quote == '"':
            return f'"{name}" is no header under src/; a library\'s header goes in <>'
        return None
    if target.startswith("../") or target == "..":
        return f'"{name}" reaches outside src/'
    if path.startswith(HEADLESS_FOLDERS):
        message = headless_problem(src, path, target)
        if message:
            return message
    if path.startswith("app/") and target.startswith("app/"):
        message = app_problem(path, target)
        if message:
            return message
    to = unit_of(target)
    if to == unit:
        return None
    if to not in ALLOWED:
        return f"{target} is in src/{to}, which is no component of the layering table"
    allowed = ALLOWED[unit]
    if to in allowed:
        return None
    if to == "core" and "core base" in allowed and target in CORE_BASE:
        return None
    if to == "core" and "core base" in allowed:
        return f"{unit} may use only core's base ({', '.join(sorted(CORE_BASE))}), not {target}"
    uses = ", ".join(sorted(allowed)) or "no other component"
    return f"{unit} may not include {target} (src/{to}); it uses {uses}"


def check(src):
    """Every forbidden include under src as (path, line number, message)."""
    found = []
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for file in sorted(files):
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            full = os.path.join(folder, file)
            path = os.path.relpath(full, src).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    message = problem(src, path, match.group(1), match.group(2).strip())
                    if message:
                        found.append((path, number, message))
    return found


# (including file, include line, whether the rules allow it)
PLANTED = [
    ("data/a.cpp", '#include "core/result.h"', True),
    ("check/a.cpp", '#include "data/values.h"', True),
    ("data/sub/a.cpp", '#include "b.h"', True),  # beside the file: data/sub/b.h
    ("app/a.cpp", '#include "gui/gtk/host.h"', True),
    ("app/services/a.cpp", "#include <gtk/gtk.h>", True),
    ("gui/gtk/a.cpp", "#include <glib-unix.h>", True),
    ("gui/a.cpp", '#include "core/utf8.h"', True),
    ("runtime/a.cpp", '#include "runtime/scripts_text.h"', True),  # generated
    ("core/a.cpp", '#include "data/values.h"', False),  # upward
    ("runtime/a.cpp", '#include "data/values.h"', False),  # sideways
    ("zorv-mcp/a.cpp", '#include "data/values.h"', False),
    ("data/b.cpp", '#  include "../ui/x.h"', False),  # relative, into ui
    ("data/c.cpp", "#include <ui/x.h>", False),  # angle brackets find src/ too
    ("data/d.cpp", '#include "../../x.h"', False),
    ("gui/a.cpp", '#include "core/json.h"', False),  # core, but not its base
    ("gui/b.cpp", '#include "gui/gtk/host.h"', False),
    ("ui/a.cpp", '#include "gui/gtk/host.h"', False),
    ("ui/b.cpp", "#include <gio/gio.h>", False),
    ("app/b.cpp", "#include <gtk/gtk.h>", False),
    ("app/c.cpp", "#include <glib.h>", False),
    ("core/b.cpp", '#include "nlohmann/json.hpp"', False),
    ("newpart/a.cpp", '#include "core/result.h"', False),
    ("app/live/a.cpp", '#include "app/headless.h"', True),
    ("app/live/b.cpp", '#include "core/result.h"', True),
    ("app/live/c.cpp", '#include "ui/x.h"', False),
    ("app/live/d.cpp", '#include "app/draws.h"', False),  # reaches ui through app/draws.h
    ("app/live/e.cpp", '#include "app/services/x.h"', False),
    ("app/screens/a.cpp", '#include "app/live/home.h"', True),
    ("app/screens/b.cpp", '#include "ui/x.h"', True),
    ("app/screens/c.cpp", '#include "app/services/x.h"', False),
    ("app/screens/d.cpp", '#include "app/headless.h"', True),
    # The folders of the application layer.
    ("app/screens/e.cpp", '#include "app/shell/shell.h"', False),  # the screens are below the shell
    ("app/screens/f.cpp", '#include "../shell/shell.h"', False),  # relative, the same
    ("app/screens/g.cpp", '#include "app/start.h"', False),
    ("app/screens/h.cpp", '#include "app/screens/hands.h"', True),
    ("app/shell/a.cpp", '#include "app/screens/hands.h"', True),
    ("app/shell/b.cpp", '#include "app/live/home.h"', True),
    ("app/shell/c.cpp", '#include "app/start.h"', False),
    ("app/shell/d.cpp", '#include "app/services/x.h"', False),
    ("app/live/f.cpp", '#include "app/chat_loop/x.h"', True),
    ("app/chat_loop/a.cpp", '#include "app/live/home.h"', False),  # the loop is below the live state
    ("app/chat_loop/b.cpp", '#include "app/chat/x.h"', True),
    ("app/flows/a.cpp", '#include "app/window/overlay.h"', True),
    ("app/flows/b.cpp", '#include "app/shell/outside.h"', False),  # no back arrow is let through
    ("app/flows/c.cpp", '#include "app/dataflows/x.h"', False),  # the two kinds of flows are apart
    ("app/dataflows/a.cpp", '#include "app/window/notice.h"', True),
    ("app/dataflows/b.cpp", '#include "app/shell/shell.h"', False),
    ("app/window/a.cpp", '#include "app/live/home.h"', True),
    ("app/window/b.cpp", '#include "app/flows/x.h"', False),  # the slots sit below the flows
    ("app/window/c.cpp", '#include "app/draws.h"', False),  # headless
    ("app/shell/e.cpp", '#include "app/window/overlay.h"', True),
    ("app/shell/f.cpp", '#include "app/live/live.h"', False),  # the whole live state is the start-up's
    ("app/flows/d.cpp", '#include "app/live/calls.h"', False),
    ("app/dataflows/c.cpp", '#include "app/live/live.h"', False),
    ("app/flows/e.cpp", '#include "app/live/controller.h"', True),
    ("app/start.cpp", '#include "app/live/live.h"', True),
    ("app/live/g.cpp", '#include "app/live/calls.h"', True),
    ("app/d.cpp", '#include "app/shell/shell.h"', False),  # the layer's base includes no folder above it
    ("app/e.cpp", '#include "app/start.h"', False),
    ("app/start.cpp", '#include "app/shell/shell.h"', True),
    ("app/start.cpp", '#include "app/services/x.h"', True),
    ("app/program/a.cpp", '#include "app/start.h"', True),
    ("app/program/b.cpp", '#include "app/shell/shell.h"', False),
    ("app/services/b.cpp", '#include "app/shell/shell.h"', False),
    ("app/newfolder/a.cpp", '#include "app/nav.h"', False),  # a folder the table does not know
]


def self_test():
    """Runs the rules over a planted tree; gives the cases whose verdict is wrong."""
    wrong = []
    with tempfile.TemporaryDirectory() as src:
        helpers = {"ui/x.h": "", "data/values.h": "", "data/sub/b.h": "", "app/headless.h": '#include "data/values.h"\n',
                   "app/draws.h": '#include "app/middle.h"\n', "app/middle.h": '#include "ui/x.h"\n',
                   "app/services/x.h": "", "app/live/home.h": "", "app/shell/shell.h": "", "app/shell/outside.h": "",
                   "app/screens/hands.h": "", "app/chat_loop/x.h": "", "app/chat/x.h": "", "app/start.h": "",
                   "app/nav.h": "", "app/window/overlay.h": "", "app/window/notice.h": "", "app/flows/x.h": "",
                   "app/dataflows/x.h": "", "app/live/live.h": "", "app/live/calls.h": "",
                   "app/live/controller.h": ""}
        for helper, text in helpers.items():
            os.makedirs(os.path.dirname(os.path.join(src, helper)), exist_ok=True)
            with open(os.path.join(src, helper), "w") as f:
                f.write(text)
        for path, line, allowed in PLANTED:
            # Each case is planted under its own name alone and taken away after, so its
            # verdict is read apart (the start-up's rules hang on its file name).
            case = os.path.join(src, path)
            os.makedirs(os.path.dirname(case), exist_ok=True)
            with open(case, "w") as f:
                f.write("// planted\n" + line + "\n")
            reported = any(found == path for found, _, _ in check(src))
            os.remove(case)
            if reported == allowed:
                wrong.append(f"{path}: {line}: " + ("reported" if allowed else "not reported"))
    return wrong


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        wrong = self_test()
        for case in wrong:
            print("layering rule judged wrongly: " + case)
        return 1 if wrong else 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    src = argv[1]
    found = check(src)
    for path, number, message in found:
        print(f"src/{path}:{number}: {message}")
    if found:
        print(f"{len(found)} include(s) break the layering")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
