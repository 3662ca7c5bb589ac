#!/usr/bin/env python3
"""Grows the story list and the daily list with puzzles made by `maker generate`, and keeps them clean.

A listed puzzle must keep the record rules, spell each answer one way only from its syllables, hold
no clue whose text contains another of its answers (with or without a leading ال), and share no
answer (leading ال and spaces dropped; the tutorial excepted) and no clue text with any other listed
puzzle.

Each run of the tool builds one puzzle from a copy of the bank that holds only the pairs whose
clue text and answer no listed puzzle uses yet; a puzzle is kept only when the tool reports no
ambiguity and it passes the checks above. Story puzzles are appended to data/puzzles.txt as the
tool prints them; daily puzzles get the ids id_1, id_2, ... and go to maker/daily_puzzles.txt.

With --mend, a listed clue that breaks a check, or whose pair is no longer in the bank, is first
replaced in place by an unused bank pair cut into as many syllables, so that every record keeps
its id, its six clues and its syllable total.

Then the daily files puzz_N.txt and stats_dpz.txt are written into daily/ with `maker export`,
only for the files that are missing or no longer decode to their record.

    python3 scripts/content/make_lists.py [--mend] --story 421 --daily 180 [--maker build/dev/maker]
"""
import argparse
import base64
import json
import os
import random
import re
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BANK = os.path.join(ROOT, "banks", "clues_raw.tsv")
WHITELIST = os.path.join(ROOT, "banks", "whitelist.tsv")
STORY = os.path.join(ROOT, "data", "puzzles.txt")
DAILY = os.path.join(ROOT, "maker", "daily_puzzles.txt")
DAILY_DIR = os.path.join(ROOT, "daily")
TUTORIAL = "id_tut1"

# Piece lengths an answer of n letters may be cut into, by number of syllables.
def _orders(*lengths):
    from itertools import permutations
    return sorted(set(permutations(lengths)))


DIVISIONS = {
    3: {2: [(1, 2), (2, 1)]},
    4: {2: [(2, 2)], 3: [(1, 1, 2), (1, 2, 1), (2, 1, 1)], 4: [(1, 1, 1, 1)]},
    5: {2: [(2, 3), (3, 2)], 3: [(1, 2, 2), (2, 1, 2), (2, 2, 1)], 4: _orders(1, 1, 1, 2)},
    6: {2: [(3, 3)], 3: [(2, 2, 2)] + _orders(1, 2, 3), 4: _orders(1, 1, 2, 2)},
    7: {3: _orders(2, 2, 3), 4: _orders(1, 2, 2, 2)},
    8: {3: _orders(2, 3, 3), 4: [(2, 2, 2, 2)] + _orders(1, 2, 2, 3)},
    9: {3: [(3, 3, 3)], 4: _orders(1, 2, 3, 3)},
    10: {4: _orders(2, 2, 3, 3)},
    11: {4: _orders(2, 3, 3, 3)},
    12: {4: [(3, 3, 3, 3)]},
}


# ---- reading and writing the lists -------------------------------------------------------------

def split_blocks(text):
    """The records of a list file as the text blocks the tool printed."""
    starts = [m.start() for m in re.finditer(r'^\t?\{\n  "puzzleId"', text, flags=re.M)]
    return [text[a:b] for a, b in zip(starts, starts[1:] + [len(text)])]


def read_list(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [json.loads(b.strip().rstrip(",")) for b in split_blocks(f.read())]


def _flat(v):
    if isinstance(v, list):
        return "[" + ", ".join(_flat(x) for x in v) + "]"
    if isinstance(v, dict):
        return "{" + ", ".join(json.dumps(k, ensure_ascii=False) + ": " + _flat(x) for k, x in v.items()) + "}"
    return json.dumps(v, ensure_ascii=False)


def _emit(v, indent, col, trail, out, step=2, width=80):
    f = _flat(v)
    if not isinstance(v, (list, dict)) or not v or col + len(f) + trail <= width:
        out.append(f)
        return
    pad = " " * (indent + step)
    items = list(v.items()) if isinstance(v, dict) else [(None, x) for x in v]
    out.append("{\n" if isinstance(v, dict) else "[\n")
    for k, (key, x) in enumerate(items):
        last = k + 1 == len(items)
        out.append(pad)
        c = len(pad)
        if key is not None:
            ks = json.dumps(key, ensure_ascii=False) + ": "
            out.append(ks)
            c += len(ks)
        _emit(x, indent + step, c, 0 if last else 1, out)
        if not last:
            out.append(",")
        out.append("\n")
    out.append(" " * indent + ("}" if isinstance(v, dict) else "]"))


def print_record(record):
    """The record as the tool prints it into a list: a tab, the pretty-printed literal and a comma."""
    ordered = {"puzzleId": record["puzzleId"],
               "clues": [{"text": c["text"], "answer": c["answer"], "syllables": c["syllables"]}
                         for c in record["clues"]]}
    out = []
    _emit(ordered, 0, 0, 1, out)
    return "\t" + "".join(out) + ",\n"


def write_list(path, records):
    text = "".join(print_record(r) for r in records)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def read_bank():
    pairs = []
    with open(BANK, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                clue, answer = line.rstrip("\n").split("\t")
                pairs.append((clue.strip(), answer.strip()))
    return pairs


# ---- the checks ----------------------------------------------------------------------------------

def joined(letters):
    return "".join(letters)


def bare(answer):
    """An answer compared across lists: without spaces and without a leading ال."""
    a = answer.replace(" ", "")
    return a[2:] if a.startswith("ال") and len(a) > 2 else a


def cuts(letters, ok=lambda piece: True):
    """Every cut of the letters into 1 to 4 pieces of 1 to 3 letters, each piece passing ok."""
    result = []

    def go(pos, pieces):
        if pos == len(letters):
            result.append(list(pieces))
            return
        if len(pieces) == 4:
            return
        for size in (1, 2, 3):
            if pos + size <= len(letters):
                p = tuple(letters[pos:pos + size])
                if ok(p):
                    pieces.append(p)
                    go(pos + size, pieces)
                    pieces.pop()

    go(0, [])
    return result


def ambiguous(record):
    """The clues whose letters the record's syllables spell in no way or in more than one way."""
    pool = {tuple(x for x in s if x != " ") for c in record["clues"] for s in c["syllables"]}
    bad = []
    for i, c in enumerate(record["clues"]):
        letters = [x for x in c["answer"] if x != " "]
        n = sum(1 for cut in cuts(letters) if all(p in pool for p in cut))
        if n != 1:
            bad.append(i)
    return bad


def record_fault(record):
    clues = record["clues"]
    if len(clues) != 6:
        return "six clues"
    if sum(len(c["syllables"]) for c in clues) not in (16, 20):
        return "16 or 20 syllables"
    for c in clues:
        if not 2 <= len(c["syllables"]) <= 4 or [x for s in c["syllables"] for x in s] != c["answer"]:
            return "syllables of " + c["text"]
    if len({json.dumps(c["syllables"]) for c in clues}) != 6:
        return "equal syllable lists"
    return None


def answer_forms(answer):
    """The texts a clue must not hold for this answer: the answer, and the answer without ال."""
    forms = {answer}
    if answer.startswith("ال") and len(answer.replace(" ", "")) - 2 >= 3:
        forms.add(answer[2:])
    return forms


def giveaways(record):
    """Pairs (i, j): the text of clue i contains the answer of clue j."""
    clues = record["clues"]
    return [(i, j) for i, c in enumerate(clues) for j, d in enumerate(clues)
            if i != j and any(f in c["text"] for f in answer_forms(joined(d["answer"])))]


class Used:
    """The bare answers and clue texts the listed records use."""

    def __init__(self):
        self.answers = set()
        self.texts = set()

    def clash(self, record, skip=None):
        """Clue positions whose answer or text is taken, or repeats inside the record."""
        seen_a, seen_t, bad = set(), set(), []
        for i, c in enumerate(record["clues"]):
            if i == skip:
                continue
            a, t = bare(joined(c["answer"])), c["text"].strip()
            if a in self.answers or a in seen_a or t in self.texts or t in seen_t:
                bad.append(i)
            seen_a.add(a)
            seen_t.add(t)
        return bad

    def add_texts(self, record):
        """The tutorial: its answers may return in the lists, its clue texts may not."""
        self.texts.update(c["text"].strip() for c in record["clues"])

    def add(self, record):
        for c in record["clues"]:
            self.answers.add(bare(joined(c["answer"])))
            self.texts.add(c["text"].strip())


def faults(record, used, bank_pairs):
    """Clue positions that break a check, for a record about to be added to `used`."""
    bad = set(used.clash(record))
    bad |= {i for i, c in enumerate(record["clues"]) if (c["text"].strip(), joined(c["answer"])) not in bank_pairs}
    bad |= {i for i, _ in giveaways(record)}
    bad |= set(ambiguous(record))
    return sorted(bad)


# ---- mending the lists in place ------------------------------------------------------------------

def letters_of(answer):
    return [" " if ch == " " else ch for ch in answer]


def divide(letters, k, rng):
    """A random cut of the answer into k syllables as the tool makes them, or None."""
    if " " in letters:
        options = [c for c in cuts_with_spaces(letters) if len(c) == k]
        if not options:
            return None
        return [list(p) for p in rng.choice(options)]
    rows = DIVISIONS.get(len(letters), {}).get(k)
    if not rows:
        return None
    out, pos = [], 0
    for n in rng.choice(rows):
        out.append(letters[pos:pos + n])
        pos += n
    return out


def cuts_with_spaces(letters):
    """Cuts of an answer with spaces: no piece is a lone space or holds one inside three letters."""

    def ok(piece):
        if piece == (" ",):
            return False
        return not (len(piece) >= 3 and " " in piece[1:-1])

    return cuts(letters, ok)


def mend(records, used, bank, bank_pairs, rng, log):
    """Replaces, in place, each clue of each record that breaks a check; records in list order.
    A stand-in is a pair that no record of the lists uses, so that no later record loses its own."""
    replaced = 0
    listed = Used()
    for r in records:
        if r["puzzleId"] != TUTORIAL:
            listed.add(r)
    for r in records:
        if r["puzzleId"] == TUTORIAL:
            used.add_texts(r)
            continue
        for _ in range(12):
            bad = faults(r, used, bank_pairs)
            if not bad:
                break
            i = bad[0]
            old = r["clues"][i]
            k = len(old["syllables"])
            others = [c for j, c in enumerate(r["clues"]) if j != i]
            taken_a = used.answers | listed.answers | {bare(joined(c["answer"])) for c in others}
            taken_t = used.texts | listed.texts | {c["text"].strip() for c in others}
            order = list(bank)
            rng.shuffle(order)
            for clue, answer in order:
                if bare(answer) in taken_a or clue in taken_t:
                    continue
                syl = divide(letters_of(answer), k, rng)
                if syl is None:
                    continue
                trial = dict(r, clues=list(r["clues"]))
                trial["clues"][i] = {"text": clue, "answer": letters_of(answer), "syllables": syl}
                if record_fault(trial) or ambiguous(trial) or giveaways(trial):
                    continue
                r["clues"] = trial["clues"]
                listed.add(trial)
                log.append("%s: %s -> %s" % (r["puzzleId"], old["text"], clue))
                replaced += 1
                break
            else:
                sys.exit("%s: no bank pair can stand in for %s" % (r["puzzleId"], old["text"]))
        else:
            sys.exit("%s: cannot be mended" % r["puzzleId"])
        used.add(r)
    return replaced


# ---- growing the lists with the tool -------------------------------------------------------------

def free_bank(bank, used, path):
    """A bank file of the pairs whose clue text and bare answer no listed record uses."""
    with open(path, "w", encoding="utf-8") as f:
        for clue, answer in bank:
            if bare(answer) not in used.answers and clue not in used.texts:
                f.write(clue + "\t" + answer + "\n")


def generate(maker, seed, bank_path, story_path):
    """One run; the printed record, or None and the reason."""
    run = subprocess.run([maker, "generate", "--seed", str(seed), "--bank", bank_path, "--whitelist", WHITELIST,
                          "--story", story_path, "--daily", DAILY], capture_output=True, text=True)
    out = run.stdout
    start = out.find("-----\n")
    end = out.find("\n==============================================", start)
    if start < 0 or end < 0:
        reason = run.stderr.strip().splitlines()[-1] if run.stderr.strip() else "exit %d" % run.returncode
        return None, reason
    if "check error " in out[end:]:
        return None, "ambiguous"
    block = out[start + len("-----\n"):end].strip("\n")
    return json.loads(block.strip().rstrip(",")), None


def grow(args, story, daily, used, bank, bank_pairs):
    seed, misses = args.seed, 0
    with tempfile.TemporaryDirectory() as tmp:
        bank_path = os.path.join(tmp, "bank.tsv")
        for records, wanted, is_daily in ((story, args.story, False), (daily, args.daily, True)):
            while len(records) < wanted:
                free_bank(bank, used, bank_path)
                record, why = generate(args.maker, seed, bank_path, STORY)
                seed += 1
                if record is None or faults(record, used, bank_pairs):
                    misses += 1
                    if record is None and why != "ambiguous":
                        print("seed %d: %s" % (seed - 1, why), file=sys.stderr)
                    if misses > 3000:
                        sys.exit("too many failed runs; the bank may be used up")
                    continue
                if is_daily:
                    record["puzzleId"] = "id_%d" % (len(records) + 1)
                records.append(record)
                used.add(record)
                write_list(DAILY if is_daily else STORY, records)
    return misses


# ---- daily files ---------------------------------------------------------------------------------

def decode_file(path):
    """The record a daily file holds, or None when it is missing or does not decode."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read().strip()
        raw = base64.urlsafe_b64decode(text + "=" * (-len(text) % 4)).decode("ascii")
        return json.loads(bytes.fromhex(raw[1:-1]).decode("utf-8"))
    except (OSError, ValueError, UnicodeDecodeError):
        return None


def export_daily(maker, daily):
    os.makedirs(DAILY_DIR, exist_ok=True)
    written = 0
    for i, record in enumerate(daily, 1):
        if decode_file(os.path.join(DAILY_DIR, "puzz_%d.txt" % i)) == record:
            continue
        subprocess.run([maker, "export", str(i), "--docs", DAILY_DIR, "--bank", BANK, "--whitelist", WHITELIST,
                        "--story", STORY, "--daily", DAILY], check=True, capture_output=True)
        written += 1
    stats = os.path.join(DAILY_DIR, "stats_dpz.txt")
    text = json.dumps({"num": len(daily), "update": 7})
    if not os.path.exists(stats) or open(stats, encoding="utf-8").read() != text:
        with open(stats, "w", encoding="utf-8") as f:
            f.write(text)
    return written


def write_older_copies(story, limit=200):
    """The two older copies of the story list beside the bank: its first records, the second one
    under its short id; the copies differ by one byte."""
    blocks = [print_record(r) for r in story[:limit]]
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
    ap.add_argument("--mend", action="store_true", help="replace listed clues that break a check")
    ap.add_argument("--export-only", action="store_true")
    args = ap.parse_args()

    story, daily = read_list(STORY), read_list(DAILY)
    if not args.export_only:
        bank = read_bank()
        bank_pairs = set(bank)
        used = Used()
        if args.mend:
            log = []
            rng = random.Random(args.seed)
            n = mend(story + daily, used, bank, bank_pairs, rng, log)
            print("\n".join(log))
            print("clues replaced in place: %d" % n)
            write_list(STORY, story)
            write_list(DAILY, daily)
        else:
            for r in story + daily:
                if r["puzzleId"] == TUTORIAL:
                    used.add_texts(r)
                else:
                    if faults(r, used, bank_pairs):
                        sys.exit("%s breaks a check; run with --mend" % r["puzzleId"])
                    used.add(r)
        misses = grow(args, story, daily, used, bank, bank_pairs)
        print("story %d, daily %d, runs refused %d" % (len(story), len(daily), misses))
        write_older_copies(story)

    print("daily files written: %d of %d in %s" % (export_daily(args.maker, daily), len(daily),
                                                     os.path.relpath(DAILY_DIR, ROOT)))


if __name__ == "__main__":
    main()
