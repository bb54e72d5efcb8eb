#!/usr/bin/env python3
"""Lists the tests that did not run, with their reasons, from the JUnit files that
`ctest --output-junit` wrote: one file per pass, each given as LABEL=PATH.

    skipped_tests.py gcc=build/ctest-junit.xml sanitizers=build-asan/ctest-junit.xml

Prints "Skipped tests: N", then one line per test: "  NAME (LABEL): REASON". The reason
is the message of GTEST_SKIP, else the last line a skipped script printed, else what
ctest recorded (a disabled test, a failed set-up test). A missing or unreadable file is
reported as one skipped entry of its own, so that a pass whose results are unknown is
never taken for a clean one. Always exits 0: a skip is reported, not failed."""

import sys
import xml.etree.ElementTree as ET

GTEST_SKIP_MARK = ": Skipped"


def reason_of(testcase):
    """The reason a test gives for skipping, from its output or ctest's record."""
    out = testcase.findtext("system-out") or ""
    lines = [line.rstrip() for line in out.splitlines()]
    # GoogleTest: "file.cpp:12: Skipped", the message on the lines after it, up to a blank
    # line or the "[  SKIPPED ]" line.
    for i, line in enumerate(lines):
        if line.endswith(GTEST_SKIP_MARK):
            message = []
            for following in lines[i + 1:]:
                if not following.strip() or following.startswith("[  SKIPPED ]"):
                    break
                message.append(following.strip())
            return " ".join(message) or "(no message)"
    # A script that ends with the skip code prints its reason last.
    for line in reversed(lines):
        if line.strip() and not line.startswith("[  SKIPPED ]"):
            return line.strip()
    skipped = testcase.find("skipped")
    if skipped is not None and skipped.get("message"):
        return skipped.get("message")
    return "(no reason given)"


def skipped_in(label, path):
    """(name, label, reason) of every test of one pass that did not run."""
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as error:
        return [("<all tests>", label, f"no results in {path}: {error}")]
    found = []
    for testcase in root.iter("testcase"):
        if testcase.get("status") == "notrun" or testcase.find("skipped") is not None:
            found.append((testcase.get("name", "?"), label, reason_of(testcase)))
    return found


def main(arguments):
    skipped = []
    for argument in arguments:
        label, _, path = argument.partition("=")
        skipped += skipped_in(label, path)
    print(f"Skipped tests: {len(skipped)}")
    for name, label, reason in skipped:
        print(f"  {name} ({label}): {reason}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
