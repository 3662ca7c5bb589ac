// The editing rules over listed clues that make_lists.py applies to what it adds, written again
// here so that the test command holds the shipped lists to them: a light Arabic stemmer for the
// root rule, the cut that splits the article, surahs asked by number, and facts asked from both
// ends. Texts are compared as code points.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "banks/string_utils.hpp"
#include "core/model/puzzle_record.hpp"

namespace content_rules {

inline std::u32string decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t v = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(v);
    i += n;
  }
  return out;
}

inline std::string encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

inline std::u32string u(std::string_view s) { return decode(s); }

// Hamza seats and alif maqsura folded, short vowels and the tatweel dropped.
inline std::u32string fold(const std::u32string& s) {
  std::u32string out;
  for (char32_t c : s) {
    if ((c >= 0x064B && c <= 0x0652) || c == 0x0640) continue;
    if (c == U'أ' || c == U'إ' || c == U'آ' || c == U'ٱ') c = U'ا';
    else if (c == U'ى' || c == U'ئ') c = U'ي';
    else if (c == U'ؤ') c = U'و';
    out.push_back(c);
  }
  return out;
}

inline std::vector<std::u32string> words(std::string_view text) {
  std::vector<std::u32string> out;
  std::u32string w;
  for (char32_t c : fold(decode(text))) {
    if (c >= 0x0621 && c <= 0x064A) {
      w.push_back(c);
    } else if (!w.empty()) {
      out.push_back(w);
      w.clear();
    }
  }
  if (!w.empty()) out.push_back(w);
  return out;
}

inline bool startsWith(const std::u32string& s, const std::u32string& p) { return s.compare(0, p.size(), p) == 0; }
inline bool endsWith(const std::u32string& s, const std::u32string& p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// The 3- and 4-letter stems a word may come from, each with the number of pattern letters taken off
// to reach it: first a leading و or ف, an article or a clitic, a suffix; then up to two pattern
// letters (a leading م ت ي ن ا or است, a long vowel inside, a last ة or ي).
inline std::map<std::u32string, int> stems(const std::u32string& word) {
  static const std::vector<std::u32string> articles = {u("بال"), u("كال"), u("فال"), u("وال"), u("لل"),
                                                       u("ال"),  u("ب"),   u("ل"),   u("ك")};
  static const std::vector<std::u32string> suffixes = {u("يات"), u("يون"), u("يين"), u("ات"), u("ون"), u("ين"),
                                                       u("ان"),  u("ية"),  u("ها"),  u("هم"), u("هن"), u("كم"),
                                                       u("نا"),  u("تم"),  u("ة"),   u("ه"),  u("ي")};
  static const std::vector<std::u32string> heads = {u("است"), u("مست"), u("ست"), u("م"), u("ت"), u("ي"), u("ن"), u("ا")};
  std::set<std::u32string> first{word};
  if ((word[0] == U'و' || word[0] == U'ف') && word.size() > 3) first.insert(word.substr(1));
  for (auto w : std::set<std::u32string>(first))
    for (const auto& a : articles)
      if (startsWith(w, a) && w.size() >= a.size() + 3) first.insert(w.substr(a.size()));
  for (auto w : std::set<std::u32string>(first))
    for (const auto& s : suffixes)
      if (endsWith(w, s) && w.size() >= s.size() + 3) first.insert(w.substr(0, w.size() - s.size()));
  std::map<std::u32string, int> out;
  std::vector<std::pair<std::u32string, int>> todo;
  for (const auto& w : first) todo.push_back({w, 0});
  while (!todo.empty()) {
    auto [w, n] = todo.back();
    todo.pop_back();
    auto it = out.find(w);
    if (it != out.end() && it->second <= n) continue;
    out[w] = n;
    if (w.size() <= 3 || n == 2) continue;
    for (const auto& h : heads)
      if (startsWith(w, h) && w.size() >= h.size() + 3) todo.push_back({w.substr(h.size()), n + 1});
    for (std::size_t i = 1; i + 1 < w.size(); ++i)
      if (w[i] == U'ا' || w[i] == U'و' || w[i] == U'ي') todo.push_back({w.substr(0, i) + w.substr(i + 1), n + 1});
    if (w.back() == U'ة' || w.back() == U'ي') todo.push_back({w.substr(0, w.size() - 1), n + 1});
  }
  std::erase_if(out, [](const auto& e) { return e.first.size() < 3 || e.first.size() > 4; });
  return out;
}

inline bool isParticle(const std::u32string& w) {
  static const std::set<std::u32string> particles = [] {
    std::set<std::u32string> s;
    for (const char* p : {"على", "إلى", "عن", "في", "من", "ما", "أبو", "أبي", "ابن", "بن", "أم", "ذو", "ذات", "عبد"})
      s.insert(fold(u(p)));
    return s;
  }();
  return particles.count(w) > 0;
}

using Stems = std::map<std::u32string, int>;

// Each word of a text other than a particle and shorter than minSize, with its stems.
inline std::vector<std::pair<std::u32string, Stems>> stemmedWords(std::string_view text, std::size_t minSize = 0) {
  std::vector<std::pair<std::u32string, Stems>> out;
  for (auto& w : words(text))
    if (w.size() >= minSize && !isParticle(w)) out.emplace_back(w, stems(w));
  return out;
}

// The clue words that share a stem with a word of the answer, meeting with at most two pattern
// letters taken off in all.
inline std::vector<std::string> rootHits(const std::vector<std::pair<std::u32string, Stems>>& text,
                                         const std::vector<std::pair<std::u32string, Stems>>& answer) {
  std::vector<std::string> hits;
  for (const auto& [w, mine] : text) {
    bool meet = std::any_of(answer.begin(), answer.end(), [&](const auto& t) {
      return std::any_of(mine.begin(), mine.end(), [&](const auto& e) {
        auto f = t.second.find(e.first);
        return f != t.second.end() && e.second + f->second <= 2;
      });
    });
    if (meet) hits.push_back(encode(w));
  }
  return hits;
}

inline std::vector<std::string> rootHits(std::string_view text, std::string_view answer) {
  return rootHits(stemmedWords(text), stemmedWords(answer, 3));
}

// A clue that asks for the plural or the singular of a word it names holds that root by nature.
inline bool asksAWordForm(std::string_view text) { return text.starts_with("جمع ") || text.starts_with("مفرد "); }

using Exceptions = std::set<std::pair<std::string, std::string>>;

struct RootFault {
  std::size_t clue, answer;  // positions in the record; equal when a clue holds its own root
  std::vector<std::string> words;
};

inline std::vector<RootFault> rootFaults(const core::PuzzleRecord& r, const Exceptions& accepted) {
  // Each text and answer is stemmed once, not once per pair.
  std::vector<std::string> texts, answers;
  std::vector<std::vector<std::pair<std::u32string, Stems>>> textWords, answerWords;
  for (const auto& c : r.clues) {
    texts.push_back(banks::trim(c.text));
    answers.push_back(banks::joinLetters(c.answer));
    textWords.push_back(stemmedWords(texts.back()));
    answerWords.push_back(stemmedWords(answers.back(), 3));
  }
  std::vector<RootFault> out;
  for (std::size_t i = 0; i < r.clues.size(); ++i)
    for (std::size_t j = 0; j < r.clues.size(); ++j) {
      if (accepted.count({texts[i], answers[j]}) || (i == j && asksAWordForm(texts[i]))) continue;
      auto hits = rootHits(textWords[i], answerWords[j]);
      if (!hits.empty()) out.push_back({i, j, hits});
    }
  return out;
}

// A tile ends on a word's first ا and the next tile starts with its ل.
inline bool splitsArticle(const std::vector<std::vector<std::string>>& syllables) {
  std::vector<std::string> flat;
  std::set<std::size_t> ends;
  for (const auto& s : syllables) {
    flat.insert(flat.end(), s.begin(), s.end());
    ends.insert(flat.size());
  }
  for (std::size_t k = 0; k + 1 < flat.size(); ++k)
    if (flat[k] == "ا" && flat[k + 1] == "ل" && (k == 0 || flat[k - 1] == " ") && ends.count(k + 1)) return true;
  return false;
}

inline constexpr std::string_view kSurahNumber = "السورة رقم";

inline std::size_t surahsByNumber(const core::PuzzleRecord& r) {
  return std::count_if(r.clues.begin(), r.clues.end(),
                       [](const auto& c) { return c.text.find(kSurahNumber) != std::string::npos; });
}

inline const std::string kArticle = "ال";

inline bool startsWithArticle(const std::string& s) { return s.rfind(kArticle, 0) == 0; }

// The texts a clue must not hold for an answer: the answer, and the answer without its leading
// article when three letters or more are left.
inline std::vector<std::string> answerForms(const banks::LetterArray& answer) {
  std::vector<std::string> forms{banks::joinLetters(answer)};
  if (startsWithArticle(forms[0]) && banks::letterCount(answer) >= 5) forms.push_back(forms[0].substr(kArticle.size()));
  return forms;
}

struct Clue {
  std::string where, text, answer;
};

// Pairs (a, b), a < b, where each clue's text names the other's answer.
inline std::vector<std::pair<std::size_t, std::size_t>> bothEnds(const std::vector<Clue>& clues) {
  // Index the forms by their first three letters' bytes so that each text is read once.
  std::map<std::string, std::vector<std::size_t>> byHead;
  std::vector<std::vector<std::string>> forms;
  for (std::size_t k = 0; k < clues.size(); ++k) {
    forms.push_back(answerForms(banks::strToArr(clues[k].answer)));
    for (const auto& f : forms.back()) byHead[f.substr(0, 6)].push_back(k);
  }
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t i = 0; i < clues.size(); ++i) {
    std::set<std::size_t> named;
    const auto& t = clues[i].text;
    for (std::size_t p = 0; p < t.size(); ++p) {
      auto it = byHead.find(t.substr(p, 6));
      if (it == byHead.end()) continue;
      for (auto k : it->second)
        if (k != i && std::any_of(forms[k].begin(), forms[k].end(), [&](const auto& f) { return t.compare(p, f.size(), f) == 0; }))
          named.insert(k);
    }
    for (auto k : named)
      if (i < k && std::any_of(forms[i].begin(), forms[i].end(),
                               [&](const auto& f) { return clues[k].text.find(f) != std::string::npos; }))
        out.push_back({i, k});  // clue k names answer i too
  }
  return out;
}

}  // namespace content_rules
