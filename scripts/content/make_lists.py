#!/usr/bin/env python3
"""Grows the story list and the daily list with puzzles made by `maker generate`.

Each run of the tool builds one puzzle from the clues no listed puzzle uses yet; a puzzle is kept
only when its ambiguity report is empty. Story puzzles are appended to data/puzzles.txt as the
tool prints them; daily puzzles get the ids id_1, id_2, ... and go to maker/daily_puzzles.txt.
Then the daily files puzz_N.txt and stats_dpz.txt are written into daily/ with `maker export`.

    python3 scripts/content/make_lists.py --story 300 --daily 120 [--maker build/dev/maker]
"""
import argparse
import json
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
STORY = os.path.join(ROOT, "data", "puzzles.txt")
DAILY = os.path.join(ROOT, "maker", "daily_puzzles.txt")
DAILY_DIR = os.path.join(ROOT, "daily")


def count_records(path):
    if not os.path.exists(path):
        return 0
    with open(path, encoding="utf-8") as f:
        return len(re.findall(r'^  "puzzleId": ', f.read(), flags=re.M))


def data_paths():
    return ["--bank", os.path.join(ROOT, "banks", "clues_raw.tsv"),
            "--whitelist", os.path.join(ROOT, "banks", "whitelist.tsv"), "--story", STORY, "--daily", DAILY]


def generate(maker, seed):
    """One run; the printed record block, or None when the run stopped or the puzzle is ambiguous."""
    run = subprocess.run([maker, "generate", "--seed", str(seed)] + data_paths(), capture_output=True, text=True)
    if run.returncode != 0:
        reason = run.stderr.strip().splitlines()[-1] if run.stderr.strip() else "exit %d" % run.returncode
        return None, reason
    out = run.stdout
    start = out.find("-----\n")
    end = out.find("\n==============================================", start)
    if start < 0 or end < 0:
        return None, "no record in the output"
    if "check error " in out[end:]:
        return None, "ambiguous"
    block = out[start + len("-----\n"):end].strip("\n")
    return block, None


def append(path, block):
    with open(path, "a", encoding="utf-8") as f:
        f.write(block.rstrip() + "\n")


def split_blocks(text):
    """The records of a list file as the text blocks the tool printed."""
    starts = [m.start() for m in re.finditer(r'^\t?\{\n  "puzzleId"', text, flags=re.M)]
    return [text[a:b] for a, b in zip(starts, starts[1:] + [len(text)])]


def write_older_copies(limit=200):
    """The two older copies of the story list beside the bank: its first records, the second one
    under its short id; the copies differ by one byte."""
    with open(STORY, encoding="utf-8") as f:
        blocks = split_blocks(f.read())[:limit]
    if len(blocks) >= 2:
        blocks[1] = re.sub(r'"puzzleId": "(?:[^"]*_)?(\d+)"', r'"puzzleId": "id_\1"', blocks[1], count=1)
    text = "".join(blocks)
    for name, tail in (("puzzles_before_spellchecking.txt", ""), ("puzzles_del.txt", "\n")):
        with open(os.path.join(ROOT, "banks", name), "w", encoding="utf-8") as f:
            f.write(text + tail)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--story", type=int, default=0, help="story puzzles wanted in all (tutorial included)")
    ap.add_argument("--daily", type=int, default=0, help="daily puzzles wanted in all")
    ap.add_argument("--maker", default=os.path.join(ROOT, "build", "dev", "maker"))
    ap.add_argument("--seed", type=int, default=1, help="first seed to try")
    ap.add_argument("--export-only", action="store_true")
    args = ap.parse_args()

    seed = args.seed
    misses = 0
    if not args.export_only:
        for path, wanted, daily in ((STORY, args.story, False), (DAILY, args.daily, True)):
            while count_records(path) < wanted:
                block, why = generate(args.maker, seed)
                seed += 1
                if block is None:
                    misses += 1
                    if why not in ("ambiguous",):
                        print("seed %d: %s" % (seed - 1, why), file=sys.stderr)
                    if misses > 2000:
                        sys.exit("too many failed runs; the bank may be used up")
                    continue
                if daily:
                    n = count_records(path) + 1
                    block = re.sub(r'"puzzleId": "[^"]*"', '"puzzleId": "id_%d"' % n, block, count=1)
                append(path, block)
        print("story %d, daily %d, runs refused %d" % (count_records(STORY), count_records(DAILY), misses))
        write_older_copies()

    n = count_records(DAILY)
    os.makedirs(DAILY_DIR, exist_ok=True)
    for i in range(1, n + 1):
        subprocess.run([args.maker, "export", str(i), "--docs", DAILY_DIR] + data_paths(), check=True,
                       capture_output=True)
    with open(os.path.join(DAILY_DIR, "stats_dpz.txt"), "w", encoding="utf-8") as f:
        json.dump({"num": n, "update": 7}, f)
    print("daily files: %d in %s" % (n, os.path.relpath(DAILY_DIR, ROOT)))


if __name__ == "__main__":
    main()
