#!/usr/bin/env python3
"""The window's objects as a screen reader reads them, through pyatspi on the session's
accessibility bus. Each command waits (60 s at most) until what it looks for is there.

  accessibility.py sign-in           the sign-in screen: its name field (text, editable,
                                     focused) and its buttons (push buttons with a click)
  accessibility.py field-text TEXT   the focused field holds TEXT with the caret at its end
  accessibility.py click NAME        runs the click action of the push button (or other object) NAME
  accessibility.py sidebar           the shell's sidebar items: Home, Settings
  accessibility.py kit               one control of each kind in the kit gallery with its state
                                     (fields, buttons, table rows, menu items)
  accessibility.py button NAME       a push button NAME with a click action
  accessibility.py value NAME N      a slider NAME whose value is N
  accessibility.py tab-to NAME [KEY]  presses KEY (Tab by default) with xdotool until the
                                     focused object is named NAME, 80 presses at most
  accessibility.py tab-to-group NAME presses Tab until the focused object is a group holding
                                     a radio button named NAME (a segmented control), or a
                                     radio button of such a group
  accessibility.py checked NAME      an object named NAME is checked or selected
  accessibility.py count [TOOLKIT [APP]]  prints how many objects each application of the
                                     toolkit (tallowin's own by default; only APP when given) has,
                                     itself included, and how
                                     many of them are texts, push buttons and labels
  accessibility.py controls          the controls view: a check box, a switch, a radio group,
                                     a combo box, a slider and a colour well with their states,
                                     each changed through its click action
  accessibility.py slider NAME V MIN MAX [STEP]  a slider NAME at V ("-": any) between MIN and
                                     MAX (moving by STEP)
  accessibility.py spaces OPEN [NAME...]  the sidebar's space tiles: OPEN selected, NAMEs there
  accessibility.py applications NAME N   exactly N applications on the bus are named NAME
  accessibility.py object ROLE NAME [STATE...]  an object of that role ("text", "radio button",
                                     ...) and name with the states named ("checked", "showing"...)
  accessibility.py focused ROLE NAME  the focused object is of that role and name ("-": any)
  accessibility.py press KEY         presses KEY: focus moves to another object, never to nothing
  accessibility.py combo-value NAME V  the combo box NAME reads V ("not-lower": a shown label)
  accessibility.py focused-id ID     the focused object has the element id ID
  accessibility.py tab-to-id ID [KEY]  presses KEY (Tab) until the object of id ID has focus
  accessibility.py typing TEXT       types TEXT, then one Backspace, with xdotool into the focused
                                     field and hears its text-changed and caret-moved events
  accessibility.py reader-keys TEXT TAKEN  as a screen reader's keystroke listener, hears
                                     each key of TEXT and a Backspace, typed with xdotool, and
                                     takes the key TAKEN as its own: the field never gets it
  accessibility.py census SCREEN     counts the showing objects of the screen by role, with how
                                     many controls are focusable; fails when a control that
                                     shows has no name, is enabled and no Tab stop, or is a
                                     combo box showing no value
  accessibility.py keys-inside ROLE KEY N  presses KEY N times; focus stays inside the focused
                                     object's nearest ROLE (a dialog, a menu) every time
  accessibility.py behind ROLE       while an object of ROLE is showing, nothing outside it is
  accessibility.py menu-keys         Down, End and Home in the open menu move focus to the
                                     second, the last and the first of its items
  accessibility.py set-text NAME TEXT  sets the text field NAME through EditableText
  accessibility.py set-value NAME V [READ]  sets the slider NAME through Value, and waits to
                                     read READ (V by default)
  accessibility.py heard TOOLKIT ROLE NAME HOW [V]  changes the object of that role and name
                                     (HOW: "click" its first action, "value" V through Value,
                                     "key" V with xdotool) and hears on the bus the state or value
                                     event that tells of it; prints the choice events heard
  accessibility.py absent ROLE NAME  no showing object of that role and name ("-": any) is left
  accessibility.py table NAME ROWS HEADER...  a table NAME whose Table interface tells ROWS
                                     rows and a column header per HEADER, with the first row's cells
  accessibility.py list-moves KEY N  with a list open, presses KEY N times and hears its
                                     highlighted option told as the active descendant each time,
                                     the option chosen selected, and the list gone on Escape
  accessibility.py fold-jumps KEY    presses KEY (the sidebar's fold) and watches an object right
                                     of the sidebar: it must go from where it was to where it
                                     ends with no place between
"""
import sys
import time

import pyatspi


def fail(message):
    print("accessibility: " + message, file=sys.stderr)
    sys.exit(1)


def applications(toolkit):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_toolkit_name() == toolkit:
                found.append(app)
        except Exception:
            pass
    return found


def walk(node, depth=0):
    yield node
    if depth > 64:
        return
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child, depth + 1)


def objects(toolkit="tallowin"):
    out = []
    for app in applications(toolkit):
        out.extend(walk(app))
    return out


def describe(o):
    try:
        states = sorted(pyatspi.stateToString(s) for s in o.getState().getStates())
        return "%s %r %s [%s]" % (o.getRoleName(), o.name, ",".join(states), element_id(o))
    except Exception as e:
        return "(gone: %s)" % e


def wait_for(what, find):
    deadline = time.time() + 60
    last = None
    while time.time() < deadline:
        try:
            found = find()
            if found:
                return found
        except Exception as e:  # an object went away while being read: read again
            last = e
        time.sleep(0.2)
    seen = "\n  ".join(describe(o) for o in objects())
    desktop = pyatspi.Registry.getDesktop(0)
    apps = []
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
            apps.append("%r of %s" % (app.name, app.get_toolkit_name()))
        except Exception as e:
            apps.append("(unreadable: %s)" % e)
    fail("%s never came (%s); the applications: %s; tallowin's objects:\n  %s" % (
        what, last or "not found", ", ".join(apps), seen))


def has(o, *states):
    s = o.getState()
    return all(s.contains(x) for x in states)


def named(role, name):
    return [o for o in objects() if o.getRole() == role and o.name == name]


def click_action(o):
    try:
        action = o.queryAction()
    except NotImplementedError:
        return None
    return next((i for i in range(action.nActions) if action.getName(i) == "click"), None)


def button(name):
    def find():
        found = [o for o in named(pyatspi.ROLE_PUSH_BUTTON, name) if click_action(o) is not None]
        return found[0] if found else None
    return wait_for("the push button %r with a click action" % name, find)


def focused_field():
    def find():
        fields = [o for o in objects() if o.getRole() == pyatspi.ROLE_TEXT and
                  has(o, pyatspi.STATE_EDITABLE, pyatspi.STATE_FOCUSED, pyatspi.STATE_SHOWING)]
        return fields[0] if fields else None
    return wait_for("an editable, focused text field", find)


def sign_in():
    field = focused_field()
    if not field.name:
        fail("the name field has no name")
    extents = field.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    if extents.width < 100 or extents.height < 20:
        fail("the name field's bounds are %s" % (extents,))
    for name in ("Continue with Google", "Sign in"):
        button(name)
    print("sign-in: field %r and both buttons, %d objects" % (field.name, len(objects())))


def field_text(expected):
    def find():
        field = focused_field()
        text = field.queryText()
        return field if text.getText(0, -1) == expected and text.caretOffset == len(expected) else None
    field = wait_for("the focused field holding %r with its caret at the end" % expected, find)
    print("field holds %r, caret %d" % (expected, field.queryText().caretOffset))


def click(name):
    # A push button of that name, or any other object of it with a click (a radio button).
    def find():
        found = [o for o in objects() if o.name == name and click_action(o) is not None]
        found.sort(key=lambda o: o.getRole() != pyatspi.ROLE_PUSH_BUTTON)
        return found[0] if found else None
    o = wait_for("an object %r with a click action" % name, find)
    if not o.queryAction().doAction(click_action(o)):
        fail("the click of %r was refused" % name)


def sidebar():
    for name in ("Home", "Settings"):
        o = button(name)
        if not has(o, pyatspi.STATE_SHOWING, pyatspi.STATE_ENABLED):
            fail("the sidebar item %r is %s" % (name, describe(o)))
    # Every button of the shell says what it is, an icon's too.
    unnamed = [describe(o) for o in objects() if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and not o.name and
               has(o, pyatspi.STATE_SHOWING)]
    if unnamed:
        fail("push buttons without a name: %s" % "; ".join(unnamed))
    print("sidebar: Home, Settings")


def kit():
    # One of each kind, as the gallery draws them, with the state the gallery gives it.
    want = [
        ("text field", pyatspi.ROLE_TEXT, lambda o: has(o, pyatspi.STATE_EDITABLE, pyatspi.STATE_ENABLED)),
        ("disabled text field", pyatspi.ROLE_TEXT, lambda o: not has(o, pyatspi.STATE_ENABLED)),
        ("button", pyatspi.ROLE_PUSH_BUTTON, lambda o: o.name and click_action(o) is not None),
        ("table row", pyatspi.ROLE_TABLE_ROW, lambda o: o.name and has(o, pyatspi.STATE_SELECTABLE)),
        ("checked menu item", pyatspi.ROLE_CHECK_MENU_ITEM, lambda o: has(o, pyatspi.STATE_CHECKED)),
        ("menu item with a submenu", pyatspi.ROLE_MENU_ITEM, lambda o: has(o, pyatspi.STATE_EXPANDABLE)),
    ]
    for what, role, state in want:
        found = wait_for("a %s of the gallery with its state" % what,
                         lambda: [o for o in objects() if o.getRole() == role and state(o)])
        print("kit %s: %s" % (what, describe(found[0])))


def focused_name():
    for o in objects():
        try:
            if has(o, pyatspi.STATE_FOCUSED):
                return o.name or ""
        except Exception:
            pass
    return None


def tab_to(name, key="Tab"):
    import subprocess
    seen = []
    for _ in range(80):
        # Focus may be on nothing the reader sees (a composer without a role): Tab goes on.
        now = focused_name()
        if now == name:
            print("focus on %r after %d presses of %s" % (name, len(seen), key))
            return
        seen.append(now)
        subprocess.run(["xdotool", "key", key], check=True)
        deadline = time.time() + (10 if now is not None else 1)
        while time.time() < deadline and focused_name() == now:
            time.sleep(0.05)
    fail("%s never brought focus to %r; it went to %s" % (key, name, seen))


def focused_group_holds(name):
    # Focus on the group itself, or on its checked radio, as a desktop's radio group shows it.
    o = focused_object()
    try:
        if o is not None and o.getRole() == pyatspi.ROLE_RADIO_BUTTON:
            o = o.parent
        if o is None:
            return False
        for i in range(o.childCount):
            child = o.getChildAtIndex(i)
            if child is not None and child.getRole() == pyatspi.ROLE_RADIO_BUTTON and child.name == name:
                return True
    except Exception:
        pass
    return False


def tab_to_group(name):
    import subprocess
    for presses in range(80):
        now = focused_name()
        if focused_group_holds(name):
            print("focus on the group of %r after %d presses of Tab" % (name, presses))
            return
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        deadline = time.time() + (10 if now is not None else 1)
        while time.time() < deadline and focused_name() == now:
            time.sleep(0.05)
    fail("Tab never brought focus to a group holding %r" % name)


def checked(name):
    wait_for("%r checked" % name, lambda: [o for o in objects() if o.name == name and
                                           (has(o, pyatspi.STATE_CHECKED) or has(o, pyatspi.STATE_SELECTED))])
    print("%r is checked" % name)


def count(toolkit="tallowin", name=None):
    apps = wait_for("an application of %s named %s" % (toolkit, name or "anything"),
                    lambda: [a for a in applications(toolkit) if name is None or a.name == name])
    for app in apps:
        found = list(walk(app))
        roles = [o.getRole() for o in found]
        print("%s %s: %d objects: %d text, %d push button, %d label" % (
            toolkit, app.name, len(found), roles.count(pyatspi.ROLE_TEXT), roles.count(pyatspi.ROLE_PUSH_BUTTON),
            roles.count(pyatspi.ROLE_LABEL)))


def one(role, name, what, test=lambda o: True):
    return wait_for(what, lambda: next((o for o in named(role, name) if test(o)), None))


def text_of(o):
    return o.queryText().getText(0, -1)


def act(o):
    i = click_action(o)
    if i is None:
        fail("%s has no click action" % describe(o))
    if not o.queryAction().doAction(i):
        fail("the click of %s was refused" % describe(o))


def controls():
    # Each control as the view first draws it, then after a click through its action.
    box = one(pyatspi.ROLE_CHECK_BOX, "Remember me", "the check box 'Remember me', checked",
              lambda o: has(o, pyatspi.STATE_CHECKABLE, pyatspi.STATE_CHECKED))
    print("check box: " + describe(box))
    act(box)
    one(pyatspi.ROLE_CHECK_BOX, "Remember me", "the check box unchecked by its click",
        lambda o: has(o, pyatspi.STATE_CHECKABLE) and not has(o, pyatspi.STATE_CHECKED))

    switch = one(pyatspi.ROLE_TOGGLE_BUTTON, "Wi-Fi", "the switch 'Wi-Fi', off",
                 lambda o: has(o, pyatspi.STATE_CHECKABLE) and not has(o, pyatspi.STATE_CHECKED))
    print("switch: " + describe(switch))
    act(switch)
    one(pyatspi.ROLE_TOGGLE_BUTTON, "Wi-Fi", "the switch on by its click", lambda o: has(o, pyatspi.STATE_CHECKED))

    def radios():
        groups = [o for o in objects() if o.getRole() == pyatspi.ROLE_GROUPING]
        for g in groups:
            inside = [g.getChildAtIndex(i) for i in range(g.childCount)]
            names = [r.name for r in inside if r.getRole() == pyatspi.ROLE_RADIO_BUTTON]
            if names == ["Day", "Week", "Month"]:
                return g, inside
        return None
    group, inside = wait_for("a radio group of Day, Week, Month", radios)
    chosen = [r.name for r in inside if has(r, pyatspi.STATE_CHECKED, pyatspi.STATE_SELECTED)]
    if chosen != ["Week"]:
        fail("the chosen radio is %s, not Week: %s" % (chosen, [describe(r) for r in inside]))
    if group.name:
        fail("the radio group without a label is named %r" % group.name)
    print("radio group: %s; %s" % (describe(group), "; ".join(describe(r) for r in inside)))
    act(next(r for r in inside if r.name == "Month"))
    wait_for("Month chosen by its click, Week no longer", lambda: radios() and [
        r.name for r in radios()[1] if has(r, pyatspi.STATE_CHECKED)] == ["Month"])

    combo = one(pyatspi.ROLE_COMBO_BOX, "Fruit", "the combo box 'Fruit' closed, showing Banana",
                lambda o: has(o, pyatspi.STATE_EXPANDABLE) and not has(o, pyatspi.STATE_EXPANDED) and text_of(o) == "Banana")
    print("combo box: %s value %r" % (describe(combo), text_of(combo)))
    act(combo)
    one(pyatspi.ROLE_COMBO_BOX, "Fruit", "the combo box expanded by its click", lambda o: has(o, pyatspi.STATE_EXPANDED))
    options = wait_for("the open list's options", lambda: [o.name for o in objects() if o.getRole() == pyatspi.ROLE_LIST_ITEM])
    if options != ["Apple", "Banana", "Cherry"]:
        fail("the open list holds %s" % options)
    picked = [o.name for o in objects() if o.getRole() == pyatspi.ROLE_LIST_ITEM and has(o, pyatspi.STATE_SELECTED)]
    if picked != ["Banana"]:
        fail("the open list's chosen option is %s" % picked)
    print("combo box expanded, options %s, chosen %s" % (options, picked))

    slider("Volume", 30, 0, 100, 5)
    set_value("Volume", 62, 60)  # to the nearest step

    well = one(pyatspi.ROLE_COLOR_CHOOSER, "Tint", "the colour well 'Tint' showing #2160E8",
               lambda o: text_of(o).upper() == "#2160E8")
    print("colour well: %s value %r" % (describe(well), text_of(well)))


def slider(name, value, minimum, maximum, step=None):
    def find():
        for o in named(pyatspi.ROLE_SLIDER, name):
            v = o.queryValue()
            if (value == "-" or v.currentValue == float(value)) and \
                    (v.minimumValue, v.maximumValue) == (float(minimum), float(maximum)) and \
                    (step is None or v.minimumIncrement == float(step)):
                return o
        return None
    o = wait_for("a slider %r at %s between %s and %s" % (name, value, minimum, maximum), find)
    v = o.queryValue()
    print("slider %r: %s, min %s, max %s, step %s" % (name, v.currentValue, v.minimumValue, v.maximumValue,
                                                       v.minimumIncrement))


def element_id(o):
    try:
        return dict(a.split(":", 1) for a in o.getAttributes() if ":" in a).get("id", "")
    except Exception:
        return ""


def spaces(chosen, others):
    # The rail's space tiles: push buttons named by their spaces, the open one selected.
    def find():
        tiles = [o for o in objects() if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                 element_id(o).startswith("space-") and element_id(o) != "space-header" and o.name]
        names = [o.name for o in tiles]
        picked = [o.name for o in tiles if has(o, pyatspi.STATE_SELECTED)]
        return tiles if picked == [chosen] and all(n in names for n in others) else None
    tiles = wait_for("the sidebar's spaces, %r open" % chosen, find)
    print("sidebar spaces: %s" % "; ".join(describe(o) for o in tiles))


def role_of(name):
    return getattr(pyatspi, "ROLE_" + name.upper().replace(" ", "_"))


def state_of(name):
    return getattr(pyatspi, "STATE_" + name.upper().replace(" ", "_"))


def applications_named(name, n):
    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        found = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        found = [a for a in found if a is not None and a.name == name]
        return found if len(found) >= 1 else None
    wait_for("an application named %r" % name, find)
    desktop = pyatspi.Registry.getDesktop(0)
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    apps = ["%r of %s" % (a.name, a.get_toolkit_name()) for a in apps if a is not None and a.name == name]
    if len(apps) != int(n):
        fail("%d applications are named %r, not %s: %s" % (len(apps), name, n, ", ".join(apps)))
    print("%d application named %r: %s" % (len(apps), name, ", ".join(apps)))


def find_object(role, name, states=()):
    # NAME "-": any name.
    r = role_of(role)
    wanted = [state_of(x) for x in states]
    o = wait_for("the %s %r %s" % (role, name, " ".join(states)),
                 lambda: next((o for o in objects() if o.getRole() == r and (name == "-" or o.name == name) and
                               has(o, *wanted)), None))
    print("%s" % describe(o))
    return o


def ident(o):
    # The same object from one reading to the next.
    try:
        return None if o is None else (o.getRole(), o.name, element_id(o))
    except Exception:
        return None


def focused_object():
    for o in objects():
        try:
            if has(o, pyatspi.STATE_FOCUSED):
                return o
        except Exception:
            pass
    return None


def focused(role, name):
    # "-" for the role or the name: any.
    def fits(f):
        return f is not None and (role == "-" or f.getRole() == role_of(role)) and (name == "-" or f.name == name)
    o = wait_for("focus on the %s %r" % (role, name), lambda: (lambda f: f if fits(f) else None)(focused_object()))
    print("focused: %s" % describe(o))


def focused_id(wanted):
    o = wait_for("focus on the object with the id %r" % wanted,
                 lambda: (lambda f: f if f is not None and element_id(f) == wanted else None)(focused_object()))
    print("focused: %s" % describe(o))


def press(key):
    # Focus moves on to another object that says what it is; never to nothing.
    import subprocess
    before = focused_object()
    subprocess.run(["xdotool", "key", key], check=True)
    o = wait_for("focus to move on from %s with %s" % (describe(before) if before else "nothing", key),
                 lambda: (lambda f: f if f is not None and ident(f) != ident(before) else None)(focused_object()))
    print("%s: focus went from %s to %s" % (key, describe(before) if before else "nothing", describe(o)))


def combo_value(name, value):
    # The value a combo box reads: VALUE, or with "not-lower" a shown label (not a lower-case key).
    def find():
        for o in named(pyatspi.ROLE_COMBO_BOX, name):
            v = text_of(o)
            if (value == "not-lower" and v and v != v.lower()) or v == value:
                return o
        return None
    o = wait_for("the combo box %r reading %r" % (name, value), find)
    print("combo box %r reads %r" % (name, text_of(o)))


def tab_to_id(wanted, key="Tab"):
    import subprocess
    seen = []
    for _ in range(80):
        now = focused_object()
        if now is not None and element_id(now) == wanted:
            print("focus on %r after %d presses of %s" % (wanted, len(seen), key))
            return
        seen.append(describe(now) if now is not None else None)
        subprocess.run(["xdotool", "key", key], check=True)
        deadline = time.time() + (10 if now is not None else 1)
        while time.time() < deadline and ident(focused_object()) == ident(now):
            time.sleep(0.05)
    fail("%s never brought focus to the id %r; it went to %s" % (key, wanted, seen))


def typing(text):
    # Heard on the bus, in the order typed: one insertion per letter, the caret after each,
    # then a deletion and the caret one back for Backspace.
    import subprocess
    from gi.repository import GLib
    field = focused_field()
    heard = []

    def on_event(event):
        try:
            if event.source.getRole() != pyatspi.ROLE_TEXT:
                return
        except Exception:
            return
        if event.type.startswith("object:text-changed"):
            heard.append(("insert" if "insert" in event.type else "delete", event.detail1, event.detail2, event.any_data))
        elif event.type == "object:text-caret-moved":
            heard.append(("caret", event.detail1))

    def done():
        # What the field held may go first (typing over a selected name); then each letter,
        # and last the letter Backspace took, with the caret where the field says it is.
        inserted = "".join(h[3] for h in heard if h[0] == "insert")
        carets = [h[1] for h in heard if h[0] == "caret"]
        last = [h for h in heard if h[0] != "caret"][-1:]
        try:
            caret = field.queryText().caretOffset
        except Exception:
            return False
        return inserted == text and last and last[0][0] == "delete" and last[0][3] == text[-1] and \
            carets and carets[-1] == caret

    def check():
        if done() or time.time() > deadline:
            pyatspi.Registry.stop()
            return False
        return True

    pyatspi.Registry.registerEventListener(on_event, "object:text-changed", "object:text-caret-moved")
    # The program hears of a new listener from the registry in its own time, and nothing
    # tells the listener when it has: the keys wait a moment (0.3 s) for it.
    subprocess.Popen(["sh", "-c", "sleep 0.3; xdotool type --delay 60 '%s'; xdotool key BackSpace" % text])
    deadline = time.time() + 60
    GLib.timeout_add(50, check)
    pyatspi.Registry.start()
    if not done():
        fail("typing %r then Backspace was heard as %s" % (text, heard))
    print("typing %r then Backspace heard: %s" % (text, heard))


def reader_keys(text, taken):
    # The focused field's text before, and what it must hold after: TEXT without the taken
    # key, less its last character (the Backspace).
    import subprocess
    from gi.repository import GLib
    field = focused_field()
    before = text_of(field)
    after = before + text.replace(taken, "")[:-1]
    heard = []

    def on_key(event):
        if event.type == pyatspi.KEY_PRESSED_EVENT:
            heard.append(event.event_string)
        return event.event_string == taken

    def done():
        try:
            return heard == list(text) + ["BackSpace"] and text_of(field) == after
        except Exception:
            return False

    def check():
        if done() or time.time() > deadline:
            pyatspi.Registry.stop()
            return False
        return True

    pyatspi.Registry.registerKeystrokeListener(on_key, kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                               mask=pyatspi.allModifiers(), synchronous=True, preemptive=True)
    # As in typing(): the keys wait a moment for the program to hear of the listener.
    subprocess.Popen(["sh", "-c", "sleep 0.3; xdotool type --delay 60 '%s'; xdotool key BackSpace" % text])
    deadline = time.time() + 60
    GLib.timeout_add(50, check)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterKeystrokeListener(on_key, kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                                 mask=pyatspi.allModifiers())
    if not done():
        fail("the reader heard the key presses %s (wanted %s) and the field holds %r (wanted %r)" % (
            heard, list(text) + ["BackSpace"], text_of(field), after))
    print("the reader heard %s, took %r, and the field holds %r" % (heard, taken, after))


CONTROLS = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX,
            pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER, pyatspi.ROLE_MENU_ITEM,
            pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_LINK, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_PAGE_TAB,
            pyatspi.ROLE_COLOR_CHOOSER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE_ROW}


def census(screen):
    # The screen's own objects: what shows, the menu bar's left out (it is the same on
    # every screen). Each: role name, role, name, focusable, enabled, value (a combo box's
    # shown choice, a slider's number).
    def value_of(o):
        if o.getRole() == pyatspi.ROLE_COMBO_BOX:
            return text_of(o)
        if o.getRole() == pyatspi.ROLE_SLIDER:
            return str(o.queryValue().currentValue)
        return None

    def showing():
        found = []
        for o in objects():
            try:
                if not has(o, pyatspi.STATE_SHOWING) or inside_of(o, pyatspi.ROLE_MENU_BAR) is not None:
                    continue
                found.append((o.getRoleName(), o.getRole(), o.name, has(o, pyatspi.STATE_FOCUSABLE),
                              has(o, pyatspi.STATE_ENABLED), value_of(o)))
            except Exception:
                continue
        return found
    found = wait_for("the objects of %s" % screen, showing)
    roles = {}
    for f in found:
        roles[f[0]] = roles.get(f[0], 0) + 1
    controls = [f for f in found if f[1] in CONTROLS]
    print("census %s: %d objects, %d controls (%d Tab stops or in one); %s" % (
        screen, len(found), len(controls), sum(1 for f in controls if f[3]),
        ", ".join("%d %s" % (n, r) for r, n in sorted(roles.items()))))
    valued = ["%s %r = %r" % (f[0], f[2], f[5]) for f in controls if f[5] is not None]
    if valued:
        print("  values: " + ", ".join(valued))
    disabled = ["%s %r" % (f[0], f[2]) for f in controls if not f[4]]
    if disabled:
        print("  disabled: " + ", ".join(disabled))
    unnamed = [f[0] for f in controls if not f[2]]
    if unnamed:
        fail("on %s, controls without a name: %s" % (screen, unnamed))
    no_stop = ["%s %r" % (f[0], f[2]) for f in controls if f[4] and not f[3]]
    if no_stop:
        fail("on %s, enabled controls that no Tab reaches: %s" % (screen, no_stop))
    no_value = ["%s %r" % (f[0], f[2]) for f in controls if f[5] == ""]
    if no_value:
        fail("on %s, controls without a value: %s" % (screen, no_value))


def inside_of(o, role):
    while o is not None:
        try:
            if o.getRole() == role:
                return o
            o = o.parent
        except Exception:
            return None
    return None


def keys_inside(role, key, n):
    import subprocess
    r = role_of(role)
    holder = wait_for("focus inside a %s" % role, lambda: inside_of(focused_object(), r))
    seen = []
    for _ in range(int(n)):
        before = focused_object()
        subprocess.run(["xdotool", "key", key], check=True)
        deadline = time.time() + 10
        now = before
        while time.time() < deadline:
            now = focused_object()
            if now is not None and ident(now) != ident(before):
                break
            time.sleep(0.05)
        seen.append(describe(now) if now is not None else "nothing")
        if now is None or inside_of(now, r) is None:
            fail("%s took focus out of the %s %r to %s; it went %s" % (key, role, holder.name, seen[-1], seen))
    print("%d presses of %s kept focus inside the %s %r: %s" % (int(n), key, role, holder.name, "; ".join(seen)))


def behind(role):
    r = role_of(role)
    holder = wait_for("a showing %s" % role,
                      lambda: next((o for o in objects() if o.getRole() == r and has(o, pyatspi.STATE_SHOWING)), None))
    # The window's menu bar stays, as beside a GTK dialog.
    showing = [o for o in objects() if has(o, pyatspi.STATE_SHOWING) and o.getRole() not in
               (pyatspi.ROLE_FRAME, pyatspi.ROLE_APPLICATION) and inside_of(o, r) is None and
               inside_of(o, pyatspi.ROLE_MENU_BAR) is None]
    if showing:
        fail("behind the %s %r these still show: %s" % (role, holder.name, "; ".join(describe(o) for o in showing)))
    print("only the %s %r shows" % (role, holder.name))


def menu_keys():
    import subprocess
    menu = wait_for("focus in a menu", lambda: inside_of(focused_object(), pyatspi.ROLE_MENU))
    items = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
    items = [o for o in items if o is not None and has(o, pyatspi.STATE_FOCUSABLE)]
    if len(items) < 3:
        fail("the menu %r has %d items that take focus" % (menu.name, len(items)))
    first = focused_object()
    if first.name != items[0].name:
        fail("the menu opened with focus on %s, not its first item %s" % (describe(first), describe(items[0])))
    for key, want in (("Down", items[1]), ("End", items[-1]), ("Home", items[0])):
        subprocess.run(["xdotool", "key", key], check=True)
        wait_for("%s to bring focus to %r" % (key, want.name),
                 lambda: (lambda f: f if f is not None and f.name == want.name else None)(focused_object()))
    print("menu %r: Down, End, Home went to %r, %r, %r" % (menu.name, items[1].name, items[-1].name, items[0].name))


def set_text(name, text):
    o = find_object("text", name)
    if not o.queryEditableText().setTextContents(text):
        fail("setTextContents on %r was refused" % name)
    wait_for("the field %r holding %r" % (name, text),
             lambda: next((f for f in named(pyatspi.ROLE_TEXT, name) if text_of(f) == text), None))
    print("field %r set to %r through EditableText" % (name, text))


def set_value(name, value, read=None):
    read = value if read is None else read
    o = wait_for("a slider %r" % name, lambda: next(iter(named(pyatspi.ROLE_SLIDER, name)), None))
    o.queryValue().currentValue = float(value)
    wait_for("the slider %r at %s" % (name, read),
             lambda: next((f for f in named(pyatspi.ROLE_SLIDER, name) if f.queryValue().currentValue == float(read)), None))
    print("slider %r set to %s through Value, reads %s" % (name, value, read))


def fold_jumps(key):
    import subprocess
    # The object furthest right that shows: it moves with the panel beside the sidebar.
    def pick():
        shown = [o for o in objects() if has(o, pyatspi.STATE_SHOWING) and o.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        shown = [(o.queryComponent().getExtents(pyatspi.WINDOW_COORDS).x, o) for o in shown]
        shown = [p for p in shown if p[0] > 400]
        return min(shown, key=lambda p: p[0])[1] if shown else None
    o = wait_for("a push button right of the sidebar", pick)
    component = o.queryComponent()
    start = component.getExtents(pyatspi.WINDOW_COORDS).x
    subprocess.run(["xdotool", "key", key], check=True)
    places = [start]
    deadline = time.time() + 30
    quiet = None
    while time.time() < deadline:
        try:
            x = component.getExtents(pyatspi.WINDOW_COORDS).x
        except Exception:
            break
        if x != places[-1]:
            places.append(x)
            quiet = None
        elif len(places) > 1:
            # Settled once it has moved and reads the same for a while of readings.
            quiet = (quiet or 0) + 1
            if quiet > 200:
                break
    if len(places) < 2:
        fail("%r never moved after %s" % (o.name, key))
    if len(places) > 2:
        fail("%r slid through %s after %s" % (o.name, places, key))
    print("%r jumped from x %d to %d" % (o.name, places[0], places[-1]))
CHOICE_EVENTS = ("object:state-changed:checked", "object:state-changed:selected", "object:state-changed:expanded",
                 "object:property-change:accessible-value", "object:active-descendant-changed")


def listen(act, done, what):
    # Hears the choice events of the bus while `act` runs, until `done(heard)` holds; each
    # heard event: (type, source's role name, source's name, detail1).
    import subprocess
    from gi.repository import GLib
    heard = []

    def on_event(event):
        try:
            heard.append((event.type, event.source.getRoleName(), event.source.name, event.detail1, event.any_data))
        except Exception:
            heard.append((event.type, "", "", event.detail1, None))

    def check():
        if done(heard) or time.time() > deadline:
            pyatspi.Registry.stop()
            return False
        return True

    pyatspi.Registry.registerEventListener(on_event, *CHOICE_EVENTS)
    # As in typing(): the program hears of a new listener in its own time; the change waits
    # a moment for it.
    GLib.timeout_add(300, lambda: act() and False)
    deadline = time.time() + 60
    GLib.timeout_add(50, check)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, *CHOICE_EVENTS)
    if not done(heard):
        fail("%s was never heard; heard %s" % (what, heard))
    return heard


def heard(toolkit, role, name, how, value=None):
    import subprocess
    r = None if role == "-" else role_of(role)
    o = wait_for("the %s %r of %s" % (role, name, toolkit),
                 lambda: next((o for o in objects(toolkit) if r in (None, o.getRole()) and o.name == name), None))
    checked_before = has(o, pyatspi.STATE_CHECKED)

    def act():
        if how == "click":
            o.queryAction().doAction(0)
        elif how == "value":
            o.queryValue().currentValue = float(value)
        else:
            subprocess.run(["xdotool", "key", value], check=True)
        return True

    def told(h):
        # A value set: its value event. A click: the object checked or selected (a box or
        # a switch checked before: unchecked). A key: any change of the object's states.
        if h[2] != name:
            return False
        if how == "value":
            return h[0] == "object:property-change:accessible-value"
        if how == "key":
            return h[0].startswith("object:state-changed:") or h[0] == "object:property-change:accessible-value"
        return h[0] in ("object:state-changed:checked", "object:state-changed:selected") and \
            h[3] == (0 if checked_before and h[0].endswith("checked") else 1)
    events = listen(act, lambda hs: any(told(h) for h in hs), "the %s %r's change" % (role, name))
    print("%s %s %r, %s: %d events: %s" % (toolkit, role, name, how, len(events),
                                           "; ".join("%s %s %r %s" % h[:4] for h in events)))


def absent(role, name):
    r = role_of(role)

    def gone():
        left = [o for o in objects() if o.getRole() == r and (name == "-" or o.name == name) and
                has(o, pyatspi.STATE_SHOWING)]
        return not left
    wait_for("the %s %r gone" % (role, name), gone)
    print("no %s %r shows" % (role, name))


def list_moves(key, n):
    import subprocess
    # Each press brings another option of the open list to be its active descendant.
    before = None
    for i in range(int(n)):
        def act():
            subprocess.run(["xdotool", "key", key], check=True)
            return True

        def moved(hs):
            told = [h for h in hs if h[0] == "object:active-descendant-changed" and h[4] is not None]
            try:
                return told and told[-1][4].name != before
            except Exception:
                return False
        events = listen(act, moved, "another highlighted option after %s" % key)
        told = [h for h in events if h[0] == "object:active-descendant-changed" and h[4] is not None][-1]
        option = told[4]
        if option.getRole() != pyatspi.ROLE_LIST_ITEM:
            fail("the active descendant after %s is %s" % (key, describe(option)))
        before = option.name
        print("%s: the %s %r told of the option %r" % (key, told[1], told[2], option.name))


def menu_order(first, then):
    # The menu bar's menus, GTK's own objects in the program: `first` lies left of `then`.
    def find():
        def x_of(name):
            for toolkit in ("tallowin", "GTK"):
                for o in objects(toolkit):
                    if o.name == name and o.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM) and \
                            has(o, pyatspi.STATE_VISIBLE):
                        return o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x
            return None
        a, b = x_of(first), x_of(then)
        return (a, b) if a is not None and b is not None else None
    a, b = wait_for("the menus %r and %r" % (first, then), find)
    if not a < b:
        fail("the menu %r is at x %d, right of %r at x %d: the menu bar is mirrored" % (first, a, then, b))
    print("menus: %r at x %d, %r at x %d" % (first, a, then, b))


def button_with_action(name):
    button(name)
    print("push button %r with a click action" % name)


def slider_at(name, value):
    found = wait_for("a slider %r at %s" % (name, value), lambda: [
        o for o in named(pyatspi.ROLE_SLIDER, name) if o.queryValue().currentValue == float(value)])
    print("slider %r at %s" % (name, found[0].queryValue().currentValue))


def table(name, rows, *headers):
    # A table NAME read through its Table interface: ROWS rows (those not built included),
    # one column header per HEADER in order, the first built row's cells under them.
    # The rows come with the app's query: waited for.
    o = wait_for("a table %r of %s rows and %d columns" % (name, rows, len(headers)), lambda: next(
        (o for o in named(pyatspi.ROLE_TABLE, name)
         if o.queryTable().nRows == int(rows) and o.queryTable().nColumns == len(headers)), None))
    t = o.queryTable()
    for c, header in enumerate(headers):
        h = t.getColumnHeader(c)
        if h is None or h.getRole() != pyatspi.ROLE_COLUMN_HEADER or h.name != header:
            fail("column %d's header is %s, not the column header %r" % (c, describe(h) if h else "nothing", header))
    cells = [t.getAccessibleAt(0, c) for c in range(len(headers))]
    if any(c is None or c.getRole() != pyatspi.ROLE_TABLE_CELL for c in cells):
        fail("the first row's cells are %s" % [describe(c) if c else None for c in cells])
    print("table %r: %d rows, columns %s; first row %s" % (name, t.nRows, ", ".join(headers),
                                                          " | ".join(c.name for c in cells)))


# Each command by its name, given the words that follow it.
COMMANDS = {
    "sign-in": lambda words: sign_in(),
    "field-text": lambda words: field_text(words[0]),
    "click": lambda words: click(words[0]),
    "sidebar": lambda words: sidebar(),
    "kit": lambda words: kit(),
    "button": lambda words: button_with_action(words[0]),
    "value": lambda words: slider_at(words[0], words[1]),
    "tab-to": lambda words: tab_to(*words[:2]),
    "tab-to-group": lambda words: tab_to_group(words[0]),
    "checked": lambda words: checked(words[0]),
    "count": lambda words: count(*words[:2]),
    "controls": lambda words: controls(),
    "slider": lambda words: slider(*words[:4]),
    "spaces": lambda words: spaces(words[0], words[1:]),
    "applications": lambda words: applications_named(words[0], words[1]),
    "object": lambda words: find_object(words[0], words[1], words[2:]),
    "focused": lambda words: focused(words[0], words[1]),
    "press": lambda words: press(words[0]),
    "combo-value": lambda words: combo_value(words[0], words[1]),
    "focused-id": lambda words: focused_id(words[0]),
    "tab-to-id": lambda words: tab_to_id(*words[:2]),
    "typing": lambda words: typing(words[0]),
    "reader-keys": lambda words: reader_keys(words[0], words[1]),
    "census": lambda words: census(words[0]),
    "keys-inside": lambda words: keys_inside(*words[:3]),
    "behind": lambda words: behind(words[0]),
    "menu-keys": lambda words: menu_keys(),
    "set-text": lambda words: set_text(words[0], words[1]),
    "set-value": lambda words: set_value(*words[:3]),
    "fold-jumps": lambda words: fold_jumps(words[0]),
    "menu-order": lambda words: menu_order(words[0], words[1]),
    "heard": lambda words: heard(*words[:5]),
    "list-moves": lambda words: list_moves(words[0], words[1]),
    "absent": lambda words: absent(words[0], words[1]),
    "table": lambda words: table(words[0], words[1], *words[2:]),
}


def main():
    run = COMMANDS.get(sys.argv[1] if len(sys.argv) > 1 else "")
    if run:
        run(sys.argv[2:])
    else:
        fail("usage: accessibility.py sign-in|field-text TEXT|click NAME|sidebar|spaces OPEN [NAME...]|kit|controls|"
             "menu-order FIRST THEN|button NAME|value NAME N|slider NAME V MIN MAX [STEP]|tab-to NAME [KEY]|checked NAME|count [TOOLKIT [APP]]")


main()
