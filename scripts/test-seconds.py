#!/usr/bin/env python3
"""Writes the seconds of each test from GoogleTest XML reports (--gtest_output=xml:FILE), one
"Suite.Test seconds" line each, sorted by name, for the shards' weights (tests/app/test-seconds.txt,
tests/slicer/endtoend/test-seconds.txt).

The first test of a report of shards that share a started program (--shared) also carries that
start: its time is taken less --start seconds. With --keep, the tests of that file that the reports
do not hold keep its seconds (a group of shards measured again alone).

    scripts/test-seconds.py --start 20 --shared window-*.xml --own starts-*.xml unit-*.xml \
        > tests/app/test-seconds.txt
    scripts/test-seconds.py --start 3 --keep tests/app/test-seconds.txt --shared window-*.xml \
        > seconds.txt && mv seconds.txt tests/app/test-seconds.txt
    scripts/test-seconds.py --executable tarn_slicer_endtoend_tests --own endtoend-*.xml \
        > tests/slicer/endtoend/test-seconds.txt"""
import argparse
import sys
import textwrap
import xml.etree.ElementTree as ElementTree

HEADER = ("The seconds of each test of {executable} under the sanitizers, two shards at a time on two "
          "cores{start}. The shards weigh their tests by them, so that the shards of a group take about "
          "as long as each other (tests/support/SuiteSharding.h); a test missing here weighs as much as "
          "a middling one. Written by scripts/test-seconds.py.")


def kept_seconds(path):
    """The seconds of the tests of an earlier file."""
    seconds = {}
    with open(path) as lines:
        for line in lines:
            fields = line.split()
            if len(fields) >= 2 and not fields[0].startswith("#"):
                seconds[fields[0]] = float(fields[1])
    return seconds


def tests_of(report):
    """The report's tests that ran, each as (name, seconds), in the order they ran."""
    root = ElementTree.parse(report).getroot()
    ran = []
    for suite in root.iter("testsuite"):
        for case in suite.iter("testcase"):
            if case.get("status") == "notrun" or case.get("result") in ("suppressed", "skipped"):
                continue
            ran.append((case.get("timestamp", ""), suite.get("name") + "." + case.get("name"), float(case.get("time", "0"))))
    ran.sort(key=lambda test: test[0])
    return [(name, time) for _, name, time in ran]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--start", type=float, default=0.0, help="seconds of the shared program's start")
    parser.add_argument("--shared", nargs="*", default=[], help="reports of shards that share a started program")
    parser.add_argument("--own", nargs="*", default=[], help="reports of the other shards")
    parser.add_argument("--keep", help="an earlier file whose tests the reports lack keep its seconds")
    parser.add_argument("--executable", default="tarn_app_tests", help="the test executable, for the header")
    arguments = parser.parse_args()
    seconds = kept_seconds(arguments.keep) if arguments.keep else {}
    for shared, reports in ((True, arguments.shared), (False, arguments.own)):
        for report in reports:
            for index, (name, time) in enumerate(tests_of(report)):
                if shared and index == 0:
                    time = max(time - arguments.start, 0.1)
                seconds[name] = time
    start = ", the shared program's start left out" if arguments.shared else ""
    header = HEADER.format(executable=arguments.executable, start=start)
    sys.stdout.write(textwrap.fill(header, width=99, initial_indent="# ", subsequent_indent="# ") + "\n")
    for name in sorted(seconds):
        sys.stdout.write("%s %.1f\n" % (name, seconds[name]))


if __name__ == "__main__":
    main()
