/*
 * Turns puzzle records into JSON and back, and tests them against the puzzle rules. Decoding
 * descends from text to record to clue to letter list, and the first fault at any level ends it
 * with a message, so a caller gets a whole record or a reason. Decoding looks at shape and types
 * alone, so a record that decodes can still fail checkRecord. Writers and readers name the same
 * keys, and a key added to one side must be added to the other.
 */
#include "core/model/puzzle_record.hpp"

namespace core {

using plat::Json;

Json toJson(const LetterArray& letters) { return banks::toJson(letters); }

Json toJson(const ClueRecord& clue) {
  Json syl = Json::array();
  for (const auto& s : clue.syllables) syl.push_back(toJson(s));
  Json o = Json::object();
  o["text"] = clue.text;
  o["answer"] = toJson(clue.answer);
  o["syllables"] = std::move(syl);
  return o;
}

Json toJson(const PuzzleRecord& record) {
  Json clues = Json::array();
  for (const auto& c : record.clues) clues.push_back(toJson(c));
  Json o = Json::object();
  o["puzzleId"] = record.puzzleId;
  o["clues"] = std::move(clues);
  return o;
}

namespace {

// Refuses an object with a key outside `keys`, naming it.
std::optional<std::string> unknownKey(const Json& obj, std::initializer_list<const char*> keys) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    // Writing the key as JSON quotes it and escapes control characters, so a key holding a line
    // break stays on one line of the message.
    if (!known) return "unknown key " + plat::dumpJson(Json(it.key()));
  }
  return std::nullopt;
}

// None means that the value is no array or holds something other than a string. An empty array is
// accepted and gives an empty list.
std::optional<LetterArray> lettersFrom(const Json& v) {
  if (!v.is_array()) return std::nullopt;
  LetterArray out;
  out.reserve(v.size());
  for (const auto& e : v) {
    if (!e.is_string()) return std::nullopt;
    out.push_back(e.get<std::string>());
  }
  return out;
}

}  // namespace

Decoded<ClueRecord> clueFromJson(const Json& v) {
  using D = Decoded<ClueRecord>;
  if (!v.is_object()) return D::fail("clue is not an object");
  if (auto k = unknownKey(v, {"text", "answer", "syllables"})) return D::fail(*k);
  ClueRecord c;
  auto text = plat::jget::str(v, "text");
  if (!text) return D::fail("text is not a string");
  c.text = *text;
  const Json* ans = plat::jget::member(v, "answer");
  // A missing answer and one of the wrong type both end as an empty optional here, and so share
  // one message.
  auto answer = ans ? lettersFrom(*ans) : std::nullopt;
  if (!answer) return D::fail("answer is not a list of strings");
  c.answer = std::move(*answer);
  const Json* syl = plat::jget::array(v, "syllables");
  if (!syl) return D::fail("syllables is not a list");
  for (const auto& s : *syl) {
    auto one = lettersFrom(s);
    if (!one) return D::fail("a syllable is not a list of strings");
    c.syllables.push_back(std::move(*one));
  }
  return D{std::move(c), {}};
}

Decoded<PuzzleRecord> recordFromJson(const Json& v) {
  using D = Decoded<PuzzleRecord>;
  if (!v.is_object()) return D::fail("record is not an object");
  if (auto k = unknownKey(v, {"puzzleId", "clues"})) return D::fail(*k);
  PuzzleRecord r;
  auto id = plat::jget::str(v, "puzzleId");
  if (!id) return D::fail("puzzleId is not a string");
  r.puzzleId = *id;
  const Json* clues = plat::jget::array(v, "clues");
  if (!clues) return D::fail("clues is not a list");
  for (std::size_t i = 0; i < clues->size(); ++i) {
    auto c = clueFromJson((*clues)[i]);
    // Clues are counted from 1 in messages, so a fault in the first element reads "clue 1: text is
    // not a string".
    if (!c) return D::fail("clue " + std::to_string(i + 1) + ": " + c.error);
    r.clues.push_back(std::move(*c.value));
  }
  return D{std::move(r), {}};
}

Decoded<PuzzleRecord> recordFromText(std::string_view text) {
  auto j = plat::parseJson(text);
  if (!j) return Decoded<PuzzleRecord>::fail("not JSON");
  return recordFromJson(*j);
}

std::size_t syllableTotal(const PuzzleRecord& record) {
  std::size_t n = 0;
  for (const auto& c : record.clues) n += c.syllables.size();
  return n;
}

std::optional<std::string> checkRecord(const PuzzleRecord& r) {
  // daily_exporter::run indexes the sixth clue of a record that passed, so this count cannot be
  // relaxed on its own.
  if (r.clues.size() != 6) return "puzzle==6";
  std::size_t total = syllableTotal(r);
  // Six clues of 2 to 4 syllables can total 12 to 24, so the limit per clue does not imply this
  // one. For example, 3+3+3+3+2+2 gives 16 and passes.
  if (total != 16 && total != 20) return "syls==16 or 20";
  for (std::size_t i = 0; i < r.clues.size(); ++i) {
    const ClueRecord& c = r.clues[i];
    const std::string at = "clue " + std::to_string(i + 1) + ": ";
    if (c.syllables.size() < 2 || c.syllables.size() > 4) return at + "2 to 4 syllables";
    LetterArray spelled;
    for (const auto& s : c.syllables) {
      // This comes before the join because an empty syllable would add nothing to the spelled word
      // and slip through the comparison below.
      if (banks::letterCount(s) == 0) return at + "a syllable without a letter";
      spelled.insert(spelled.end(), s.begin(), s.end());
    }
    // The comparison goes element by element: ["a","b"] and ["c"] spell ["a","b","c"], but not
    // ["ab","c"].
    if (spelled != c.answer) return at + "syllables do not spell the answer";
    if (!banks::isCleanAnswer(c.answer, banks::joinLetters(c.answer)))
      return at + "answer holds a broken letter or a misplaced space";
  }
  // Starting j after i compares each pair once. Only the split counts: the same answer divided at
  // another place is not reported.
  for (std::size_t i = 0; i < r.clues.size(); ++i)
    for (std::size_t j = i + 1; j < r.clues.size(); ++j)
      if (r.clues[i].syllables == r.clues[j].syllables)
        return "clues " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
               ": equal syllable lists";
  return std::nullopt;
}

}  // namespace core
