#include "core/model/puzzle_list.hpp"

#include "platform/base/files.hpp"

namespace core {

using plat::Json;

Decoded<PuzzleList> parsePuzzleList(std::string_view text) {
  using D = Decoded<PuzzleList>;
  PuzzleList out;
  std::size_t i = 0, line = 1;
  const std::size_t n = text.size();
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
    if (i == n) break;
    if (text[i] != '{') return D::fail(at(line) + "expected a record starting with {");
    const std::size_t start = i, startLine = line;
    int depth = 0;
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
        ++depth;
      } else if (c == '}' || c == ']') {
        if (--depth == 0) {
          ++i;
          closed = true;
          break;
        }
      }
    }
    if (!closed) return D::fail(at(startLine) + "record is not closed");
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
  if (!list) return Decoded<PuzzleList>::fail(path.string() + ": " + list.error);
  return list;
}

namespace {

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
      c += banks::utf8Length(key);
    }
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
  emit(toJson(record), 0, 0, 1, 2, 80, out);
  return out + ",";
}

std::string printPuzzleList(const PuzzleList& list) {
  std::string out;
  for (const auto& r : list) out += printRecord(r) + "\n";
  return out;
}

}  // namespace core
