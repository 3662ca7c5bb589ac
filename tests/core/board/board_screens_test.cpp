// Plays a little on the 16- and 20-syllable sample boards and saves screenshots of them.
#include "board_fixture.hpp"

using testing_support::BoardFixture;

namespace {
struct BoardScreens : BoardFixture {
  void playAndShoot(const std::string& name) {
    driver.advance(1000);
    ASSERT_TRUE(driver.screenshot(shotDir() / (name + "_fresh.png")));
    // The answer of clue 3, checked.
    enterClue(3);
    driver.advance(600);
    ASSERT_TRUE(tapCheck());
    int answered = 0;
    for (int i = 1; i <= 6; ++i) answered += area->tiles[static_cast<std::size_t>(i - 1)]->isAnswered();
    EXPECT_EQ(answered, 0);  // the board only shows; the check is the screen's
    area->revealClue(3);
    kb->destroyCurrentTiles();
    // A hint, as the screen gives it.
    auto hint = area->giveHint();
    ASSERT_TRUE(hint);
    kb->partiallySolve(hint->first, hint->second);
    kb->holder->hintsButton->show();
    kb->holder->hintsButton->turnOn();
    // Two keys of another clue in the holder.
    tapKey(keyFor(1, 1));
    driver.advance(1500);
    ASSERT_TRUE(driver.screenshot(shotDir() / (name + "_played.png")));
  }
};
}  // namespace

TEST_F(BoardScreens, Sixteen) {
  build(testing_support::sample16());
  EXPECT_EQ(kb->locationsGrid->cols, 4);
  playAndShoot("board16");
}

TEST_F(BoardScreens, Twenty) {
  build(testing_support::sample20());
  EXPECT_EQ(kb->locationsGrid->cols, 5);
  playAndShoot("board20");
}
