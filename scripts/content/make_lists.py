#!/usr/bin/env python3
"""Grows the story list and the daily list with puzzles made by `maker generate`, and keeps them clean.

A listed puzzle must keep the record rules, spell each answer one way only from its syllables, hold
no clue whose text contains another of its answers (with or without a leading ال), and share no
answer (leading ال and spaces dropped; the tutorial excepted) and no clue text with any other listed
puzzle. Beyond that: no clue holds the root of its own answer or of another answer of its puzzle
(a light stemmer; banks/root_exceptions.tsv lists the accepted pairs), no cut ends a tile on a
word's first ا before its ل, no puzzle asks two surahs by number, and no two listed clues ask one
fact from both ends (each naming the other's answer).

Each run of the tool builds one puzzle from a copy of the bank that holds only the pairs whose
clue text and answer no listed puzzle uses yet; a puzzle is kept only when the tool reports no
ambiguity and it passes the checks above. Story puzzles are appended to data/puzzles.txt as the
tool prints them; daily puzzles get the ids id_1, id_2, ... and go to maker/daily_puzzles.txt.

With --mend, a listed clue whose cut splits ال is first cut again into as many syllables; then a
listed clue that breaks a check, or whose pair is no longer in the bank, is replaced in place by an unused bank pair cut into as many syllables, so that every record keeps
its id, its six clues and its syllable total.

Then the daily files puzz_N.txt and stats_dpz.txt are written into daily/ with `maker export`,
only for the files that are missing or no longer decode to their record.

    python3 scripts/content/make_lists.py [--mend] --story 421 --daily 180 [--maker build/dev/maker]
"""
import argparse
import base64
import functools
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
EXCEPTIONS = os.path.join(ROOT, "banks", "root_exceptions.tsv")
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


# ---- content rules -------------------------------------------------------------------------------

_LETTERS = re.compile(r"[\u0621-\u064A]+")
_MARKS = re.compile(r"[\u064B-\u0652\u0640]")
_FOLD = str.maketrans({"أ": "ا", "إ": "ا", "آ": "ا", "ٱ": "ا", "ى": "ي", "ؤ": "و", "ئ": "ي"})
_LEAD = ("و", "ف")
_ARTICLES = ("بال", "كال", "فال", "وال", "لل", "ال")
_CLITICS = ("ب", "ل", "ك")
_SUFFIXES = ("يات", "يون", "يين", "ات", "ون", "ين", "ان", "ية", "ها", "هم", "هن", "كم", "نا", "تم", "ة", "ه", "ي")
_PATTERN_HEADS = ("است", "مست", "ست", "م", "ت", "ي", "ن", "ا")
_LONG = ("ا", "و", "ي")


def fold(text):
    return _MARKS.sub("", text).translate(_FOLD)


def words(text):
    return _LETTERS.findall(fold(text))


@functools.cache  # the same words come back in every pair and every trial of a mend; read only
def stems(word):
    """The 3- and 4-letter stems a word may come from: affixes and a pattern's added letters off."""
    first = {word}
    for w in list(first):
        if w[:1] in _LEAD and len(w) > 3:
            first.add(w[1:])
    for w in list(first):
        for a in _ARTICLES + _CLITICS:
            if w.startswith(a) and len(w) - len(a) >= 3:
                first.add(w[len(a):])
    for w in list(first):
        for s in _SUFFIXES:
            if w.endswith(s) and len(w) - len(s) >= 3:
                first.add(w[:-len(s)])
    # Pattern letters come off one at a time; each stem keeps how many came off to reach it.
    out = {}
    todo = [(w, 0) for w in first]
    while todo:
        w, n = todo.pop()
        if out.get(w, 9) <= n:
            continue
        out[w] = n
        if len(w) <= 3 or n == 2:
            continue
        for h in _PATTERN_HEADS:
            if w.startswith(h) and len(w) - len(h) >= 3:
                todo.append((w[len(h):], n + 1))
        for i in range(1, len(w) - 1):
            if w[i] in _LONG:
                todo.append((w[:i] + w[i + 1:], n + 1))
        if w[-1] in "ةي":
            todo.append((w[:-1], n + 1))
    return {w: n for w, n in out.items() if 3 <= len(w) <= 4}


def _share(a, b):
    """Two stem maps meet in a stem that took at most two pattern letters off in all."""
    return any(w in b and a[w] + b[w] <= 2 for w in a)


# Particles and the name-parts of a kunya or a lineage, which share no root with anything.
_PARTICLES = {fold(w) for w in ("على", "إلى", "عن", "في", "من", "ما", "أبو", "أبي", "ابن", "بن", "أم", "ذو", "ذات", "عبد")}


def root_hits(text, answer):
    """The clue words that share a stem with a word of the answer."""
    targets = [stems(w) for w in words(answer) if len(w) >= 3 and w not in _PARTICLES]
    return [w for w in words(text) if w not in _PARTICLES and any(_share(stems(w), t) for t in targets)]


def read_exceptions(path):
    """Accepted (clue, answer) pairs of the root rule; each line: clue, answer, reason."""
    keep = set()
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f):
                parts = line.rstrip("\n").split("\t")
                if n == 0 and parts[0] == "clue":
                    continue
                if len(parts) != 3 or not all(p.strip() for p in parts):
                    sys.exit("%s: line %d needs clue, answer and reason" % (path, n + 1))
                keep.add((parts[0].strip(), parts[1].strip()))
    return keep


# A clue that asks for the plural or the singular of a word it names holds that word's root by its
# nature; the rule does not apply to its own answer.
_FORM_CLUES = ("جمع ", "مفرد ")


def root_faults(record, exceptions):
    """(i, j): clue i shares a stem with answer j of its record (i == j: its own answer)."""
    clues = record["clues"]
    out = []
    for i, c in enumerate(clues):
        text = c["text"].strip()
        for j, d in enumerate(clues):
            answer = joined(d["answer"])
            if (text, answer) in exceptions or (i == j and text.startswith(_FORM_CLUES)):
                continue
            if root_hits(text, answer):
                out.append((i, j))
    return out


def splits_article(syllables):
    """True when a cut ends a tile on a word's first ا and starts the next with its ل."""
    flat, ends, pos = [], set(), 0
    for s in syllables:
        flat += s
        pos += len(s)
        ends.add(pos)
    return any(flat[k] == "ا" and flat[k + 1:k + 2] == ["ل"] and (k == 0 or flat[k - 1] == " ") and k + 1 in ends
               for k in range(len(flat) - 1))


SURAH_NUMBER = "السورة رقم"


def surah_repeats(record):
    """Positions after the first of the clues that ask a surah by its number."""
    hits = [i for i, c in enumerate(record["clues"]) if SURAH_NUMBER in c["text"]]
    return hits[1:]


class Names:
    """Listed clues, indexed so that a text finds the answers it names quickly."""

    def __init__(self):
        self.texts, self.forms, self.by_head = [], [], {}

    def add(self, text, answer):
        k = len(self.texts)
        self.texts.append(text)
        self.forms.append(answer_forms(answer))
        for f in self.forms[k]:
            self.by_head.setdefault(f[:3], []).append(k)
        return k

    def named_in(self, text):
        """Positions of the clues whose answer the text holds."""
        found = set()
        for p in range(len(text) - 2):
            for k in self.by_head.get(text[p:p + 3], ()):
                if any(text.startswith(f, p) for f in self.forms[k]):
                    found.add(k)
        return found

    def both_ends(self, text, answer, skip=()):
        """Listed clues that the pair (text, answer) asks from the other end."""
        forms = answer_forms(answer)
        return sorted(k for k in self.named_in(text)
                      if k not in skip and any(f in self.texts[k] for f in forms))


def both_ends(clues):
    """Pairs (a, b) of clues, given as (text, answer) pairs, where each names the other's answer."""
    names = Names()
    for text, answer in clues:
        names.add(text, answer)
    return sorted((i, j) for i, (text, answer) in enumerate(clues)
                  for j in names.both_ends(text, answer) if i < j)


class Used:
    """The bare answers and clue texts the listed records use."""

    def __init__(self):
        self.answers = set()
        self.texts = set()
        self.names = Names()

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
        for c in record["clues"]:
            self.names.add(c["text"].strip(), joined(c["answer"]))

    def add(self, record):
        for c in record["clues"]:
            self.answers.add(bare(joined(c["answer"])))
            self.texts.add(c["text"].strip())
            self.names.add(c["text"].strip(), joined(c["answer"]))


def rule_faults(record, exceptions):
    """Clue positions that break a rule inside the record."""
    bad = {i for i, _ in giveaways(record)}
    bad |= set(ambiguous(record))
    bad |= {i for i, _ in root_faults(record, exceptions)}
    bad |= {i for i, c in enumerate(record["clues"]) if splits_article(c["syllables"])}
    bad |= set(surah_repeats(record))
    return bad


def faults(record, used, bank_pairs, exceptions):
    """Clue positions that break a check, for a record about to be added to `used`."""
    bad = set(used.clash(record))
    bad |= {i for i, c in enumerate(record["clues"]) if (c["text"].strip(), joined(c["answer"])) not in bank_pairs}
    bad |= {i for i, c in enumerate(record["clues"]) if used.names.both_ends(c["text"].strip(), joined(c["answer"]))}
    bad |= rule_faults(record, exceptions)
    return sorted(bad)


# ---- mending the lists in place ------------------------------------------------------------------

def letters_of(answer):
    return [" " if ch == " " else ch for ch in answer]


def table_cuts(letters, k):
    """Every cut of the answer into k syllables that the tool may make and that keeps ال whole."""
    if " " in letters:
        options = [[list(p) for p in c] for c in cuts_with_spaces(letters) if len(c) == k]
    else:
        options = []
        for row in DIVISIONS.get(len(letters), {}).get(k, []):
            out, pos = [], 0
            for n in row:
                out.append(letters[pos:pos + n])
                pos += n
            options.append(out)
    return [c for c in options if not splits_article(c)]


def divide(letters, k, rng):
    """A random cut of the answer into k syllables as the tool makes them, or None."""
    options = table_cuts(letters, k)
    return rng.choice(options) if options else None


def cuts_with_spaces(letters):
    """Cuts of an answer with spaces: no piece is a lone space or holds one inside three letters."""

    def ok(piece):
        if piece == (" ",):
            return False
        return not (len(piece) >= 3 and " " in piece[1:-1])

    return cuts(letters, ok)


def recut(record, exceptions, log):
    """Cuts again, into as many syllables, each clue whose cut splits ال; the first cut of the table
    that keeps the record valid and unambiguous. Returns the number of clues cut again."""
    done = 0
    for i, c in enumerate(record["clues"]):
        if not splits_article(c["syllables"]):
            continue
        for option in table_cuts(c["answer"], len(c["syllables"])):
            trial = dict(record, clues=list(record["clues"]))
            trial["clues"][i] = dict(c, syllables=option)
            if not record_fault(trial) and not ambiguous(trial):
                record["clues"] = trial["clues"]
                log.append("%s: %s cut again %s -> %s" % (record["puzzleId"], c["text"],
                                                            "|".join(map(joined, c["syllables"])),
                                                            "|".join(map(joined, option))))
                done += 1
                break
    return done


def mend(records, used, bank, bank_pairs, exceptions, rng, log, select=None):
    """Replaces, in place, each clue of each record that breaks a check; records in list order.
    A clue whose only fault is a cut that splits ال is first cut again. A stand-in is a pair that
    no record of the lists uses, so that no later record loses its own, that asks no fact of a
    listed clue from the other end and no surah by its number. `select` (record, positions) narrows the faults mended."""
    replaced = recut_n = 0
    listed = Used()
    slot = {}
    for r in records:
        if r["puzzleId"] == TUTORIAL:
            listed.add_texts(r)
        else:
            listed.add(r)
        for i in range(len(r["clues"])):
            slot[(r["puzzleId"], i)] = len(slot)
    dropped = set()
    for r in records:
        if r["puzzleId"] == TUTORIAL:
            used.add_texts(r)
            continue
        for _ in range(12):
            recut_n += recut(r, exceptions, log)  # a stand-in may free a cut that keeps ال whole
            bad = faults(r, used, bank_pairs, exceptions)
            if select:
                bad = select(r, bad)
            if not bad:
                break
            i = bad[0]
            old = r["clues"][i]
            k = len(old["syllables"])
            others = [c for j, c in enumerate(r["clues"]) if j != i]
            taken_a = used.answers | listed.answers | {bare(joined(c["answer"])) for c in others}
            taken_t = used.texts | listed.texts | {c["text"].strip() for c in others}
            dropped.add(slot[(r["puzzleId"], i)])
            # A stand-in brings no fault of its own and none to its neighbours beyond theirs.
            before = rule_faults(r, exceptions) - {i}
            order = list(bank)
            rng.shuffle(order)
            for clue, answer in order:
                if bare(answer) in taken_a or clue in taken_t or SURAH_NUMBER in clue:
                    continue
                if listed.names.both_ends(clue, answer, skip=dropped):
                    continue
                syl = divide(letters_of(answer), k, rng)
                if syl is None:
                    continue
                trial = dict(r, clues=list(r["clues"]))
                trial["clues"][i] = {"text": clue, "answer": letters_of(answer), "syllables": syl}
                if record_fault(trial) or not rule_faults(trial, exceptions) <= before:
                    continue
                r["clues"] = trial["clues"]
                slot[(r["puzzleId"], i)] = listed.names.add(clue, answer)
                listed.answers.add(bare(answer))
                listed.texts.add(clue)
                log.append("%s: %s = %s -> %s = %s" % (r["puzzleId"], old["text"], joined(old["answer"]), clue, answer))
                replaced += 1
                break
            else:
                sys.exit("%s: no bank pair can stand in for %s" % (r["puzzleId"], old["text"]))
        else:
            sys.exit("%s: cannot be mended" % r["puzzleId"])
        used.add(r)
    return replaced, recut_n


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
                if record is None or faults(record, used, bank_pairs, args.exceptions):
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
    args.exceptions = read_exceptions(EXCEPTIONS)

    story, daily = read_list(STORY), read_list(DAILY)
    if not args.export_only:
        bank = read_bank()
        bank_pairs = set(bank)
        used = Used()
        if args.mend:
            log = []
            rng = random.Random(args.seed)
            n, cut = mend(story + daily, used, bank, bank_pairs, args.exceptions, rng, log)
            print("\n".join(log))
            print("clues cut again: %d, replaced in place: %d" % (cut, n))
            write_list(STORY, story)
            write_list(DAILY, daily)
        else:
            for r in story + daily:
                if r["puzzleId"] == TUTORIAL:
                    used.add_texts(r)
                else:
                    if faults(r, used, bank_pairs, args.exceptions):
                        sys.exit("%s breaks a check; run with --mend" % r["puzzleId"])
                    used.add(r)
        misses = grow(args, story, daily, used, bank, bank_pairs)
        print("story %d, daily %d, runs refused %d" % (len(story), len(daily), misses))
        write_older_copies(story)

    print("daily files written: %d of %d in %s" % (export_daily(args.maker, daily), len(daily),
                                                     os.path.relpath(DAILY_DIR, ROOT)))


if __name__ == "__main__":
    main()
