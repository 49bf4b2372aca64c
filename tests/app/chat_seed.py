"""Writes a kept conversation of N turns beside one the program kept, for the window tests.

  chat_seed.py RECORD TURNS
      RECORD is a conversation file the program wrote (<space>/conversations/<id>.json);
      beside it comes long-TURNS.json, the newest conversation of the space: in each turn
      the person asks "Make the NAME part" and the agent replies as agents write, a
      paragraph "Made the NAME part: ...", a list, and a paragraph "The NAME part keeps
      ...", and the app's card of the record's last turn. NAME is alpha, bravo, ... in turn. The agent's events and the card
      are copies of the record's own, so the file reads as the program writes it.
"""
import copy
import json
import os
import sys

NAMES = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india", "juliet", "kilo", "lima"]


def first(log, entry, kind):
    for item in log:
        if item.get("entry") == entry and item.get("event", {}).get("type") == kind:
            return item
    sys.exit(f"the record has no {entry} {kind}")


def main():
    path, turns = sys.argv[1], int(sys.argv[2])
    record = json.load(open(path))
    log = record["log"]
    chunk, ended = first(log, "agent", "message-chunk"), first(log, "agent", "turn-ended")
    ready = [item for item in log if item.get("entry") == "host" and item.get("event", {}).get("type") == "ready"][-1]
    seeded = copy.deepcopy(record)
    seeded["id"] = f"long-{turns}"
    seeded["title"] = f"Long {turns}"
    seeded["session"] = None
    seeded["updated_ms"] = record["updated_ms"] + 1000 * turns
    seeded["log"] = []
    for name in NAMES[:turns]:
        said = {"entry": "you", "text": f"Make the {name} part"}
        reply = copy.deepcopy(chunk)
        reply["event"]["text"] = (f"Made the {name} part: a list of the days you kept a habit, one row a day, with a box to tick.\n\n"
                                  "- add a habit\n- keep it **today**\n- see the days in a row\n\n"
                                  f"The {name} part keeps what you ticked, and you can rename or remove a habit from its row.")
        seeded["log"] += [said, reply, copy.deepcopy(ended), copy.deepcopy(ready)]
    out = os.path.join(os.path.dirname(path), f"long-{turns}.json")
    with open(out + ".part", "w") as f:
        f.write(json.dumps(seeded, separators=(",", ":"), ensure_ascii=False))
    os.replace(out + ".part", out)


main()
