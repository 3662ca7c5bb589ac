// The list reader against the plain way of reading it: each record cut out by its brackets, parsed
// into a JSON tree and read by recordFromJson. Both must agree on every record and every fault.
#include "core/model/puzzle_list.hpp"

#include <gtest/gtest.h>

#include <random>

#include "platform/base/files.hpp"

namespace {

using core::Decoded;
using core::PuzzleList;

// The reference reading, kept simple rather than fast. The first fault ends it and the records
// read so far are dropped. An empty text, or one of white space alone, gives an empty list.
Decoded<PuzzleList> treeParse(std::string_view text) {
  using D = Decoded<PuzzleList>;
  PuzzleList out;
  std::size_t i = 0, line = 1;
  const std::size_t n = text.size();
  // A byte order mark is skipped only at the very start and does not affect the line count.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  auto skipSpace = [&] {
    // Only the four white space characters of JSON count, so a form feed between records is a
    // fault.
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
      if (text[i] == '\n') ++line;
      ++i;
    }
  };
  auto at = [](std::size_t l) { return "line " + std::to_string(l) + ": "; };
  for (;;) {
    skipSpace();
    if (i == n) break;
    if (text[i] != '{') return D::fail(at(line) + "expected a record starting with {");
    // The scan below moves line forward over a record of several lines. Faults inside the record
    // are reported at its opening line, so that number is saved first.
    const std::size_t start = i, startLine = line;
    int depth = 0;
    bool inString = false, escaped = false, closed = false;
    for (; i < n; ++i) {
      char c = text[i];
      // Counted before the string check, so a raw newline inside a string still keeps the numbers
      // of later records right.
      if (c == '\n') ++line;
      if (inString) {
        // A character after a backslash never ends the string: \" stays inside it, while in \\"
        // the second backslash is used up and the quote closes.
        if (escaped) escaped = false;
        else if (c == '\\') escaped = true;
        else if (c == '"') inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        // Both kinds of bracket share one depth, so [}] counts as balanced here. The mismatch is
        // left to the JSON parser, which reports it as invalid JSON.
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) {
          // The break skips the loop's own increment, so this step is what puts the closing
          // bracket inside the cut and leaves i on the character after it.
          ++i;
          closed = true;
          break;
        }
      }
    }
    if (!closed) return D::fail(at(startLine) + "record is not closed");
    auto json = plat::parseJson(text.substr(start, i - start));
    if (!json) return D::fail(at(startLine) + "record is not valid JSON");
    auto rec = core::recordFromJson(*json);
    if (!rec) return D::fail(at(startLine) + rec.error);
    out.push_back(std::move(*rec.value));
    skipSpace();
    if (i == n || text[i] != ',') return D::fail(at(line) + "expected , after the record");
    ++i;
  }
  return D{std::move(out), {}};
}

// Same records, or the same fault in the same words.
void expectSame(std::string_view text, const std::string& label, bool sameWords = true) {
  auto got = core::parsePuzzleList(text);
  auto want = treeParse(text);
  // An assertion, since the code below reads a value from both sides once one of them has it. It
  // leaves only this helper, and the calling test goes on.
  ASSERT_EQ(got.value.has_value(), want.value.has_value())
      << label << "\n got: " << got.error << "\n want: " << want.error;
  if (got.value) {
    // Compared as a plain bool, so a mismatch prints the label and not two whole lists.
    EXPECT_TRUE(*got.value == *want.value) << label;
  } else {
    EXPECT_FALSE(got.error.empty()) << label;
    // Without sameWords both readers must still refuse the text, but each may give its own reason.
    if (sameWords) {
      EXPECT_EQ(got.error, want.error) << label;
    }
  }
}

const std::string kId = R"("puzzleId": "p1")";
const std::string kClue =
    R"({"text": "ضد حار", "answer": ["ب", "ا", "ر", "د"], "syllables": [["ب", "ا"], ["ر", "د"]]})";

// The clue under test comes first and a sound one follows, so a reader must also find its way past
// the altered part. The closing comma and newline let records be joined, one to a line.
std::string record(const std::string& clue, const std::string& id = kId) {
  return "{" + id + ", \"clues\": [" + clue + ", " + kClue + "]},\n";
}

// Replaces the first match only. The text in from must occur in kClue, or replace throws
// std::out_of_range. With "د"] the match is the end of the answer, not the last syllable, while
// ["ب", "ا"] matches only the first syllable because the answer goes on after those letters.
std::string clueWith(const std::string& from, const std::string& to) {
  std::string c = kClue;
  c.replace(c.find(from), from.size(), to);
  return c;
}

}  // namespace

TEST(PuzzleListReader, ShippedListsReadAsTheTreeReadsThem) {
  for (const char* rel : {"/data/puzzles.txt", "/maker/daily_puzzles.txt"}) {
    auto text = plat::Files::readFile(std::string(SC_SOURCE_DIR) + rel);
    ASSERT_TRUE(text) << rel;
    auto got = core::parsePuzzleList(*text);
    auto want = treeParse(*text);
    ASSERT_TRUE(got) << rel << ": " << got.error;
    ASSERT_TRUE(want) << rel << ": " << want.error;
    // Two readers that both returned an empty list would agree, so the size is checked as well.
    EXPECT_GT(got.value->size(), 100u) << rel;
    EXPECT_TRUE(*got.value == *want.value) << rel;
    // The printed form too, and with a fault after the last record the line number agrees.
    expectSame(core::printPuzzleList(*got.value) + "\n\n{\"puzzleId\": 1},", rel);
  }
}

TEST(PuzzleListReader, HostileRecordsMeetTheSameFate) {
  const std::string good = record(kClue);
  const std::string big(9u << 20, 'x');
  // sameWords defaults to true, so only the cases whose two reasons may differ have to spell it
  // out.
  struct Case {
    const char* label;
    std::string text;
    bool sameWords = true;
  } cases[] = {
      {"good", good + good},
      {"keys in another order",
       record(R"({"syllables": [["ب"]], "answer": ["ب"], "text": "ب"})", R"("clues": [], "puzzleId": "p")")},
      {"empty lists", record(R"({"text": "", "answer": [], "syllables": []})")},
      {"escapes", record(clueWith("\"ضد حار\"", R"("\u0628 \"\/\\\n")"))},
      {"escaped letter", record(clueWith("[\"ب\", \"ا\"]", R"(["\u0628", "\u0627"])"))},
      {"escaped key", record(clueWith("\"text\"", R"("\u0074ext")"))},
      {"bad escape", record(clueWith("\"ضد حار\"", R"("\x")"))},
      {"lone surrogate", record(clueWith("\"ضد حار\"", R"("\ud800")"))},
      {"duplicate id, last wins", record(kClue, R"("puzzleId": 3, "puzzleId": "p2")")},
      {"duplicate id, both text", record(kClue, R"("puzzleId": "p1", "puzzleId": "p2")")},
      {"duplicate clues", record(kClue, kId + ", \"clues\": [" + kClue + "]")},
      {"duplicate syllables", record(clueWith("\"syllables\"", R"("syllables": [["ب"]], "syllables")"))},
      {"duplicate answer", record(clueWith("\"answer\"", R"("answer": 5, "answer")"))},
      {"duplicate text, bad last", record(clueWith("\"text\": \"ضد حار\"", R"("text": "a", "text": 1)"))},
      {"extra record key", record(kClue, kId + R"(, "level": 1)")},
      {"extra clue key", record(clueWith("\"text\"", R"("hint": "", "text")"))},
      {"id is a number", record(kClue, R"("puzzleId": 7)")},
      {"clues is an object", R"({"puzzleId": "p", "clues": {}},)"},
      {"clue is a list", record("[]")},
      {"answer is text", record(clueWith("[\"ب\", \"ا\", \"ر\", \"د\"]", "\"بارد\""))},
      {"letter is a number", record(clueWith("\"د\"]", "4]"))},
      {"letter is true", record(clueWith("\"د\"]", "true]"))},
      {"text is null", record(clueWith("\"ضد حار\"", "null"))},
      {"syllable is text", record(clueWith("[\"ر\", \"د\"]]", "\"رد\"]"))},
      {"missing id", R"({"clues": []},)"},
      {"missing syllables", record(R"({"text": "", "answer": []})")},
      {"empty object", "{},"},
      {"trailing comma in list", record(clueWith("\"د\"]", "\"د\",]"))},
      {"trailing comma in object", record(clueWith("]]}", "]],}"))},
      {"missing colon", record(clueWith("\"text\":", "\"text\""))},
      {"form feed as space", record(clueWith("\"text\": ", "\"text\":\f"))},
      {"truncated in a string", good.substr(0, 40)},
      {"truncated after a list", good.substr(0, good.find("]]") + 2)},
      {"no comma after", good.substr(0, good.size() - 2)},
      {"two records, no comma", good.substr(0, good.size() - 2) + "\n" + good},
      {"garbage after", good + "x"},
      {"bare bracket closes", "{\"puzzleId\": \"p\", \"clues\": [}],"},
      {"nul in a string", record(clueWith("ضد حار", std::string("ضد\0حار", 10)))},
      {"nul between tokens", record(clueWith("\"text\": ", std::string("\"text\":\0", 8)))},
      {"raw newline in a string", record(clueWith("ضد حار", "ضد\nحار"))},
      {"invalid utf-8 lead", record(clueWith("\"د\"]", "\"\xFF\"]"))},
      {"overlong", record(clueWith("\"د\"]", "\"\xC0\xAF\"]"))},
      {"utf-16 surrogate", record(clueWith("\"د\"]", "\"\xED\xA0\x80\"]"))},
      {"above U+10FFFF", record(clueWith("\"د\"]", "\"\xF4\x90\x80\x80\"]"))},
      {"cut sequence", record(clueWith("\"د\"]", "\"\xD8\"]"))},
      {"stray continuation", record(clueWith("ضد حار", "\x80"))},
      {"four-byte letter", record(clueWith("\"د\"]", "\"\xF0\x9F\x98\x80\"]"))},
      {"invalid utf-8 in a key", record(clueWith("\"text\"", "\"te\xE0\x80xt\""))},
      {"huge text", record(clueWith("ضد حار", big))},
      {"long text within the cap", record(clueWith("ضد حار", big.substr(0, 1u << 20)))},
      {"deep, closed", record(clueWith("\"ضد حار\"", std::string(5000, '[') + std::string(5000, ']'))),
       false},
      {"deep, open", record(clueWith("\"ضد حار\"", std::string(5000, '[')))},
      {"deep list of letters", record(clueWith("[\"ب\", \"ا\"]", std::string(100, '[') + std::string(100, ']'))),
       false},
  };
  for (const auto& c : cases) expectSame(c.text, c.label, c.sameWords);
  // Records of the usual shape are read, the others are refused, whichever way they are read.
  EXPECT_TRUE(core::parsePuzzleList(good + record(kClue, R"("puzzleId": 3, "puzzleId": "p2")")));
  EXPECT_EQ(core::parsePuzzleList(good + record(kClue, kId + R"(, "level": 1)")).error,
            "line 2: unknown key \"level\"");
  EXPECT_EQ(core::parsePuzzleList(record(clueWith("\"ضد حار\"", std::string(100, '[') + std::string(100, ']'))))
                .error,
            "line 1: record is not valid JSON");
}

// Small random edits of a list: every outcome, records or fault, is the tree reader's.
TEST(PuzzleListReader, EditedListsMeetTheSameFate) {
  const std::string base = record(kClue) + record(clueWith("\"text\"", "\"answer\": [], \"text\"")) +
                           "\n" + record(R"({"text": "\u0628", "answer": ["ب"], "syllables": [["ب"]]})");
  // Brackets, quotes, parts of escapes, a zero byte and bytes that start or continue UTF-8
  // sequences, so that edits hit the places where readers tend to differ. It is an array of single
  // characters with no terminator added, so sizeof is exactly the number of choices.
  const char alphabet[] = {'{', '}', '[', ']', '"', ',', ':', '\\', ' ', '\n', 'u', '0', 'x', '\0',
                           '\x80', '\xC2', '\xD8', '\xE0', '\xED', '\xF0', '\xF4', '\xFF'};
  // The fixed seed makes a failing round come back on the next run with the same standard library.
  std::mt19937 rng(15);
  // Gives 0 to n - 1. n must be at least 1, since 0 - 1 wraps to the largest value; the loop below
  // therefore stops once the text is empty.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 4000; ++round) {
    std::string text = base;
    const std::size_t edits = 1 + pick(3);
    for (std::size_t e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = pick(text.size());
      switch (pick(4)) {
        case 0: text[at] = alphabet[pick(sizeof alphabet)]; break;
        // May ask for more than is left, as erase stops at the end of the text.
        case 1: text.erase(at, 1 + pick(8)); break;
        case 2: text.insert(at, 1, alphabet[pick(sizeof alphabet)]); break;
        // substr makes a copy first, so inserting into the same text is sound. The piece is up to
        // 12 bytes and can begin or end in the middle of a letter.
        default: text.insert(at, text.substr(pick(text.size()), 1 + pick(12))); break;
      }
    }
    expectSame(text, "round " + std::to_string(round) + ":\n" + text);
    // One bad round is enough to study, and its text is already in the message. Later rounds would
    // only bury it.
    if (HasFailure()) break;
  }
}
