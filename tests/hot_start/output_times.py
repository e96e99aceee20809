"""The record times of every output file of a case directory, for the tests of
continued runs.

  output_times.py DIR
      one line NAME=t1,t2,... per record series, in the order the file holds them:
      every dataset of the PRYL files (NAME "file:path"), every QEL dataset file
      ("TS" blocks), every observation-cell file and save-point file (first column of
      each record; save points of a few points, one line a record) and the Tecplot
      history file (its zones), as output_records.py reads them; a series without a
      record is left out, and so are the hot-start files.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from output_records import records  # noqa: E402


def main():
    times = {}
    for series, time, _ in records(sys.argv[1]):
        times.setdefault(series, []).append(repr(round(time, 6)))
    print("\n".join("%s=%s" % (s, ",".join(t)) for s, t in times.items()))


main()
