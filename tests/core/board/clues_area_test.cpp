// Clue cards and the clue area, driven on the headless stage.
#include "board_fixture.hpp"

using core::ClueTile;
using testing_support::BoardFixture;
using testing_support::clue;

namespace {
// Card numbers count from 1 like the clue numbers, while the tiles vector starts at 0.
struct CluesAreaTest : BoardFixture {
  ClueTile* card(int i) { return area->tiles[static_cast<std::size_t>(i - 1)]; }
  // A card on its own, without clue area, puzzle or saved progress. It is 266 wide and 320 high,
  // and the expected positions below rest on that.
  ClueTile* loneCard(core::ClueRecord c) {
    auto* t = stage.root().add<ClueTile>(ctx, 400, 400, 266, 320, std::move(c));
    driver.settle();
    return t;
  }
  // Splits n one-letter elements over two syllables, the first taking n / 2 rounded down: 7 gives
  // 3 and 4. The card then has n dots.
  static std::vector<std::vector<std::string>> letters(std::size_t n) {
    std::vector<std::vector<std::string>> s(2);
    for (std::size_t i = 0; i < n; ++i) s[i < n / 2 ? 0 : 1].push_back("ب");
    return s;
  }
};
}  // namespace

TEST_F(CluesAreaTest, DotsBySizeRightToLeftWithASlotForTheGap) {
  // The dots shrink as their number grows, so that the row fits the 266-wide card: 7 take 7 * 23 +
  // 6 * 6 = 197, 10 take 255, and 11 would take 270 at the size for 10 but need 260 at size 20.
  for (auto [n, size, pad] : {std::tuple{7u, 23.0, 6.0}, {8u, 21.0, 5.0}, {10u, 21.0, 5.0}, {11u, 20.0, 4.0}}) {
    auto* t = loneCard(clue("x", letters(n)));
    EXPECT_EQ(t->numOfDots, n);
    EXPECT_EQ(t->dotSize, size);
    EXPECT_EQ(t->padding, pad);
    EXPECT_NEAR(t->getDot(1)->x() - t->getDot(2)->x(), size + pad, 1e-9) << n;  // the first letter is rightmost
    EXPECT_NEAR(t->dots->gridWidth, n * size + (n - 1) * pad, 1e-9);
    t->removeSelf();
  }
  // The space is the fifth element. It gets a dot that is counted and takes up room but is not
  // shown, which leaves a gap between the words.
  auto* two = loneCard(clue("x", {{"ه", "ا"}, {"ت", "ف", " "}, {"ج", "و"}}));
  EXPECT_EQ(two->numOfDots, 7u);
  EXPECT_FALSE(two->getDot(5)->isVisible());
  EXPECT_TRUE(two->getDot(4)->isVisible());
  EXPECT_TRUE(two->getDot(6)->isVisible());
  EXPECT_NEAR(two->dots->y(), 0.34 * 320, 1e-9);
}

TEST_F(CluesAreaTest, RevealNextSyllableFlattensDotsThenShowsTheTextAtItsTime) {
  auto* t = loneCard(clue("x", {{"ب", "ا"}, {"ر", "ي"}, {"س"}}));
  ASSERT_EQ(t->revealNextSyllable(), 1);
  // The dots of a syllable start flattening 120 ms apart, so 1 ms before that step the first is
  // still shrinking and the second untouched. The text waits for 120 ms per dot, 240 ms here.
  driver.advance(119);
  EXPECT_GT(t->getDot(1)->height(), 0);
  EXPECT_DOUBLE_EQ(t->getDot(2)->height(), 23);  // the second dot starts 120 ms later
  EXPECT_EQ(t->revText, nullptr);
  driver.advance(121);  // 240 ms = 120 x 2 dots
  ASSERT_NE(t->revText, nullptr);
  EXPECT_EQ(t->revText->text(), "با");
  EXPECT_EQ(t->revText->font(), "Aljazeera");
  // The uncovered text has to span the dots it replaces: two of 23 and the gap of 6 make 52. The
  // font size is the smallest that reaches this, so one size less must fall short unless the size
  // is already 14, the lower limit.
  double target = 2 * 23 + 6;
  EXPECT_GE(t->revText->measuredWidth(), target);
  plat::Text smaller("با", "Aljazeera", t->revText->size() - 1);
  EXPECT_TRUE(t->revText->size() == 14 || smaller.measuredWidth() < target);
  driver.advance(400);
  EXPECT_DOUBLE_EQ(t->getDot(2)->height(), 0);
  EXPECT_DOUBLE_EQ(t->getDot(2)->alpha(), 0.3);
  EXPECT_DOUBLE_EQ(t->getDot(3)->height(), 23);
  // The text's right edge lies on dot 1's right edge.
  auto b = t->revText->contentBounds();
  auto d1 = t->getDot(1)->contentBounds();
  EXPECT_NEAR(b.xMax, (d1.xMin + d1.xMax) / 2 + 23 / 2.0, 0.5);
  EXPECT_EQ(t->revealNextSyllable(), 2);
  // One hidden syllable is left, and a hint for it would give the whole answer away.
  // revealNextSyllable() does not apply that rule itself, so the caller has to ask isHintable()
  // first.
  EXPECT_FALSE(t->isHintable());
  EXPECT_EQ(t->revealNextSyllable(), 3);
  EXPECT_EQ(t->revealNextSyllable(), std::nullopt);  // answered: nothing
}

TEST_F(CluesAreaTest, OneLetterHintAndALongPrefixStayWithinTheirSizes) {
  auto* t = loneCard(clue("x", {{"أ"}, {"س", "د"}}));
  t->revealNextSyllable();
  driver.advance(120);
  ASSERT_NE(t->revText, nullptr);
  // For a single letter the target is one dot plus one gap, 23 + 6 = 29, and not the 23 of the dot
  // alone.
  EXPECT_GE(t->revText->measuredWidth(), 29);
  plat::Text smaller("أ", "Aljazeera", t->revText->size() - 1);
  EXPECT_LT(smaller.measuredWidth(), 29);
  // Elements that draw nothing never reach their dots' width, at any size: the size is capped.
  auto* wide = loneCard(clue("x", {{"", "", "", "", "", "", "", "", "", ""}, {""}}));
  wide->revealNextSyllable();
  // Ten elements put the text at 1200 ms, so it is there by now. The search for a size that is
  // wide enough needs the cap to end, as empty elements stay at width zero.
  driver.advance(1300);
  ASSERT_NE(wide->revText, nullptr);
  EXPECT_EQ(wide->revText->size(), ClueTile::kMaxRevealSize);
}

TEST_F(CluesAreaTest, RevealAllFadesTheCentredAnswerInAfterTheDots) {
  auto* t = loneCard(clue("x", {{"ه", "ا"}, {"ت", "ف", " "}, {"ج", "و"}, {"ا", "ل"}}));
  t->revealNextSyllable();  // a hint whose text is still on its timer
  t->revealAll();
  // The text object exists at once with the full answer but stays transparent until the dots are
  // done.
  ASSERT_NE(t->revText, nullptr);
  EXPECT_EQ(t->revText->text(), "هاتف جوال");
  EXPECT_EQ(t->revText->size(), 44);
  EXPECT_DOUBLE_EQ(t->revText->x(), 0);
  // Nine elements, the space included, take 9 * 120 = 1080 ms. The hint's own timer was due at 240
  // ms, so it falls within this wait and must not bring back the shorter text.
  driver.advance(120 * 9 - 1);
  EXPECT_DOUBLE_EQ(t->revText->alpha(), 0);
  driver.advance(600);
  EXPECT_DOUBLE_EQ(t->revText->alpha(), 1);
  EXPECT_EQ(t->revText->text(), "هاتف جوال");  // the hint's timer did not replace it
  EXPECT_TRUE(t->isAnswered());
}

TEST_F(CluesAreaTest, TouchOnACardMakesTheHiddenDotsHop) {
  build(testing_support::sample16());
  auto* t = card(1);
  t->revealNextSyllable();
  driver.advance(600);
  // The dots of a card rest at one height, so the value of dot 3 serves for the others too.
  double rest = t->getDot(3)->y();
  auto b = t->bg->contentBounds();
  driver.touchBegin((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  driver.advance(200);
  EXPECT_NEAR(t->getDot(3)->y(), rest - 20, 0.05);  // the first hidden dot is up
  EXPECT_DOUBLE_EQ(t->getDot(1)->y(), rest);        // uncovered dots stay
  // The release comes while the dots are in motion. They must still end exactly at rest, or
  // repeated touches would move the row bit by bit.
  driver.touchEnd((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  driver.advance(1000);
  for (std::size_t i = 1; i <= t->numOfDots; ++i) EXPECT_DOUBLE_EQ(t->getDot(i)->y(), rest) << i;
}

TEST_F(CluesAreaTest, CardsInOrderWithACheckerboard) {
  build(testing_support::sample16());
  ASSERT_EQ(area->tiles.size(), 6u);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(card(i)->clue.text, record.clues[static_cast<std::size_t>(i - 1)].text);
  // Cards fill a row of three from the left, then the next, so card 4 lies below card 1. With an
  // odd number of columns, shading by odd and even number makes neighbours differ both across and
  // down.
  EXPECT_LT(card(1)->x(), card(2)->x());
  EXPECT_LT(card(1)->y(), card(4)->y());
  for (int i : {2, 4, 6}) EXPECT_DOUBLE_EQ(card(i)->bg->fillColor().a, 0.15) << i;
  for (int i : {1, 3, 5}) EXPECT_DOUBLE_EQ(card(i)->bg->fillColor().a, 0.1) << i;
  // Gives the numbers of the open cards as a list, not a single pick; an empty list means that the
  // puzzle is solved.
  EXPECT_EQ(area->getRandomUnsolvedClue(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  for (int i = 1; i <= 6; ++i) area->revealClue(i);
  EXPECT_TRUE(area->getRandomUnsolvedClue().empty());
  EXPECT_EQ(area->numOfAnswered(), 6);
}

TEST_F(CluesAreaTest, HintsGoOnlyToCardsWithTwoHiddenSyllables) {
  build(testing_support::sample16());
  // Clues 3, 4, 6 have two syllables: one hint each; clues 1, 2 three: two; clue 5 four: three.
  std::map<int, int> given;
  // The cards have 2 + 2 + 1 + 1 + 3 + 1 = 10 hints to give, so ten rounds use them up whatever
  // order the random choice takes.
  for (int round = 0; round < 10; ++round) {
    auto h = area->giveHint();
    ASSERT_TRUE(h) << round;
    // The second value is the number of the syllable just uncovered, so on each card it goes up by
    // one per hint.
    EXPECT_EQ(h->second, ++given[h->first]);
  }
  EXPECT_EQ(given, (std::map<int, int>{{1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 3}, {6, 1}}));
  EXPECT_FALSE(area->giveHint());  // every open card is one syllable short
  EXPECT_EQ(area->numOfAnswered(), 0);
  driver.advance(2700);
  EXPECT_DOUBLE_EQ(card(5)->border->alpha(), 0);  // the flash is over
}

TEST_F(CluesAreaTest, SavedProgressShowsAnswersAndHintedPrefixes) {
  {
    // This puzzle is gone before build() makes its own. The two share only the progress store, so
    // what the cards show below must come from there.
    core::puzzle p(record = testing_support::sample16(), progress, console);
    p.saveRevealedClueAll(2);
    p.saveRevealedClue(5, 2);
  }
  build(testing_support::sample16());
  driver.advance(2000);
  EXPECT_TRUE(card(2)->isAnswered());
  EXPECT_EQ(card(2)->revText->text(), "الهادي");
  EXPECT_EQ(card(2)->revText->size(), 44);
  EXPECT_EQ(card(5)->numOfRevealedSyllables, 2);
  EXPECT_EQ(card(5)->revText->text(), "هاتف ");
  // The two syllables have five elements with the space at the end, so five dots are flat. The
  // remaining four keep the full size of 21.
  for (std::size_t i = 1; i <= 5; ++i) EXPECT_DOUBLE_EQ(card(5)->getDot(i)->height(), 0) << i;
  EXPECT_EQ(card(5)->dotSize, 21);  // nine elements
  for (std::size_t i = 6; i <= 9; ++i) EXPECT_DOUBLE_EQ(card(5)->getDot(i)->height(), 21) << i;
}

TEST_F(CluesAreaTest, EqualSyllableListsAreRevealedByIndex) {
  // Clues 5 and 6 spell the same syllables: a restore of clue 6 reveals card 6, and a reveal by
  // content takes the first card still open.
  auto rec = testing_support::sample16();
  // Clues 1 to 4 get two syllables each to make room for a second clue of four: 4 * 2 + 2 * 4
  // keeps the total at 16.
  rec.clues[0] = clue("ملك الغابة", {{"أ"}, {"س", "د"}});
  rec.clues[1] = clue("عكس الليل", {{"ن", "ه", "ا"}, {"ر"}});
  rec.clues[2] = clue("فاكهة صفراء", {{"م", "و"}, {"ز"}});
  rec.clues[3] = clue("حيوان أليف", {{"ق", "ط"}, {"ة"}});
  rec.clues[5] = clue("جهاز آخر", rec.clues[4].syllables);
  {
    core::puzzle p(rec, progress, console);
    p.saveRevealedClueAll(6);
  }
  build(rec);
  EXPECT_FALSE(card(5)->isAnswered());
  EXPECT_TRUE(card(6)->isAnswered());
  // Card 6 has the same syllables but is answered already, so the match falls on card 5. A further
  // call finds no open card and changes nothing.
  area->reveal(rec.clues[4]);
  EXPECT_TRUE(card(5)->isAnswered());
  area->reveal(rec.clues[4]);  // nothing left open that matches
  EXPECT_EQ(area->numOfAnswered(), 2);
}

TEST_F(CluesAreaTest, ACountAboveTheTotalLeavesTheClueOpen) {
  // The inner keys are clue numbers, the values the syllables uncovered. Clue 3 has two, so 5
  // cannot be right and is passed over; for clue 4 the count of 2 is the full answer.
  ASSERT_TRUE(files.writeDoc("puzzles_status_file_1", R"({"1_puzz_id_81": {"3": 5, "4": 2}})"));
  // A new store is opened after the file was written, and the board is put together by hand
  // because build() would use the fixture's own store.
  core::PuzzleProgressStore reopened(files, console);
  record = testing_support::sample16();
  puz = std::make_unique<core::puzzle>(record, reopened, console);
  auto* a = stage.root().add<core::CluesArea>(ctx, 400, 400, 266, 320, 2, 3, *puz);
  auto* k = core::SylKB::create(stage.root(), ctx, W, kbH, *puz);
  driver.advance(1000);
  EXPECT_FALSE(a->tiles[2]->isAnswered());
  EXPECT_EQ(a->tiles[2]->revText, nullptr);
  EXPECT_TRUE(a->tiles[3]->isAnswered());
  EXPECT_EQ(k->tiles.size(), 14u);  // only clue 4's two keys are gone
}

TEST_F(CluesAreaTest, NewPuzzleSwapsTheCardsAndShowsItsProgress) {
  build(testing_support::sample16());
  area->revealClue(1);
  auto next = testing_support::sample20();
  core::puzzle np(next, progress, console);
  // Saved before the swap, so the new card 1 has to come up with two syllables uncovered. record
  // still holds the old puzzle and serves for the comparison below.
  np.saveRevealedClue(1, 2);
  area->setNewPuzzle(np);
  // The old dots go at once, while the old clue text stays until the swap at 500 ms. Code that
  // runs in between must expect dots to be null.
  EXPECT_EQ(card(1)->dots, nullptr);
  EXPECT_TRUE(console.contains("F: setnNewClue"));
  EXPECT_TRUE(console.contains("F: removeDotsGrid"));
  driver.advance(499);
  EXPECT_EQ(card(1)->clue.text, record.clues[0].text);
  driver.advance(1);
  EXPECT_EQ(card(1)->clue.text, next.clues[0].text);
  EXPECT_EQ(card(3)->numOfDots, 5u);
  driver.advance(1000);
  EXPECT_EQ(card(1)->numOfRevealedSyllables, 2);
  EXPECT_EQ(card(1)->revText->text(), "طبا");
  EXPECT_NEAR(card(1)->textclue->alpha(), 1, 1e-9);
  // Card 1 was answered in the old puzzle; the swap has to clear that, or the new clue would count
  // as solved.
  EXPECT_EQ(area->numOfAnswered(), 0);
}

TEST_F(CluesAreaTest, TutorialHidesAndShowsCards) {
  build(testing_support::sample16());
  area->hideAll();
  area->showClue(3);
  // The clue text fades in over 800 ms and only then do the dots begin, taking another 600 ms.
  // Hidden cards keep their background, so the area does not look empty.
  driver.advance(799);
  EXPECT_LT(card(3)->textclue->alpha(), 1);
  driver.advance(1);
  EXPECT_DOUBLE_EQ(card(3)->textclue->alpha(), 1);
  EXPECT_DOUBLE_EQ(card(3)->dots->alpha(), 0);
  driver.advance(600);
  EXPECT_DOUBLE_EQ(card(3)->dots->alpha(), 1);
  EXPECT_DOUBLE_EQ(card(1)->textclue->alpha(), 0);
  EXPECT_DOUBLE_EQ(card(1)->bg->alpha(), 1);
  // Also covers card 3, which is showing already and must stay fully visible.
  area->showAll();
  driver.advance(800);
  for (int i = 1; i <= 6; ++i) EXPECT_DOUBLE_EQ(card(i)->textclue->alpha(), 1) << i;
}
