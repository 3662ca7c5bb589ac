// Stores written by a process that is killed at random moments: every store loads with the old or
// the new content, and no temporary file piles up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "comm/base/datasaver.hpp"
#include "core/model/app_settings.hpp"
#include "core/model/puzzle.hpp"
#include "support/sample_puzzles.hpp"
#include "support/temp_dir.hpp"

namespace {

const plat::BuildConfig kConfig{plat::Json::object()};
const core::PuzzleRecord kRecord = testing_support::sample16();

// What one run of the writer left: the counter in each store (0 before the first write).
struct Seen {
  std::int64_t settings = 0, progress = 0, recorder = 0;
  bool whole = true;  // each written table has its padding and the recorder its time
};

Seen load(plat::Files& files, plat::Console& console) {
  plat::Loop clock;
  core::app_settings settings(files, console, kConfig, {});
  core::PuzzleProgressStore progress(files, console);
  core::puzzle p(kRecord, progress, console);
  comm::eventRecorder recorder(files, console, clock);
  Seen s{plat::jget::integer(settings.store().data, "kill_k").value_or(0),
         plat::jget::integer(p.sylsRevealedMap(), "1").value_or(0), recorder.timesOccured("tick")};
  auto padded = [](const comm::datasaver& store, char c) {
    return store.get("pad") == plat::Json(std::string(32 * 1024, c));
  };
  if (s.settings > 0) s.whole &= padded(settings.store(), 'p');
  if (s.progress > 0) s.whole &= padded(progress.store, 'q');
  if (s.recorder > 0) s.whole &= padded(recorder.eventsSaver, 'r') && recorder.lastOccur("tick").has_value();
  return s;
}

// The writer: carries each counter on from where its store stands and writes all three stores
// as fast as it can, until it is killed.
[[noreturn]] void writer(plat::Files& files, int ready, int first) {
  plat::Console console(false);
  plat::Loop clock;
  core::app_settings settings(files, console, kConfig, {});
  core::PuzzleProgressStore progress(files, console);
  core::puzzle p(kRecord, progress, console);
  comm::eventRecorder recorder(files, console, clock);
  // Padding makes each write long enough for kills to land inside it.
  settings.store().data["pad"] = std::string(32 * 1024, 'p');
  progress.store.data["pad"] = std::string(32 * 1024, 'q');
  recorder.eventsSaver.data["pad"] = std::string(32 * 1024, 'r');
  std::int64_t k = plat::jget::integer(settings.store().data, "kill_k").value_or(0);
  std::int64_t n = plat::jget::integer(p.sylsRevealedMap(), "1").value_or(0);
  char byte = 1;
  if (::write(ready, &byte, 1) != 1) ::_exit(3);
  // Each run starts with another store, so that kills soon after the start reach all three.
  for (int i = first;; ++i) {
    switch (i % 3) {
      case 0: settings.set("kill_k", ++k); break;
      case 1: p.saveRevealedClue(1, static_cast<int>(++n)); break;
      default: recorder.record("tick"); break;
    }
  }
}

std::size_t leftovers(const std::filesystem::path& docs) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(docs)) {
    const std::string name = e.path().filename().string();
    if (name.find(".tmp.") != std::string::npos) ++n;
    EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;  // no store was damaged
  }
  return n;
}

}  // namespace

TEST(KillDuringWrites, EveryStoreLoadsWithTheOldOrTheNewContent) {
  int rounds = 200;  // SC_KILL_ROUNDS=1000 for a longer run by hand
  if (const char* env = std::getenv("SC_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
  testing_support::TempDir dir;
  plat::Files files(dir.path() / "docs", dir.path() / "res");
  plat::Console console(false);
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  Seen before;
  int landedMidway = 0;
  for (int round = 0; round < rounds; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      writer(files, pipeFds[1], round);
    }
    ::close(pipeFds[1]);
    char byte = 0;
    ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1) << "the writer did not start, round " << round;
    ::close(pipeFds[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

    // At most one temporary file per store, from the write the kill cut short.
    std::size_t left = leftovers(files.documentsDir());
    EXPECT_LE(left, 3u) << "round " << round;
    landedMidway += left > 0;
    Seen now = load(files, console);
    // Old or new: each store holds a whole table the writer wrote, never behind what the last
    // run left (a lost or damaged store would read as empty).
    EXPECT_GE(now.settings, before.settings) << "round " << round;
    EXPECT_GE(now.progress, before.progress) << "round " << round;
    EXPECT_GE(now.recorder, before.recorder) << "round " << round;
    EXPECT_TRUE(now.whole) << "round " << round;
    EXPECT_EQ(leftovers(files.documentsDir()), 0u) << "opening removes them, round " << round;
    before = now;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(std::min({before.settings, before.progress, before.recorder}), 0) << "a store was never written";
  RecordProperty("progressWrites", static_cast<int>(before.progress));
  RecordProperty("recorderWrites", static_cast<int>(before.recorder));
  EXPECT_GT(landedMidway, rounds / 10) << "too few kills landed inside a write";
  RecordProperty("killsInsideAWrite", landedMidway);
  RecordProperty("writes", static_cast<int>(before.settings));
}
