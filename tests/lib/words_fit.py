#!/usr/bin/env python3
"""The words a run drew (yishen-sim --texts files) read as a player reads them.

  words_fit.py whole FILE...    every word is the catalogue's and rests whole on
                                the picture where it stays (a run with no words fails)
  words_fit.py apart FILE...    no two words drawn in one frame overlap

Each fault is named by file and words; status 1 if any."""
import collections
import json
import re
import sys


def lines(path):
    return [json.loads(l) for l in open(path, encoding="utf-8")]


def whole(path, name):
    faults, inside = [], {}
    for l in lines(path):
        t = l["text"]
        # The classic fight's own English labels (ENEMY) are the same in every language.
        if not re.search(r"[A-Za-z\u3400-\u9fff]", t) or re.fullmatch(r"[A-Z ]+", t):
            continue
        if re.search(r"[\u3400-\u9fff]", t) or not l["catalogued"]:
            faults.append("%s: not from the catalogue: %r" % (name, t))
        x, y, w, h = l["box"]
        inside[t] = inside.get(t, False) or (x >= 0 and y >= 0 and x + w <= 800 and y + h <= 900)
    faults += ["%s: never whole on the picture: %r" % (name, t) for t, ok in inside.items() if not ok]
    if not inside:
        faults.append("%s: no words drawn" % name)
    return faults


def apart(path, name):
    faults, frames = [], collections.defaultdict(list)
    for l in lines(path):
        frames[(l["frame"], l.get("flush"))].append(l)
    for drawn in frames.values():
        for i, a in enumerate(drawn):
            for b in drawn[i + 1:]:
                (ax, ay, aw, ah), (bx, by, bw, bh) = a["box"], b["box"]
                # A word written over another in its very place (the appraisal's reveal) replaces it.
                if a["text"] == b["text"] or (ax, ay) == (bx, by):
                    continue
                # Rows a little closer than their cells are tall (the tally's) do not meet.
                tall = min(ah, bh) // 4
                if ax < bx + bw - 1 and bx < ax + aw - 1 and ay < by + bh - tall and by < ay + ah - tall:
                    faults.append("%s: %r over %r" % (name, a["text"], b["text"]))
    return faults


def main():
    check = {"whole": whole, "apart": apart}[sys.argv[1]]
    faults = []
    for path in sys.argv[2:]:
        faults += check(path, path.rsplit("/", 1)[-1])
    for f in sorted(set(faults))[:40]:
        print(f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
