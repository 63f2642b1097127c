#!/usr/bin/env python3
"""The game's words, gathered from src/ into po/yishen.pot and po/zh_CN.po.

Every string literal (adjacent literals joined, as the compiler joins them)
that holds a Chinese character is a word the player reads (but comments of the
files the game writes, "# ...", and the few names below): it goes into the
template, and into zh_CN.po translated as itself. Other catalogues keep their
translations; a word no longer in the source leaves them, one new to them is
added untranslated.

  tools/po_extract.py           write po/yishen.pot and po/zh_CN.po
  tools/po_extract.py --check   write nothing; name every word of the source
                                missing from a catalogue, status 1 if any
  --root DIR                    the tree to read (src/) and write (po/) in
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PO = os.path.join(ROOT, "po")

# CJK punctuation, kana-free ideographs and the full-width forms.
HAN = re.compile("[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef]")
LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
# Never shown: the fonts' names asked of the system, and the marks a line may
# not begin with (the wrapping's rule).
FACES = {"问藏书房", "霞鹜文楷", "微软雅黑", "黑体", "宋体", "，。！？；：、”’）)」…—,.!?"}
SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0", "r": "\r"}


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            if n in SIMPLE_ESCAPES:
                out.append(SIMPLE_ESCAPES[n])
                i += 2
                continue
            if n in "uU":
                width = 4 if n == "u" else 8
                out.append(chr(int(body[i + 2:i + 2 + width], 16)))
                i += 2 + width
                continue
            if n == "x":
                m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
                out.append(chr(int(m.group(0), 16)))
                i += 2 + len(m.group(0))
                continue
        out.append(c)
        i += 1
    return "".join(out)


def words_of(text):
    """(line, word) for each joined literal of one C++ source."""
    found = []
    i, n, line = 0, len(text), 1
    pending, pending_line = None, 0
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
            continue
        if c == "'" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r"'(?:[^'\\\n]|\\.)*'", text[i:])
            if m:
                i += len(m.group(0))
                continue
        if text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                line += text.count("\n", i, end)
                i = end + len(m.group(1)) + 2
                continue
        m = LITERAL.match(text, i) if c in '"uUL' else None
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            if pending is None:
                pending, pending_line = "", line
            pending += unescape(m.group(1))
            i = m.end()
            continue
        if pending is not None and not c.isspace():
            found.append((pending_line, pending))
            pending = None
        if c == "\n":
            line += 1
        i += 1
    if pending is not None:
        found.append((pending_line, pending))
    return [(l, w) for l, w in found if HAN.search(w) and w not in FACES and not w.startswith("# ")]


PAGE_LITERAL = re.compile(r"'((?:[^'\\\n]|\\.)*)'|\"((?:[^\"\\\n]|\\.)*)\"")


def page_words_of(text):
    """(line, word) for each quoted string of the page's own files (its script
    and its HTML's attributes), comments left out."""
    found = []
    for n, row in enumerate(text.split("\n"), 1):
        if row.lstrip().startswith(("//", "/*", "*", "<!--")):
            continue
        for m in PAGE_LITERAL.finditer(row):
            word = unescape(m.group(1) if m.group(1) is not None else m.group(2))
            if HAN.search(word) and word not in FACES:
                found.append((n, word))
    return found


def source_words():
    """Each word once, in the order first met, with every place it is used."""
    places = {}
    for folder, dirs, files in os.walk(os.path.join(ROOT, "src")):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".js", ".html")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            rel = os.path.relpath(path, ROOT)
            gather = words_of if name.endswith((".cpp", ".h")) else page_words_of
            for line, word in gather(text):
                places.setdefault(word, []).append("%s:%d" % (rel, line))
    return places


def quote(s):
    s = s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    if "\n" not in s or s == "\n":
        return '"%s"' % s.replace("\n", "\\n")
    parts = s.split("\n")
    lines = [p + "\\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
    return '""\n' + "\n".join('"%s"' % p for p in lines)


def entry(word, places, translation, fuzzy=False):
    out = []
    refs = " ".join(places)
    out.append("#: " + refs)
    flags = []
    if "%" in word and re.search(r"%[-+ #0]*\d*(?:\.\d+)?(?:l|ll|z|h)?[dsuifxcgS]", word):
        flags.append("c-format")
    if fuzzy:
        flags.append("fuzzy")
    if flags:
        out.append("#, " + ", ".join(flags))
    out.append("msgid " + quote(word))
    out.append("msgstr " + quote(translation))
    return "\n".join(out) + "\n"


def header(language):
    lang = "Language: %s\\n\"\n" % language if language else ""
    return ('msgid ""\nmsgstr ""\n"Project-Id-Version: yishen\\n"\n'
            + ('"' + lang if lang else "")
            + '"MIME-Version: 1.0\\n"\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
            '"Content-Transfer-Encoding: 8bit\\n"\n')


def read_po(path):
    """msgid -> msgstr of a catalogue (the header left out)."""
    entries, field, cur = {}, None, {}
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")

    def close():
        if "msgid" in cur and cur["msgid"] != "":
            entries[cur["msgid"]] = cur.get("msgstr", "")

    for raw in lines + [""]:
        line = raw.strip()
        if line.startswith("msgid "):
            close()
            cur, field = {}, "msgid"
            cur[field] = eval_po(line[6:])
        elif line.startswith("msgstr "):
            field = "msgstr"
            cur[field] = eval_po(line[7:])
        elif line.startswith('"') and field:
            cur[field] += eval_po(line)
        elif not line or line.startswith("#"):
            if not line:
                field = None
    close()
    return entries


def eval_po(q):
    return unescape(q.strip()[1:-1])


def catalogues():
    return sorted(n for n in os.listdir(PO) if n.endswith(".po"))


def main():
    global ROOT, PO
    args = sys.argv[1:]
    if "--root" in args:
        ROOT = os.path.abspath(args[args.index("--root") + 1])
        PO = os.path.join(ROOT, "po")
    places = source_words()
    if "--check" in args:
        missing = 0
        for name in ["yishen.pot"] + catalogues():
            have = read_po(os.path.join(PO, name))
            for word, where in places.items():
                if word not in have:
                    print("%s: not in po/%s: %r (run tools/po_extract.py)" % (where[0], name, word))
                    missing += 1
        return 1 if missing else 0
    os.makedirs(PO, exist_ok=True)
    with open(os.path.join(PO, "yishen.pot"), "w", encoding="utf-8") as f:
        f.write(header(None))
        for word, where in places.items():
            f.write("\n" + entry(word, where, ""))
    with open(os.path.join(PO, "zh_CN.po"), "w", encoding="utf-8") as f:
        f.write(header("zh_CN"))
        for word, where in places.items():
            f.write("\n" + entry(word, where, word))
    for name in catalogues():
        if name == "zh_CN.po":
            continue
        path = os.path.join(PO, name)
        have = read_po(path)
        with open(path, "w", encoding="utf-8") as f:
            f.write(header(name[:-3]))
            for word, where in places.items():
                f.write("\n" + entry(word, where, have.get(word, "")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
