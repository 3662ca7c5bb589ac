/*
 * Builds the whole scene in the constructor, then works only through callbacks: a tap on the tile
 * runs tapped(), and the back key asks the stage to quit if backQuits was set. Both callbacks hold
 * this, so the Demo must exist for as long as they can fire. tapped() relies on tile_, counter_
 * and click_, which the constructor fills.
 */
#include "demo.hpp"

#include <string>

namespace plat {

Demo::Demo(Stage& stage, Group& parent, bool backQuits) : stage_(&stage) {
  const double W = stage.contentWidth(), H = stage.contentHeight();
  auto* layer = parent.add<Group>();
  layer->setName("demo");

  auto* bg = layer->add<Rect>(W, H);
  bg->setPosition(W / 2, H / 2);
  bg->setFillColor({0.22, 0.4, 0.42, 1});

  auto* header = layer->add<Rect>(W, 0.07 * H);
  header->setPosition(W / 2, 0.035 * H);
  header->setFillColor({1, 1, 1, 0.1});
  auto* title = layer->add<Text>("لغز 1", "AGOOGLE", 50);
  title->setPosition(W / 2, 0.035 * H);
  title->setAlpha(0.8);

  // Clue cards in a checkerboard.
  const char* clues[] = {"عاصمة مصر", "كوكب أحمر", "لون السماء", "ملك الغابة", "سفينة الصحراء", "أكبر محيط"};
  for (int k = 0; k < 6; ++k) {
    auto* card = layer->add<Group>();
    // The position is the card's centre; k % 3 is the column and k / 3, an integer division, the
    // row. Card 4 is in column 1, row 1: x = W/6 + W/3 = W/2, y = (0.07 + 0.1125 + 0.225) H =
    // 0.4075 H.
    card->setPosition(W / 6 + (k % 3) * W / 3, 0.07 * H + 0.45 * H / 4 + (k / 3) * 0.45 * H / 2);
    auto* cbg = card->add<Rect>(W / 3, 0.45 * H / 2);
    // Three cards to a row is an odd number, so k % 2 also alternates down each column: cards 0
    // and 3 differ.
    cbg->setFillColor({1, 1, 1, (k % 2) ? 0.15 : 0.1});
    auto* t = card->add<Text>(clues[k], "AGOOGLE", 36, 0.97 * W / 3);
    t->setY(-30);
    for (int i = 0; i < 4; ++i) {
      auto* dot = card->add<Circle>(11.5);
      // The offsets are 43.5, 14.5, -14.5 and -43.5, centred on the card.
      dot->setPosition((1.5 - i) * 29, 0.34 * 0.45 * H / 2);
      dot->setFillColor({1, 0.83, 0.2, 1});
    }
  }

  // A row of syllable keys, drawn as given.
  const char* syls[] = {"ال", "قا", "هر", "ة"};
  for (int k = 0; k < 4; ++k) {
    auto* key = layer->add<Group>();
    // x falls as k grows (offsets 210, 70, -70, -210), so the syllables read from right to left.
    // Keys 129.7 wide at steps of 140 leave gaps of 10.3.
    key->setPosition(W / 2 + (1.5 - k) * 140, 0.62 * H);
    auto* r = key->add<RoundedRect>(129.7, 97.3, 5);
    r->setFillColor({242 / 255.0, 236 / 255.0, 247 / 255.0, 1});
    r->setStrokeColor({0.6, 0.6, 0.6, 1});
    r->setStrokeWidth(2);
    auto* label = key->add<Text>(syls[k], "Aljazeera", 52);
    label->setColor({47 / 255.0, 45 / 255.0, 49 / 255.0, 0.9});
  }

  // The tappable tile: it turns once with an elastic ease and counts the taps.
  auto* tile = layer->add<Group>();
  tile->setName("demoTile");
  tile->setPosition(W / 2, 0.78 * H);
  auto* face = tile->add<RoundedRect>(300, 110, 15);
  face->setFillColor({0.85, 0.85, 0.85, 1});
  auto* label = tile->add<Text>("اضغط هنا", "AGOOGLE", 54);
  label->setColor({0.15, 0.15, 0.15, 1});
  tile->addTapListener([this](const TouchEvent&) {
    tapped();
    return true;
  });
  tile_ = tile;

  counter_ = layer->add<Text>("عدد النقرات: 0", "Aljazeera", 36);
  counter_->setPosition(W / 2, 0.87 * H);

  // A glow that turns for ever.
  auto* glow = layer->add<RoundedRect>(60, 60, 10);
  glow->setName("spinner");
  glow->setPosition(80, 0.78 * H);
  glow->setFillColor({1, 0.9, 0.4, 0.8});
  // Each round adds a full 360 degrees, so the next one starts at the same angle without a jump.
  stage.transitions().to(glow, {.time = 4000, .delta = true, .iterations = 0, .rotation = 360});

  click_ = stage.loadSound("res/sounds/click.mp3");
  // Whatever every Demo needs must come above this return.
  if (!backQuits) return;
  keySub_ = stage.events().listen("key", [this](const Json& e) {
    if (e.value("keyName", "") == "back" && e.value("phase", "") == "up") stage_->requestQuit();
  });
}

void Demo::tapped() {
  ++taps_;
  counter_->setText("عدد النقرات: " + std::to_string(taps_));
  stage_->sound().play(click_);
  Transitions& tr = stage_->transitions();
  // Running transitions go first, or they would keep changing the tile after the reset. The reset
  // matters for a tap in mid-animation: from() ends at the scale it finds, which must be 1 and not
  // a value on the way.
  tr.cancelAll(tile_);
  tile_->setRotation(0);
  tile_->setScale(1, 1);
  tr.to(tile_, {.time = 900, .easing = Easing::OutElastic, .delta = true, .rotation = 360});
  tr.from(tile_, {.time = 300, .easing = Easing::OutQuad, .xScale = 1.3, .yScale = 1.3});
}

}  // namespace plat
