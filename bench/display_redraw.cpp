// Redraw cost of a play-screen-sized display list at 1080 x 1920: about 120 objects, 30 of them
// Arabic texts. Reports the median of repeated runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/base/event_bus.hpp"
#include "platform/base/files.hpp"
#include "platform/base/loop.hpp"
#include "platform/display/stage.hpp"

namespace {
using namespace plat;

// The screen that the redraw benchmarks draw, built once in the constructor. Members are
// initialised in the order they are declared, so the loop, files, sound and bus have to stand
// before the stage that is built from them.
struct Screen {
  Loop loop{Loop::Mode::Simulated};
  Files files{std::filesystem::temp_directory_path() / "sc_bench_docs", std::filesystem::temp_directory_path()};
  RecordingSound sound{loop};
  EventBus bus;
  Stage stage{loop, files, sound, bus, 1080, 1920};
  int objects = 0, texts = 0;

  // Adds an object to a group and counts it, so the totals reported with the timings follow the
  // layout when it changes. Groups count as objects too; only plain Text raises the text count.
  template <class T, class... A>
  T* add(Group& g, A&&... a) {
    ++objects;
    if constexpr (std::is_same_v<T, Text>) ++texts;
    return g.add<T>(std::forward<A>(a)...);
  }

  Screen() {
    const double W = stage.contentWidth(), H = stage.contentHeight();
    Group& root = stage.root();
    auto* bg = add<Rect>(root, W, H);
    bg->setPosition(W / 2, H / 2);
    bg->setFillColor({0.22, 0.4, 0.42, 1});
    // Header: band, title, balance.
    auto* header = add<Group>(root);
    header->setPosition(W / 2, 0.035 * H + 10);
    add<Rect>(*header, W, 0.07 * H)->setFillColor({1, 1, 1, 0.1});
    add<Text>(*header, "لغز 128", "AGOOGLE", 50)->setAlpha(0.8);
    add<Text>(*header, "25", "AGOOGLE", 40)->setX(-280);
    // Six clue cards: background, border, clue text, six dots, revealed letters.
    const char* clues[] = {"عاصمة المملكة العربية السعودية", "نهر يمر في مصر", "كوكب أحمر",
                           "أكبر محيط في العالم", "حيوان يلقب بسفينة الصحراء", "لون السماء الصافية"};
    for (int k = 0; k < 6; ++k) {
      auto* card = add<Group>(root);
      // Three columns and two rows, placed by their centres. Card 4 is in column 1 and row 1, so x
      // is W/6 + W/3 = W/2 and y is 0.07H + 0.1125H + 0.225H = 0.4075H.
      card->setPosition(W / 6 + (k % 3) * W / 3, 0.07 * H + 0.45 * H / 4 + (k / 3) * 0.45 * H / 2);
      double w = W / 3, h = 0.45 * H / 2;
      add<Rect>(*card, w, h)->setFillColor({1, 1, 1, k % 2 ? 0.15 : 0.1});
      auto* border = add<Rect>(*card, w - 5, h - 5);
      border->setFillColor({0, 0, 0, 0});
      border->setStrokeColor({1, 1, 1, 1});
      border->setStrokeWidth(5);
      border->setAlpha(0.5);
      auto* t = add<Text>(*card, clues[k], "AGOOGLE", 36, 0.97 * w);
      t->setAnchorY(0);
      t->setY(-h / 2 + 22);
      auto* dots = add<Group>(*card);
      dots->setY(0.34 * h);
      for (int i = 0; i < 6; ++i) {
        auto* d = add<Circle>(*dots, 11.5);
        // Centres the six dots on the card: x runs from -72.5 to 72.5 in steps of 29.
        d->setX((i - 2.5) * 29);
        d->setFillColor({1, 0.85, 0.2, 1});
      }
      auto* rev = add<Text>(*card, "الرياض", "Aljazeera", 30);
      rev->setY(0.34 * h - 12);
    }
    // Keyboard: 16 keys with their labels, the holder band, two buttons.
    auto* kb = add<Group>(root);
    kb->setPosition(W / 2, 0.71 * H);
    add<Rect>(*kb, W, 0.2 * 0.38 * H)->setFillColor({1, 1, 1, 0.05});
    add<Circle>(*kb, 40)->setX(320);
    add<Circle>(*kb, 30)->setX(-320);
    const char* syls[] = {"ال", "ريا", "ض", "نـ", "يل", "مر", "يخ", "الها", "دي", "جـ",
                          "مل", "أز", "رق", "بر", "تقا", "ل", "سما", "ء", "كو", "كب"};
    // Uses the first 16 of the 20 syllables in a grid of four by four. Key 5 is in column 1 and
    // row 1, at x = -210 + 140 = -70 and y = -60 + 105 = 45.
    for (int k = 0; k < 16; ++k) {
      auto* key = add<Group>(*kb);
      key->setPosition(-210 + (k % 4) * 140, -60 + (k / 4) * 105);
      auto* r = add<RoundedRect>(*key, 129.7, 97.3, 5);
      r->setFillColor({242 / 255.0, 236 / 255.0, 247 / 255.0, 1});
      r->setStrokeColor({0, 0, 0, 0.3});
      r->setStrokeWidth(2);
      auto* label = add<Text>(*key, syls[k], "Aljazeera", 52);
      label->setColor({47 / 255.0, 45 / 255.0, 49 / 255.0, 0.9});
    }
    stage.redraw(true);  // layouts and font caches warm
  }
};

// Built on the first call and shared by both redraw benchmarks. They call it ahead of their timing
// loops, so the building is not part of the measured time.
Screen& screen() {
  static Screen s;
  return s;
}

// Passing true forces the redraw although nothing on the screen changes between rounds.
void BM_FullRedraw(benchmark::State& state) {
  Screen& s = screen();
  for (auto _ : state) s.stage.redraw(true);
  // With the layout above these are 129 objects, 30 of them texts: 2 in the header, 2 on each of 6
  // cards and 16 key labels.
  state.counters["objects"] = s.objects;
  state.counters["texts"] = s.texts;
}
// The benchmark runs ten times, and only the aggregates such as mean, median and standard
// deviation are printed.
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_UnchangedFrame(benchmark::State& state) {
  Screen& s = screen();
  // Draws whatever is still pending before the timing starts, so the loop begins with an unchanged
  // screen.
  s.stage.redraw();
  int drawn = 0;
  for (auto _ : state) {
    s.stage.frame();
    // Sums what redraw returns over all rounds, so the counter shows whether frames meant to be
    // idle were drawn after all.
    drawn += s.stage.redraw();
  }
  state.counters["redraws"] = drawn;
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The text is made once outside the loop and not altered, so the rounds ask for the same width
// again. DoNotOptimize keeps the compiler from removing a call whose result is unused.
void BM_TextWidthCached(benchmark::State& state) {
  Text t("عاصمة المملكة العربية السعودية", "AGOOGLE", 36, 250);
  for (auto _ : state) benchmark::DoNotOptimize(t.measuredWidth());
}
BENCHMARK(BM_TextWidthCached)->Unit(benchmark::kMicrosecond);

void BM_TextWidthAfterChange(benchmark::State& state) {
  Text t("عاصمة المملكة العربية السعودية", "AGOOGLE", 36, 250);
  double size = 36;
  for (auto _ : state) {
    // Switches between 36 and 37 so that each round sets a size different from the last. It starts
    // at the size the text was made with, so the first round already changes it, to 37.
    size = size == 36 ? 37 : 36;
    t.setSize(size);
    benchmark::DoNotOptimize(t.measuredWidth());
  }
}
BENCHMARK(BM_TextWidthAfterChange)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies the main function, which runs the benchmarks registered above and reads the library's
// command-line flags.
BENCHMARK_MAIN();
