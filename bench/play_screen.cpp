// The real story play screen at 1080 x 1920 on a 20-syllable level: a full redraw, and the frame
// drawn while one key moves into the holder. Medians of repeated runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/display/headless.hpp"
#include "platform/testing/fake_http.hpp"
#include "scenes/scene_puzzle.hpp"
#include "scenes/shell.hpp"

namespace {

struct PlayBench {
  std::filesystem::path docs = std::filesystem::temp_directory_path() / "sc_bench_play_docs";
  plat::Files files{docs, SC_SOURCE_DIR};
  plat::Console console{false};
  plat::Loop loop;
  plat::RecordingSound sound{loop};
  plat::EventBus bus;
  plat::Stage stage{loop, files, sound, bus, 1080, 1920};
  plat::HeadlessDriver driver{stage};
  plat::testing::FakeHttp http{loop, &files};
  std::unique_ptr<scenes::GameApp> app;
  core::SylKB* kb = nullptr;
  bool ok = false;

  PlayBench() {
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    scenes::AppOptions o;
    o.seed = 1;
    // The first story level of 20 syllables.
    auto list = core::loadPuzzleList(o.puzzlesFile);
    if (!list) return;
    int level = 0;
    for (std::size_t i = 1; i < list.value->size() && !level; ++i)
      if (core::syllableTotal((*list.value)[i]) == 20) level = static_cast<int>(i + 1);
    if (!level) return;
    files.writeDoc("settings", plat::dumpJson(plat::Json{{"maxSolvedLevelKey", level - 1}, {"firstTurnOn", false}}));
    app = std::make_unique<scenes::GameApp>(stage, console, http, o);
    driver.appEvent(plat::AppEvent::Start);
    driver.advance(4000);
    while (app->context().presenter.covering()) {
      driver.back();
      driver.advance(100);
    }
    app->context().scenes.gotoScene(scenes::scene_puzzle::kName);
    driver.advance(12000);
    auto* s = dynamic_cast<scenes::PlayScreenBase*>(app->context().scenes.currentScene());
    kb = s ? s->keyboard() : nullptr;
    ok = kb && kb->tiles.size() == 20;
    stage.redraw(true);
  }
  ~PlayBench() {
    app.reset();
    std::filesystem::remove_all(docs);
  }
};

PlayBench& bench() {
  static PlayBench b;
  return b;
}

void BM_PlayScreenFullRedraw(benchmark::State& state) {
  PlayBench& b = bench();
  if (!b.ok) {
    state.SkipWithError("no 20-syllable play screen");
    return;
  }
  for (auto _ : state) b.stage.redraw(true);
}
BENCHMARK(BM_PlayScreenFullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// One key tapped into the holder (or back home), 100 ms of its move, then the frame is timed:
// the transitions' step and the redraw it causes.
void BM_PlayScreenFrameWhileAKeyMoves(benchmark::State& state) {
  PlayBench& b = bench();
  if (!b.ok) {
    state.SkipWithError("no 20-syllable play screen");
    return;
  }
  auto name = b.kb->tiles.front()->getDisplayObject()->name();
  int drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.driver.tap(name);
    b.loop.advance(100);
    state.ResumeTiming();
    b.stage.frame();
    drawn += b.stage.redraw();
    state.PauseTiming();
    b.driver.advance(400);
    state.ResumeTiming();
  }
  state.counters["redraws"] = drawn;
}
BENCHMARK(BM_PlayScreenFrameWhileAKeyMoves)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
