#!/usr/bin/env python3
"""Checks that no source file includes a header of a layer above its own.

The layers, each using only itself and those below it:
  1. source/utilities/          includes only source/utilities/
  2. external_libraries/<lib>/  includes only external_libraries/ and source/utilities/
  3. source/model/              includes only source/model/, the libraries and utilities
  4. source/<component>/        includes anything but source/main/
  5. source/main/               includes anything

Every '#include "..."' of every .h and .cpp file under source/ and external_libraries/
of the tree is read; an include names a project file when it resolves against the
including file's own folder, source/ or external_libraries/. Includes of files outside
the tree (system and package headers) are not checked.

  check-layers.py [--root DIR]

DIR is the tree to check (the repository by default). Prints the rule, then one line
per breaking include; exits 1 when there is one, 0 otherwise.
"""
import argparse
import os
import re
import sys

RULE = ("Layers: utilities < external_libraries < model < components < main; "
        "a file includes only its own layer and those below it.")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# Rank of each layer; a file may include a file of the same or a lower rank, with the
# one exception that components, all of rank 4, may include one another.
UTILITIES, LIBRARY, MODEL, COMPONENT, MAIN = 1, 2, 3, 4, 5
NAMES = {UTILITIES: "utilities", LIBRARY: "library", MODEL: "model", COMPONENT: "component", MAIN: "main"}


def layer_of(rel):
    """Layer of a path relative to the tree root, or None when it is in no layer."""
    parts = rel.split("/")
    if len(parts) < 3:
        return None
    top, folder = parts[0], parts[1]
    if top == "external_libraries":
        return LIBRARY
    if top != "source":
        return None
    if folder == "utilities":
        return UTILITIES
    if folder == "model":
        return MODEL
    if folder == "main":
        return MAIN
    return COMPONENT


def allowed(src_rel, dst_rel):
    src, dst = layer_of(src_rel), layer_of(dst_rel)
    if src is None or dst is None:
        return True
    if src == LIBRARY and dst == LIBRARY:
        return True
    return dst <= src


def resolve(root, src_rel, name):
    """The included file as a path relative to root, or None outside the tree."""
    for base in (os.path.dirname(src_rel), "source", "external_libraries"):
        cand = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, cand)):
            return cand.replace(os.sep, "/")
    return None


def check(root):
    faults = []
    for top in ("source", "external_libraries"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for fn in sorted(filenames):
                if not fn.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, fn), root).replace(os.sep, "/")
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    for lineno, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        dst = resolve(root, rel, m.group(1))
                        if dst is not None and not allowed(rel, dst):
                            faults.append("%s:%d: includes \"%s\" (%s includes %s)" % (
                                rel, lineno, m.group(1), NAMES[layer_of(rel)], NAMES[layer_of(dst)]))
    return faults


def main():
    ap = argparse.ArgumentParser(description="Checks the include layers of the source tree.")
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()
    print(RULE)
    faults = check(os.path.abspath(args.root))
    for f in faults:
        print("layer fault: " + f)
    if faults:
        print("%d include(s) break the layers" % len(faults))
        return 1
    print("no include breaks the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
