#!/usr/bin/python3
"""Every program the project's shell scripts call comes from a package that
tools/setup.sh installs, so a fresh machine has it too.

Reads the scripts (tests/**/*.sh, tools/**/*.sh, bench/*.sh, .ci/run, play, test), finds the
words in command position, asks dpkg which package owns each program, and
prints one line per program whose package neither is in setup.sh's lists nor
is depended on by one of them. Debian's essential and required packages need
no entry. Exit status 1 when anything is missing.

Usage: tools/install_guard.py [REPO]            check the scripts
       tools/install_guard.py --programs [REPO] list the programs found, with their files
"""
import glob
import os
import re
import shutil
import subprocess
import sys

# Commands that run the command after their own options: the word that
# follows is in command position too. The value says how many leading
# arguments they take that are not options (timeout's duration, taskset's
# cpu list, check's test name).
WRAPPERS = {"timeout": 1, "xvfb-run": 0, "env": 0, "exec": 0, "nice": 0, "nohup": 0,
            "setsid": 0, "stdbuf": 0, "sudo": 0, "taskset": 1, "command": 0, "time": 0,
            "check": 1, "xargs": 0, "then": 0, "do": 0, "else": 0, "elif": 0, "if": 0,
            "while": 0, "until": 0, "!": 0, "{": 0, "(": 0}
# Options of the wrappers that take a value of their own.
OPTIONS_WITH_VALUE = {"xvfb-run": {"-s", "--server-args", "-n", "--server-num", "-e", "--error-file",
                                   "-f", "--auth-file", "-p", "--xauth-protocol", "-w", "--wait"},
                      "timeout": {"-s", "--signal", "-k", "--kill-after"}, "taskset": set(),
                      "nice": {"-n"}, "stdbuf": {"-i", "-o", "-e"}, "sudo": {"-u", "-g"},
                      "env": {"-u", "--unset", "-C", "--chdir"}}
SEPARATORS = {"|", "||", "&&", ";", "&", "|&", ";;", "(", ")", "{", "}", "$(", "`"}


def script_files(repo):
    names = set()
    for pattern in ("tests/**/*.sh", "tools/**/*.sh", "bench/*.sh", ".ci/run", "play", "test"):
        names.update(glob.glob(os.path.join(repo, pattern), recursive=True))
    # npm's packages bring scripts of their own that the project never runs.
    return sorted(n for n in names if os.path.isfile(n) and "/node_modules/" not in n)


def shell_tokens(text):
    """The script's words and operators. Quoted strings are one word, newlines
    end commands (";"), comments, arithmetic and here-documents are dropped,
    and a redirection's target is marked so that it is not taken for a command."""
    toks, cur, i, n = [], "", 0, len(text)
    heredocs = []  # delimiters whose bodies start after this line

    def flush():
        nonlocal cur
        if cur:
            toks.append(cur)
        cur = ""

    def matching(open_at, opener, closer):
        depth, j = 0, open_at
        while j < n:
            if text.startswith(opener, j):
                depth += 1
                j += len(opener)
            elif text.startswith(closer, j):
                depth -= 1
                j += len(closer)
                if depth == 0:
                    return j
            else:
                j += 1
        return n

    while i < n:
        c = text[i]
        if c in " \t":
            flush()
            i += 1
        elif c == "\\":
            if i + 1 < n and text[i + 1] != "\n":
                cur += text[i + 1]
            i += 2
        elif c == "\n":
            flush()
            toks.append(";")
            i += 1
            for delimiter in heredocs:  # skip each body up to its closing line
                m = re.compile(r"^[ \t]*" + re.escape(delimiter) + r"[ \t]*$", re.M).search(text, i)
                i = m.end() if m else n
            heredocs = []
        elif c == "#" and not cur:
            while i < n and text[i] != "\n":
                i += 1
        elif c == "'":
            j = text.find("'", i + 1)
            j = n if j < 0 else j
            cur += text[i + 1:j] or "''"
            i = j + 1
        elif c == '"':
            j, body = i + 1, ""
            while j < n and text[j] != '"':
                if text[j] == "\\" and j + 1 < n:
                    body += text[j + 1]
                    j += 2
                else:
                    body += text[j]
                    j += 1
            cur += body or '""'
            i = j + 1
        elif text.startswith("$((", i) or (text.startswith("((", i) and not cur):
            i = matching(i + (1 if c == "$" else 0), "(", ")")
            cur += "0"
        elif text.startswith("${", i):
            j = matching(i + 1, "{", "}")
            cur += text[i:j]
            i = j
        elif text.startswith("$(", i) or c == "`":
            flush()
            toks.append("$(" if c == "$" else "`")
            i += 2 if c == "$" else 1
        elif text[i:i + 2] in ("&&", "||", ";;", "|&"):
            flush()
            toks.append(text[i:i + 2])
            i += 2
        elif c in "<>":
            if cur.isdigit():
                cur = ""
            flush()
            if text.startswith("<<<", i):
                i += 3
            elif text.startswith("<<", i):
                i += 2
                if i < n and text[i] == "-":
                    i += 1
                m = re.compile(r"\s*['\"]?([A-Za-z_][A-Za-z0-9_]*)['\"]?").match(text, i)
                if m:
                    heredocs.append(m.group(1))
                    i = m.end()
                continue
            else:
                while i < n and text[i] in "<>&|":
                    i += 1
                if i < n and text[i].isdigit() and text[i - 1] == "&":
                    i += 1
                    continue
            toks.append("<redirect>")
        elif c in "|;&(){}":
            flush()
            toks.append(c)
            i += 1
        else:
            cur += c
            i += 1
    flush()
    return toks


def commands_in(words, functions):
    """The program names a script runs, with the inner commands of bash -c strings."""
    found, expect, wrapper, skip = [], True, None, 0
    in_case, pattern = 0, False
    k = 0
    while k < len(words):
        w = words[k]
        k += 1
        if w == "<redirect>":
            k += 1  # its target
            continue
        if w == "(" and k >= 2 and words[k - 2].endswith("="):  # an array's words are no commands
            while k < len(words) and words[k] != ")":
                k += 1
            k += 1
            continue
        if pattern:  # a case pattern, up to its ")"
            if w == "esac":
                pattern, in_case = False, in_case - 1
            elif w == ")":
                pattern, expect = False, True
            continue
        if w in SEPARATORS or w == ";":
            if w == ";;":
                pattern = True
            expect, wrapper, skip = True, None, 0
            continue
        if w == "in" and in_case and not pattern and expect is False:
            pattern = True
            continue
        if w == "esac":
            in_case -= 1
            continue
        if not expect:
            if w == "-c" and words[k - 2] in ("bash", "sh") and k < len(words):
                found.extend(commands_in(shell_tokens(words[k]), functions))
                k += 1
            continue
        if skip:
            skip -= 1
            continue
        if wrapper and w.startswith("-"):
            if w in OPTIONS_WITH_VALUE.get(wrapper, ()):
                skip = 1
            continue
        if re.match(r"^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=", w):  # VAR=value before a command
            continue
        if w in WRAPPERS:
            wrapper, skip = w, WRAPPERS[w]
            if re.fullmatch(r"[a-z][a-z-]+", w) and w not in functions:
                found.append(w)  # builtins and keywords among them are dropped later
            continue
        expect, wrapper = False, None
        if w == "case":
            in_case += 1
        if re.fullmatch(r"[A-Za-z][A-Za-z0-9_.+-]*", w) and w not in functions:
            found.append(w)
    return found


def tool_loops(words):
    """Words of `for tool in a b c; do command -v "$tool"` loops: the scripts' own tool checks."""
    found = []
    for k, w in enumerate(words):
        if w != "for" or k + 2 >= len(words) or words[k + 2] != "in":
            continue
        var, end = words[k + 1], k + 3
        while end < len(words) and words[end] not in (";", "do"):
            end += 1
        body = words[end:end + 12]
        if any(body[j:j + 3] in (["command", "-v", "$" + var], ["command", "-v", "${" + var + "}"])
               for j in range(len(body))):
            found.extend(x for x in words[k + 3:end] if re.fullmatch(r"[A-Za-z][A-Za-z0-9_.+-]*", x))
    return found


def programs(repo):
    """{program: [files that call it]} for every program the scripts call."""
    calls = {}
    texts = {path: open(path, encoding="utf-8", errors="replace").read() for path in script_files(repo)}
    # Functions count in every script: the prelude's are sourced by the others.
    functions = {f for text in texts.values()
                 for f in re.findall(r"^\s*(?:function\s+)?([A-Za-z_][A-Za-z0-9_-]*)\s*\(\)", text, re.M)}
    for path, text in texts.items():
        toks = shell_tokens(text)
        words = tool_loops(toks) + commands_in(toks, functions)
        for w in words:
            calls.setdefault(w, set()).add(os.path.relpath(path, repo))
    # Shell builtins and keywords are no programs.
    names = sorted(calls)
    kinds = subprocess.run(["bash", "-c", 'for w in "$@"; do printf "%s %s\\n" "$w" "$(type -t "$w")"; done', "_"]
                           + names, capture_output=True, text=True).stdout.split("\n")
    for entry in kinds:
        parts = entry.split()
        if len(parts) == 2 and parts[1] in ("builtin", "keyword", "function", "alias"):
            calls.pop(parts[0], None)
    return calls


def listed_packages(repo):
    setup = open(os.path.join(repo, "tools/setup.sh"), encoding="utf-8").read()
    bodies = re.findall(r"packages\+?=\(([^)]*)\)", setup, re.S)
    return {w for body in bodies for w in re.sub(r"#[^\n]*", "", body).split()}


def dpkg_status():
    """Installed packages: {name: (depends, essential)}, and {virtual name: [providers]}."""
    packages, provides = {}, {}
    with open("/var/lib/dpkg/status", encoding="utf-8", errors="replace") as f:
        for block in f.read().split("\n\n"):
            fields, key = {}, None
            for line in block.split("\n"):
                if line.startswith((" ", "\t")) and key:
                    fields[key] += " " + line.strip()
                elif ":" in line:
                    key, _, value = line.partition(":")
                    fields[key] = value.strip()
            name = fields.get("Package")
            if not name or "installed" not in fields.get("Status", "").split()[-1:]:
                continue
            deps = []
            for field in ("Depends", "Pre-Depends"):
                for alternatives in fields.get(field, "").split(","):
                    deps.append([re.sub(r"[\s(:].*", "", a.strip()) for a in alternatives.split("|") if a.strip()])
            essential = fields.get("Essential") == "yes" or fields.get("Priority") in ("required",)
            packages[name] = (deps, essential)
            for p in fields.get("Provides", "").split(","):
                p = re.sub(r"[\s(].*", "", p.strip())
                if p:
                    provides.setdefault(p, []).append(name)
    return packages, provides


def closure(roots, packages, provides):
    """The listed packages and everything they depend on, as installed here."""
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        for alternatives in packages.get(name, ([], False))[0]:
            for a in alternatives:
                for p in [a] + provides.get(a, []):
                    if p in packages:
                        todo.append(p)
    return seen


def twins(path):
    """The path and its merged-/usr twin: dpkg knows a program under the name its package used."""
    out = [path]
    for a, b in (("/usr/bin/", "/bin/"), ("/usr/sbin/", "/sbin/"), ("/bin/", "/usr/bin/"), ("/sbin/", "/usr/sbin/")):
        if path.startswith(a):
            out.append(b + path[len(a):])
    return out


def owners(paths):
    """{path: package} for the paths dpkg knows, in one call."""
    r = subprocess.run(["dpkg", "-S"] + sorted(set(paths)), capture_output=True, text=True)
    found = {}
    for line in r.stdout.splitlines():
        if line.startswith("diversion "):
            continue
        pkgs, _, path = line.partition(": ")
        found[path.strip()] = pkgs.split(",")[0].split(":")[0].strip()
    return found


def main():
    args = sys.argv[1:]
    show = "--programs" in args
    args = [a for a in args if a != "--programs"]
    repo = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    calls = programs(repo)
    if show:
        for name in sorted(calls):
            print(f"{name}: {' '.join(sorted(calls[name]))}")
        return 0
    packages, provides = dpkg_status()
    listed = listed_packages(repo)
    installed_by_setup = closure(listed, packages, provides)
    # The game's own programs, built into build/bin, are called by path or through variables.
    own = {"yishen", "yishen-sim", "yishen-bench", "yishen-artgen", "yishen-icon", "window_probe"}
    # Debian's own copy where there is one: a user's /usr/local or pyenv copy may shadow it here.
    debian_path = "/usr/bin:/bin:/usr/sbin:/sbin"
    where_is = {name: shutil.which(name, path=debian_path) or shutil.which(name) for name in calls if name not in own}
    candidates = {name: twins(os.path.realpath(found)) + twins(found) for name, found in where_is.items() if found}
    known = owners([p for paths in candidates.values() for p in paths])
    bad = []
    for name in sorted(where_is):
        where = ", ".join(sorted(calls[name]))
        found = where_is[name]
        if not found:
            bad.append(f"install guard: {name} (called in {where}) is not installed; add its package to tools/setup.sh")
            continue
        pkgs = [known[p] for p in candidates[name] if p in known]
        if not pkgs:
            # Not Debian's (a user's own install): a fresh machine does not have it.
            bad.append(f"install guard: {name} (called in {where}) is {found}, from no Debian package; "
                       "add the Debian package that provides it to tools/setup.sh")
            continue
        if any(p in installed_by_setup or packages.get(p, ([], False))[1] for p in pkgs):
            continue
        bad.append(f"install guard: {name} (called in {where}) comes from the Debian package {pkgs[0]}, "
                   "which tools/setup.sh does not install")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
