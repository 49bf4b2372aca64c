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
                                     a radio button named NAME (a segmented control)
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
    for o in objects():
        try:
            if not has(o, pyatspi.STATE_FOCUSED):
                continue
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


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "sign-in":
        sign_in()
    elif command == "field-text":
        field_text(sys.argv[2])
    elif command == "click":
        click(sys.argv[2])
    elif command == "sidebar":
        sidebar()
    elif command == "kit":
        kit()
    elif command == "button":
        button(sys.argv[2])
        print("push button %r with a click action" % sys.argv[2])
    elif command == "value":
        found = wait_for("a slider %r at %s" % (sys.argv[2], sys.argv[3]), lambda: [
            o for o in named(pyatspi.ROLE_SLIDER, sys.argv[2]) if o.queryValue().currentValue == float(sys.argv[3])])
        print("slider %r at %s" % (sys.argv[2], found[0].queryValue().currentValue))
    elif command == "tab-to":
        tab_to(*sys.argv[2:4])
    elif command == "tab-to-group":
        tab_to_group(sys.argv[2])
    elif command == "checked":
        checked(sys.argv[2])
    elif command == "count":
        count(*sys.argv[2:4])
    elif command == "controls":
        controls()
    elif command == "slider":
        slider(*sys.argv[2:6])
    elif command == "spaces":
        spaces(sys.argv[2], sys.argv[3:])
    elif command == "menu-order":
        menu_order(sys.argv[2], sys.argv[3])
    else:
        fail("usage: accessibility.py sign-in|field-text TEXT|click NAME|sidebar|spaces OPEN [NAME...]|kit|controls|"
             "menu-order FIRST THEN|button NAME|value NAME N|slider NAME V MIN MAX [STEP]|tab-to NAME [KEY]|checked NAME|count [TOOLKIT [APP]]")


main()
