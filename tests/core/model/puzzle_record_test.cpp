/*
 * Follows a puzzle record through its life as text: turned to JSON and back, refused when its
 * shape is wrong, checked against the puzzle rules, and printed into a list that loads again.
 * Shape and rules are separate steps, with decoding errors coming from the reader and rule errors
 * from checkRecord. Most rule cases start from a fresh valid() and change as little as possible,
 * so that the message can be tied to one rule.
 */
#include "core/model/puzzle_record.hpp"

#include <gtest/gtest.h>

#include "core/model/puzzle_list.hpp"

using core::ClueRecord;
using core::PuzzleRecord;
using plat::Json;

namespace {

// The answer is joined from the syllables, so the two agree by construction. A test that wants
// them to differ has to edit one of them afterwards.
ClueRecord clue(std::string text, std::vector<std::string> syls) {
  ClueRecord c;
  c.text = std::move(text);
  for (const auto& s : syls) {
    auto part = banks::strToArr(s);
    c.syllables.push_back(part);
    c.answer.insert(c.answer.end(), part.begin(), part.end());
  }
  return c;
}

// Syllable counts 3, 3, 2, 2, 4, 2: 16 in all.
PuzzleRecord valid() {
  return PuzzleRecord{"puzz_id_7",
                      {clue("عاصمة مصر", {"ال", "قا", "هرة"}), clue("ضد الليل", {"ن", "ها", "ر"}),
                       clue("طائر", {"نس", "ر"}), clue("ملك الغابة", {"أ", "سد"}),
                       clue("مدينة", {"ب", "ير", "و", "ت"}), clue("عام جديد", {"رأس", " سنة"})}};
}

}  // namespace

TEST(PuzzleRecord, JsonRoundTripKeepsEveryElement) {
  PuzzleRecord r = valid();
  Json j = core::toJson(r);
  // These 40 characters pin the order of the keys: sorted by name, clues would come before
  // puzzleId.
  EXPECT_EQ(plat::dumpJson(j).substr(0, 40), R"({"puzzleId":"puzz_id_7","clues":[{"text")");
  auto back = core::recordFromText(plat::dumpJson(j));
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(*back.value, r);
  // The space opens the second syllable, after the three letters of the first, and must survive as
  // an element of its own.
  EXPECT_EQ(back.value->clues[5].answer[3], " ");
}

TEST(PuzzleRecord, DecoderRefusesWrongShapesWithAReason) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {R"([])", "record is not an object"},
      {R"({"puzzleId":5,"clues":[]})", "puzzleId is not a string"},
      {R"({"puzzleId":"a"})", "clues is not a list"},
      {R"({"puzzleId":"a","clues":{}})", "clues is not a list"},
      {R"({"puzzleId":"a","clues":[],"extra":1})", "unknown key \"extra\""},
      {R"({"puzzleId":"a","clues":[1]})", "clue 1: clue is not an object"},
      {R"({"puzzleId":"a","clues":[{"answer":[],"syllables":[]}]})", "clue 1: text is not a string"},
      {R"({"puzzleId":"a","clues":[{"text":"t","answer":"ab","syllables":[]}]})",
       "clue 1: answer is not a list of strings"},
      {R"({"puzzleId":"a","clues":[{"text":"t","answer":[1],"syllables":[]}]})",
       "clue 1: answer is not a list of strings"},
      {R"({"puzzleId":"a","clues":[{"text":"t","answer":[],"syllables":[["a"],"b"]}]})",
       "clue 1: a syllable is not a list of strings"},
      {R"({"puzzleId":"a","clues":[{"text":"t","answer":[]}]})", "clue 1: syllables is not a list"},
      {R"({"puzzleId":"a",)", "not JSON"},
  };
  for (const auto& c : cases) {
    auto d = core::recordFromText(c.text);
    EXPECT_FALSE(d.value.has_value()) << c.text;
    EXPECT_EQ(d.error, c.reason) << c.text;
  }
}

TEST(PuzzleRecord, CheckNamesTheFirstBrokenRule) {
  EXPECT_EQ(core::checkRecord(valid()), std::nullopt);

  auto five = valid();
  // Leaves 14 syllables as well, so this also shows that the number of clues is checked before the
  // total.
  five.clues.pop_back();
  EXPECT_EQ(core::checkRecord(five), "puzzle==6");

  auto seventeen = valid();
  seventeen.clues[0] = clue("عاصمة مصر", {"ال", "قا", "ه", "رة"});
  EXPECT_EQ(core::checkRecord(seventeen), "syls==16 or 20");

  // Same total, but one clue with five syllables and one with one.
  auto spread = valid();
  // The counts become 3, 3, 2, 2, 5, 1, still 16. Clues 5 and 6 both break the limit and the
  // earlier one is named.
  spread.clues[4] = clue("مدينة", {"ب", "ي", "ر", "و", "ت"});
  spread.clues[5] = clue("عام جديد", {"رأس سنة"});
  EXPECT_EQ(core::checkRecord(spread), "clue 5: 2 to 4 syllables");

  auto misspelt = valid();
  // Only the answer loses its last letter; the syllables keep it.
  misspelt.clues[2].answer.pop_back();
  EXPECT_EQ(core::checkRecord(misspelt), "clue 3: syllables do not spell the answer");

  auto spaceOnly = valid();
  spaceOnly.clues[5] = clue("عام جديد", {"رأس", " ", "سنة"});
  // Clue 6 now has three syllables, so clue 5 drops from four to three to hold the total at 16.
  // Otherwise the total would be reported instead.
  spaceOnly.clues[4] = clue("مدينة", {"بي", "ر", "وت"});
  EXPECT_EQ(core::checkRecord(spaceOnly), "clue 6: a syllable without a letter");

  auto broken = valid();
  broken.clues[1] = clue("ضد الليل", {"ن", "ها", "ر"});
  // Changed in the syllable and in the answer alike, so the spelling rule holds and the letter
  // rule is the one that speaks.
  broken.clues[1].syllables[0] = {"x"};
  broken.clues[1].answer[0] = "x";
  EXPECT_EQ(core::checkRecord(broken), "clue 2: answer holds a broken letter or a misplaced space");

  auto twice = valid();
  // The clue text differs from that of clue 3, which shows that the syllables are what is
  // compared.
  twice.clues[3] = clue("طائر جارح", {"نس", "ر"});
  EXPECT_EQ(core::checkRecord(twice), "clues 3 and 4: equal syllable lists");
}

TEST(PuzzleList, PrintedListLoadsBackAndKeepsOrder) {
  auto a = valid();
  auto b = valid();
  b.puzzleId = "id_tut1";
  std::string text = core::printPuzzleList({a, b});
  auto list = core::parsePuzzleList(text);
  ASSERT_TRUE(list) << list.error;
  ASSERT_EQ(list.value->size(), 2u);
  EXPECT_EQ((*list.value)[0], a);
  EXPECT_EQ((*list.value)[1].puzzleId, "id_tut1");
  EXPECT_TRUE(core::parsePuzzleList("")) << "an empty list is a list";
}

TEST(PuzzleList, PrettyPrinterCountsCharactersNotBytes) {
  std::string out = core::printRecord(valid());
  ASSERT_EQ(out.back(), ',');
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    // The last line has no newline. Taking the end of the text sets start past it and ends the
    // loop.
    if (end == std::string::npos) end = out.size();
    std::string_view line(out.data() + start, end - start);
    std::size_t chars = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte Arabic
    // letter counts once.
    for (unsigned char c : line)
      if ((c & 0xC0) != 0x80) ++chars;
    EXPECT_LE(chars, 80u) << line;
    start = end + 1;
  }
  // An Arabic clue of 60 letters is 120 bytes but fits one line of 80 characters.
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty += "ب";
  Json j = {{"t", sixty}};
  // The line is 7 + 60 + 2 = 69 characters but 129 bytes, so counting bytes would have broken it.
  EXPECT_EQ(core::prettyJson(j), "{\"t\": \"" + sixty + "\"}");
  Json wide = Json::array();
  // On one line the list alone would take 30 * 4 + 29 * 2 + 2 = 180 characters, so it has to be
  // broken up.
  for (int i = 0; i < 30; ++i) wide.push_back("ab");
  EXPECT_EQ(core::prettyJson(Json{{"k", wide}}).substr(0, 15), "{\n  \"k\": [\n    ");
}

TEST(PuzzleList, LoaderNamesTheLineOfTheFault) {
  std::string good = core::printRecord(valid());
  std::size_t lines = 1;
  // One more than the newlines in the record, which is the number of its last line. The newline
  // put after it in the cases moves the next record to lines + 1.
  for (char c : good) lines += c == '\n';
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {good + "\n{\"puzzleId\": 3, \"clues\": []},",
       "line " + std::to_string(lines + 1) + ": puzzleId is not a string"},
      {good + "\n{\"puzzleId\": \"x\", \"clues\": []}",
       "line " + std::to_string(lines + 1) + ": expected , after the record"},
      {good + "\n{\"puzzleId\": \"x\", ",
       "line " + std::to_string(lines + 1) + ": record is not closed"},
      {"[1],", "line 1: expected a record starting with {"},
      {"\n\n{\"a\" 1},", "line 3: record is not valid JSON"},
  };
  for (const auto& c : cases) {
    auto list = core::parsePuzzleList(c.text);
    EXPECT_FALSE(list.value.has_value());
    EXPECT_EQ(list.error, c.error);
  }
  // A brace inside a clue text does not end the record.
  auto r = valid();
  // Unbalanced brackets and a quote, which is escaped in print: a reader that left the string at
  // that quote would count the bracket after it.
  r.clues[0].text = "قوس } و { \" ]";
  auto list = core::parsePuzzleList(core::printRecord(r));
  ASSERT_TRUE(list) << list.error;
  EXPECT_EQ((*list.value)[0].clues[0].text, r.clues[0].text);
}
