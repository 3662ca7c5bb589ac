// The game's start to its first frame, headless and without writing a PNG: every service made, the
// start-up steps, "applicationStart", the splash built (which reads the story list) and drawn.
// And the story list's parse alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/model/puzzle_list.hpp"
#include "platform/base/console.hpp"
#include "platform/base/event_bus.hpp"
#include "platform/base/files.hpp"
#include "platform/base/loop.hpp"
#include "platform/display/stage.hpp"
#include "platform/testing/fake_http.hpp"
#include "scenes/shell.hpp"

namespace {

// The random number in the name keeps two runs at the same time from sharing, and emptying, one
// folder.
std::filesystem::path freshDir() {
  std::random_device rd;
  auto p = std::filesystem::temp_directory_path() / ("sc_bench_start_" + std::to_string(rd()));
  std::filesystem::create_directories(p);
  return p;
}

void BM_GameStartToFirstFrame(benchmark::State& state) {
  const auto docs = freshDir();
  for (auto _ : state) {
    // Emptying the folder is left out of the time. Each pass starts with no documents, so nothing
    // an earlier start wrote can change the next one.
    state.PauseTiming();
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    state.ResumeTiming();
    // The order of these declarations matters: later objects take references to earlier ones, and
    // they are destroyed in reverse, the app first.
    plat::Loop loop(plat::Loop::Mode::Simulated);
    plat::Files files(docs, SC_RES_DIR);
    plat::Console console(false);
    plat::RecordingSound sound(loop);
    plat::EventBus bus;
    plat::Stage stage(loop, files, sound, bus, 1080, 1920);
    plat::testing::FakeHttp http(loop, &files);
    scenes::AppOptions options;
    options.seed = 1;
    scenes::GameApp app(stage, console, http, options);
    stage.appEvent(plat::AppEvent::Start);
    // The Start event may leave work queued on the loop, so that work runs before the frame is
    // stepped and drawn.
    loop.runReady();
    stage.frame();
    benchmark::DoNotOptimize(stage.redraw(true));
  }
  std::filesystem::remove_all(docs);
}
BENCHMARK(BM_GameStartToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_StoryListParse(benchmark::State& state) {
  // Read once, before the loop, so the figure holds the parse and no disk access.
  auto text = plat::Files::readFile(SC_DATA_DIR "/puzzles.txt");
  if (!text) {
    state.SkipWithError("no story list");
    return;
  }
  std::size_t records = 0;
  for (auto _ : state) {
    auto list = core::parsePuzzleList(*text);
    // A list that fails to parse counts as 0 records, which then shows in the "records" counter.
    records = list ? list.value->size() : 0;
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_StoryListParse)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
