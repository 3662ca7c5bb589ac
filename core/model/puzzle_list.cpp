/*
 * Reads a text of puzzle records, each followed by a comma, into a list, and prints such a list
 * back. A record first goes to a strict one-pass reader; if that declines, its end is found by
 * counting brackets and the piece goes through the JSON reader and recordFromJson. Both routes
 * keep the line count going, so that a fault can name its line, and the first fault ends the
 * reading. Printing keeps a value on one line where it fits the width and breaks it up otherwise.
 */
#include "core/model/puzzle_list.hpp"

#include "platform/base/files.hpp"

namespace core {

using plat::Json;

namespace {

// Deeper records are refused before they reach the JSON reader.
constexpr int kMaxDepth = 64;

// Reads a record of the usual shape straight into a PuzzleRecord, without a JSON tree: each key once,
// strings without escapes. Anything else makes it give up, and the record goes through the JSON reader
// and recordFromJson, which decide and word the fault; so this reader only has to be right when it
// accepts, and it accepts only what they accept, with the same values.
class RecordReader {
 public:
  // `text` ends where the record may end at the latest (the size cap).
  explicit RecordReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // The two keys may come in either order; a repeated or unknown one ends the attempt. After
  // false, out may be half filled and must be thrown away.
  bool read(PuzzleRecord& out) {
    if (!take('{')) return false;
    bool haveId = false, haveClues = false;
    do {
      std::string_view key;
      if (!string(key) || !take(':')) return false;
      if (key == "puzzleId" && !haveId) {
        std::string_view id;
        if (!string(id)) return false;
        out.puzzleId.assign(id);
        haveId = true;
      } else if (key == "clues" && !haveClues) {
        if (!clues(out.clues)) return false;
        haveClues = true;
      } else {
        return false;
      }
    } while (take(','));
    return take('}') && haveId && haveClues;
  }

  // text must be the view given to the constructor, since the result is a distance between two
  // pointers into it.
  std::size_t used(std::string_view text) const { return static_cast<std::size_t>(p_ - text.data()); }
  std::size_t newlines() const { return newlines_; }

 private:
  // The only place that counts line breaks. That is enough, because string refuses a raw line
  // break inside quotes.
  void space() {
    while (p_ < end_) {
      const char c = *p_;
      if (c == '\n') ++newlines_;
      else if (c != ' ' && c != '\t' && c != '\r') return;
      ++p_;
    }
  }

  // On a mismatch only the blanks are consumed, so a caller can try one character and then
  // another, as letters does with ']' before the first element.
  bool take(char c) {
    space();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  static bool cont(unsigned char c, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return c >= lo && c <= hi;
  }

  // One well-formed UTF-8 sequence that starts with a byte of 0x80 or more.
  bool multibyte() {
    const auto* u = reinterpret_cast<const unsigned char*>(p_);
    const std::ptrdiff_t left = end_ - p_;
    const unsigned char b = u[0];
    int len = 0;
    // The length test stands before each read of a following byte, so nothing past end_ is
    // touched. The narrower second-byte ranges keep out overlong forms (E0, F0), surrogates (ED)
    // and values above U+10FFFF (F4).
    if (b >= 0xC2 && b <= 0xDF) len = left >= 2 && cont(u[1]) ? 2 : 0;
    else if (b == 0xE0) len = left >= 3 && cont(u[1], 0xA0) && cont(u[2]) ? 3 : 0;
    else if (b == 0xED) len = left >= 3 && cont(u[1], 0x80, 0x9F) && cont(u[2]) ? 3 : 0;
    else if (b >= 0xE1 && b <= 0xEF) len = left >= 3 && cont(u[1]) && cont(u[2]) ? 3 : 0;
    else if (b == 0xF0) len = left >= 4 && cont(u[1], 0x90) && cont(u[2]) && cont(u[3]) ? 4 : 0;
    else if (b >= 0xF1 && b <= 0xF3) len = left >= 4 && cont(u[1]) && cont(u[2]) && cont(u[3]) ? 4 : 0;
    else if (b == 0xF4) len = left >= 4 && cont(u[1], 0x80, 0x8F) && cont(u[2]) && cont(u[3]) ? 4 : 0;
    p_ += len;
    return len != 0;
  }

  // out points into the text being read, without a copy, so it is valid only as long as that text;
  // the record's fields take copies.
  bool string(std::string_view& out) {
    if (!take('"')) return false;
    const char* from = p_;
    while (p_ < end_) {
      // Where char is signed, bytes from 0x80 up would be negative without this cast and fail the
      // control character test below.
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out = std::string_view(from, static_cast<std::size_t>(p_ - from));
        ++p_;
        return true;
      }
      if (c == '\\' || c < 0x20) return false;
      if (c < 0x80) ++p_;
      else if (!multibyte()) return false;
    }
    return false;
  }

  bool letters(LetterArray& out) {
    if (!take('[')) return false;
    // One scratch list serves all the arrays in turn. Gathering views first lets out be filled in
    // one go, with the count known.
    scratch_.clear();
    if (!take(']')) {
      do {
        std::string_view s;
        if (!string(s)) return false;
        scratch_.push_back(s);
      } while (take(','));
      if (!take(']')) return false;
    }
    out.assign(scratch_.begin(), scratch_.end());
    return true;
  }

  bool clue(ClueRecord& out) {
    if (!take('{')) return false;
    bool haveText = false, haveAnswer = false, haveSyllables = false;
    do {
      std::string_view key;
      if (!string(key) || !take(':')) return false;
      if (key == "text" && !haveText) {
        std::string_view t;
        if (!string(t)) return false;
        out.text.assign(t);
        haveText = true;
      } else if (key == "answer" && !haveAnswer) {
        if (!letters(out.answer)) return false;
        haveAnswer = true;
      } else if (key == "syllables" && !haveSyllables) {
        if (!take('[')) return false;
        out.syllables.reserve(4);
        if (!take(']')) {
          do {
            if (!letters(out.syllables.emplace_back())) return false;
          } while (take(','));
          if (!take(']')) return false;
        }
        haveSyllables = true;
      } else {
        return false;
      }
    } while (take(','));
    return take('}') && haveText && haveAnswer && haveSyllables;
  }

  bool clues(std::vector<ClueRecord>& out) {
    if (!take('[')) return false;
    out.reserve(6);
    if (take(']')) return true;
    do {
      if (!clue(out.emplace_back())) return false;
    } while (take(','));
    return take(']');
  }

  const char* p_;
  const char* end_;
  std::size_t newlines_ = 0;
  std::vector<std::string_view> scratch_;
};

}  // namespace

Decoded<PuzzleList> parsePuzzleList(std::string_view text) {
  using D = Decoded<PuzzleList>;
  PuzzleList out;
  std::size_t i = 0, line = 1;
  const std::size_t n = text.size();
  // A UTF-8 byte order mark is skipped at the very start only.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  auto skipSpace = [&] {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
      if (text[i] == '\n') ++line;
      ++i;
    }
  };
  auto at = [](std::size_t l) { return "line " + std::to_string(l) + ": "; };
  for (;;) {
    skipSpace();
    // The text may end only here, between records; an empty or blank text gives an empty list.
    if (i == n) break;
    if (text[i] != '{') return D::fail(at(line) + "expected a record starting with {");
    const std::size_t start = i, startLine = line;
    {
      // A record longer than the cap is cut off in this view, so the reader declines it and the
      // route below decides.
      const std::string_view rest = text.substr(start, plat::kMaxJsonBytes);
      RecordReader reader(rest);
      PuzzleRecord record;
      if (reader.read(record)) {
        out.push_back(std::move(record));
        // i and line move only after success, so a declined record is scanned again from its first
        // character with the right line number.
        i = start + reader.used(rest);
        line += reader.newlines();
        skipSpace();
        // The comma is required after the last record too.
        if (i == n || text[i] != ',') return D::fail(at(line) + "expected , after the record");
        ++i;
        continue;
      }
    }
    // Finds the closing bracket without parsing. Brackets inside strings must not count, or the
    // record would end early at a text such as "a}"; escaped keeps a \" from ending the string.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false, closed = false;
    for (; i < n; ++i) {
      char c = text[i];
      if (c == '\n') ++line;
      if (inString) {
        if (escaped) escaped = false;
        else if (c == '\\') escaped = true;
        else if (c == '"') inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '{' || c == '[') {
        if (++depth > deepest) deepest = depth;
      } else if (c == '}' || c == ']') {
        // Both kinds of bracket share one depth. A wrong pair such as {] therefore closes here and
        // is left for the JSON reader to refuse.
        if (--depth == 0) {
          ++i;
          closed = true;
          break;
        }
      }
    }
    // The scan has run to the end of the text by now, so the fault names the line where the record
    // began.
    if (!closed) return D::fail(at(startLine) + "record is not closed");
    // Depth 64 passes and 65 does not; the test has to come before parseJson to spare it the deep
    // nesting.
    if (deepest > kMaxDepth) return D::fail(at(startLine) + "record is not valid JSON");
    auto json = plat::parseJson(text.substr(start, i - start));
    if (!json) return D::fail(at(startLine) + "record is not valid JSON");
    auto rec = recordFromJson(*json);
    if (!rec) return D::fail(at(startLine) + rec.error);
    out.push_back(std::move(*rec.value));
    skipSpace();
    if (i == n || text[i] != ',') return D::fail(at(line) + "expected , after the record");
    ++i;
  }
  return D{std::move(out), {}};
}

Decoded<PuzzleList> loadPuzzleList(const std::filesystem::path& path) {
  auto text = plat::Files::readFile(path);
  if (!text) return Decoded<PuzzleList>::fail(path.string() + ": cannot be read");
  auto list = parsePuzzleList(*text);
  // A fault then reads as path, line and reason, in that order.
  if (!list) return Decoded<PuzzleList>::fail(path.string() + ": " + list.error);
  return list;
}

namespace {

// The one-line form, with a blank after each comma and colon. Keys are wrapped in Json so that
// dumpJson quotes and escapes them as it does string values.
std::string flat(const Json& v) {
  if (v.is_array()) {
    std::string s = "[";
    bool first = true;
    for (const auto& e : v) {
      if (!first) s += ", ";
      first = false;
      s += flat(e);
    }
    return s + "]";
  }
  if (v.is_object()) {
    std::string s = "{";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) s += ", ";
      first = false;
      s += plat::dumpJson(Json(it.key())) + ": " + flat(it.value());
    }
    return s + "}";
  }
  return plat::dumpJson(v);
}

// Writes v starting at column `col`; `trail` characters follow it on its last line.
void emit(const Json& v, std::size_t indent, std::size_t col, std::size_t trail, int step,
          std::size_t width, std::string& out) {
  std::string f = flat(v);
  // Scalars and empty containers have nothing to break, so they are written flat even when too
  // wide. For the others, column 10 with 69 characters and a trail of 1 makes 80 and still fits a
  // width of 80; 70 characters do not.
  if (!v.is_structured() || v.empty() || col + banks::utf8Length(f) + trail <= width) {
    out += f;
    return;
  }
  const std::string pad(indent + step, ' ');
  const bool isArray = v.is_array();
  out += isArray ? "[\n" : "{\n";
  std::size_t k = 0;
  for (auto it = v.begin(); it != v.end(); ++it, ++k) {
    const bool last = k + 1 == v.size();
    out += pad;
    std::size_t c = pad.size();
    if (!isArray) {
      std::string key = plat::dumpJson(Json(it.key())) + ": ";
      out += key;
      // The value starts behind its key, so the key's length counts against the width.
      c += banks::utf8Length(key);
    }
    // The trail of 1 keeps room for the comma written below; the last element has none.
    emit(it.value(), indent + step, c, last ? 0 : 1, step, width, out);
    if (!last) out += ",";
    out += "\n";
  }
  out += std::string(indent, ' ');
  out += isArray ? "]" : "}";
}

}  // namespace

std::string prettyJson(const Json& value, int indent, int width) {
  std::string out;
  emit(value, 0, 0, 0, indent, static_cast<std::size_t>(width), out);
  return out;
}

std::string printRecord(const PuzzleRecord& record) {
  std::string out;
  // Here the trail of 1 stands for the comma appended on return.
  emit(toJson(record), 0, 0, 1, 2, 80, out);
  return out + ",";
}

std::string printPuzzleList(const PuzzleList& list) {
  std::string out;
  // Each record brings the closing comma that parsePuzzleList requires; an empty list prints as
  // empty text.
  for (const auto& r : list) out += printRecord(r) + "\n";
  return out;
}

}  // namespace core
