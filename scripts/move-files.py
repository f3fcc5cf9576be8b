#!/usr/bin/env python3
"""Moves files with git mv and rewrites the quoted includes and CMake names that point at them.

Usage: scripts/move-files.py MOVES.txt [--dry-run] [--rewrite-only]
MOVES.txt holds one move a line, "old -> new", paths from the repository root (src/..., tests/...).
A line "target chroma_old -> chroma_new" renames a CMake target (chroma_x, test_x, bench_x and the
name given to chroma_library/chroma_test) in every CMakeLists.txt. "#" starts a comment.
--rewrite-only leaves the files where they are (they were moved already) and only rewrites the
includes and target names: run it on a branch that has merged the moves.
"""
import os
import re
import subprocess
import sys

ROOT = subprocess.check_output(["git", "rev-parse", "--show-toplevel"], text=True).strip()
CODE_DIRS = ["src", "tests", "bench", "services", "tools"]


def read_moves(path):
    files, targets = [], []
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("target "):
            old, new = (s.strip().split()[0] for s in line[len("target "):].split("->"))
            targets.append((old.removeprefix("chroma_"), new.removeprefix("chroma_")))
        else:
            old, new = (s.strip() for s in line.split("->"))
            files.append((old, new))
    return files, targets


def include_name(path):
    # Includes are written from src/ or from the repository root (tests' helpers).
    return path[len("src/"):] if path.startswith("src/") else path


def code_files():
    for top in CODE_DIRS:
        for d, _, names in os.walk(os.path.join(ROOT, top)):
            for n in names:
                if n.endswith((".h", ".hpp", ".cpp", ".txt", ".cmake")):
                    yield os.path.join(d, n)


def main():
    moves, targets = read_moves(sys.argv[1])
    dry = "--dry-run" in sys.argv
    for old, new in moves:
        if not dry and "--rewrite-only" not in sys.argv:
            os.makedirs(os.path.dirname(os.path.join(ROOT, new)), exist_ok=True)
            subprocess.check_call(["git", "mv", old, new], cwd=ROOT)
    includes = {include_name(o): include_name(n) for o, n in moves if o.endswith((".h", ".hpp"))}
    inc_re = re.compile(r'(#\s*include\s+")([^"]+)(")')
    target_res = [(re.compile(r"\b(chroma_|test_|bench_)?" + re.escape(o) + r"\b"), n) for o, n in targets]
    for path in code_files():
        text = open(path, encoding="utf-8").read()
        out = inc_re.sub(lambda m: m.group(1) + includes.get(m.group(2), m.group(2)) + m.group(3), text)
        if os.path.basename(path) == "CMakeLists.txt":
            for rx, new in target_res:
                out = rx.sub(lambda m: (m.group(1) or "") + new, out)
        if out != text:
            print("rewrote", os.path.relpath(path, ROOT))
            if not dry:
                open(path, "w", encoding="utf-8").write(out)


if __name__ == "__main__":
    main()
