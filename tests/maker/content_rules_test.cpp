// Each editing rule finds the faults it was written for and passes their clean neighbours.
#include "content_rules.hpp"

#include <gtest/gtest.h>

#include "banks/string_utils.hpp"

using namespace content_rules;

namespace {
// rootFaults and surahsByNumber read nothing of a clue but its text and answer, so the syllables
// can stay empty here.
core::ClueRecord clue(const char* text, const char* answer, std::vector<std::vector<std::string>> syllables = {}) {
  core::ClueRecord c;
  c.text = text;
  c.answer = banks::strToArr(answer);
  c.syllables = std::move(syllables);
  return c;
}
}  // namespace

TEST(ContentRules, RootHitsFindTheRootThroughAffixesAndPatterns) {
  struct Case {
    const char* clue;
    const char* answer;
    bool hit;
  };
  // A hit needs a shared stem reached with at most two pattern letters taken off on both sides
  // together. يرسم loses its leading ي and رسام its long ا, so they meet at رسم with a total of 2,
  // right on the limit.
  const Case cases[] = {
      {"يرسم اللوحات", "رسام", true},
      {"يعزف على آلة موسيقية", "عازف", true},
      {"أداة نخل الدقيق", "منخل", true},
      {"مكان عصر الزيتون", "معصرة", true},
      {"أخذ قسطا من الراحة", "استراح", true},
      {"المرض الطويل، ومنه قيل للعليل سقيم", "السقم", true},
      {"يلتقط الصور", "مصور", true},
      {"لاعب يسجل الأهداف في المقدمة", "هدف", true},
      {"نسيج صناعي مقاوم للتجعد", "نساج", true},
      {"شهر عيد الفطر", "زكاة الفطر", true},
      {"عاصمة مصر", "القاهرة", false},
      {"ملك الغابة", "أسد", false},
      {"عاصمة صربيا", "بلغراد", false},
      {"مدينة ألمانية مالية على نهر الماين", "أم علي", false},  // على and أم are particles
  };
  for (const auto& c : cases) EXPECT_EQ(!rootHits(c.clue, c.answer).empty(), c.hit) << c.clue << " = " << c.answer;
}

TEST(ContentRules, RootFaultsSpareWordFormCluesAndAcceptedPairs) {
  core::PuzzleRecord r;
  r.puzzleId = "p";
  r.clues = {clue("جمع فيل", "فيلة"), clue("يرسم اللوحات", "رسام"), clue("لاعب يسجل الأهداف", "مرمى"),
             clue("كرة في الشباك", "هدف"), clue("بومباي سابقا", "مومباي"), clue("ضد حار", "بارد")};
  Exceptions accepted{{"بومباي سابقا", "مومباي"}};
  std::vector<std::pair<std::size_t, std::size_t>> found;
  for (const auto& f : rootFaults(r, accepted)) found.push_back({f.clue, f.answer});
  // Pairs are (clue, answer) positions. Clue 1 holds its own root; in clue 2 الأهداف loses its
  // article at no cost, then two pattern letters, and meets answer 3, هدف. Clue 0 opens with جمع
  // and is spared for its own answer.
  EXPECT_EQ(found, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 1}, {2, 3}}));
  // With no accepted pairs the fault at (4, 4) appears, since both words come down to ومبا.
  auto unaccepted = rootFaults(r, {});
  EXPECT_FALSE(unaccepted.empty());
  bool mumbai = false;
  for (const auto& f : unaccepted) mumbai |= f.clue == 4 && f.answer == 4;
  EXPECT_TRUE(mumbai);
}

TEST(ContentRules, SplitArticleIsALoneAlifBeforeTheLamOfAWordStart) {
  using S = std::vector<std::vector<std::string>>;
  EXPECT_TRUE(splitsArticle(S{{"ا"}, {"ل", "ش"}, {"م", "ا"}, {"ل", "ي"}}));
  EXPECT_TRUE(splitsArticle(S{{"ر", " "}, {"ا"}, {"ل", "ب"}}));  // the second word's article
  // The article stays whole here. The later ا does end a tile before a ل, but م stands in front of
  // it, so it starts no word.
  EXPECT_FALSE(splitsArticle(S{{"ا", "ل", "ش"}, {"م", "ا"}, {"ل", "ي"}}));
  EXPECT_FALSE(splitsArticle(S{{"ا", "ل"}, {"ق", "ا"}, {"ه", "ر", "ة"}}));
  EXPECT_FALSE(splitsArticle(S{{"س", "ا"}, {"ل", "م"}}));  // ا and ل inside a word
}

TEST(ContentRules, SurahsAskedByNumberAreCounted) {
  core::PuzzleRecord r;
  r.clues = {clue("السورة رقم 12", "يوسف"), clue("السورة رقم 19", "مريم"), clue("سورة فيها قصة أصحاب الكهف", "الكهف")};
  EXPECT_EQ(surahsByNumber(r), 2u);
}

TEST(ContentRules, BothEndsNeedsEachClueToNameTheOther) {
  std::vector<Clue> clues = {
      {"a", "عاصمة صربيا", "بلغراد"},     {"b", "حرب ___ والغبراء", "داحس"}, {"c", "عاصمة مصر", "القاهرة"},
      {"d", "بلد عاصمته بلغراد", "صربيا"}, {"e", "حرب داحس و ___", "الغبراء"}, {"f", "نهر يمر بالقاهرة", "النيل"},
  };
  // Clues 2 and 5 do not pair up: the text of 5 holds القاهرة, but عاصمة مصر names neither النيل
  // nor نيل.
  EXPECT_EQ(bothEnds(clues), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}, {1, 4}}));
}
