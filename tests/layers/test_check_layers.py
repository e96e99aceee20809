#!/usr/bin/env python3
"""The layer check refuses a tree whose files include a layer above their own, naming
each file and include, and passes a tree that keeps the layers."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "tools", "check-layers.py")


def run(tree):
    p = subprocess.run([sys.executable, CHECK, "--root", os.path.join(HERE, tree)],
                       capture_output=True, text=True)
    return p.returncode, p.stdout


failures = []

code, out = run("breaking")
if code != 1:
    failures.append("breaking tree: exit %d, expected 1" % code)
if "utilities < external_libraries < model < components < main" not in out:
    failures.append("breaking tree: the rule is not printed")
expected = [
    'source/utilities/array.h:2: includes "model/flow_def.h" (utilities includes model)',
    'source/model/flow_def.h:2: includes "flow/flow.h" (model includes component)',
    'source/flow/flow.h:3: includes "main/tav_flow.h" (component includes main)',
    'external_libraries/PRYL/prl_binding.cpp:1: includes "input/card_stream.h" (library includes component)',
]
for line in expected:
    if "layer fault: " + line not in out:
        failures.append("breaking tree: missing fault line: " + line)
# The one allowed include of the breaking tree is not reported.
if 'flow.h:2:' in out:
    failures.append("breaking tree: a component including model/ was reported")
if out.count("layer fault: ") != len(expected):
    failures.append("breaking tree: %d faults reported, expected %d" % (out.count("layer fault: "), len(expected)))

code, out = run("keeping")
if code != 0 or "layer fault" in out:
    failures.append("keeping tree: exit %d, output:\n%s" % (code, out))

for f in failures:
    print("FAIL: " + f)
sys.exit(1 if failures else 0)
