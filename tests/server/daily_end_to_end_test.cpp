// The daily files as the game gets them: the manager over the real HTTP client, against the local
// server, with the network clock synced on its Date header.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "scenes/daily_puzzle_manager.hpp"
#include "server/local_server.hpp"
#include "support/closed_port.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using plat::DownloadEvent;
using scenes::daily_puzzle_manager;

namespace {

using testing_support::closedPort;

struct DailyEndToEnd : ::testing::Test {
  testing_support::TempDir dir;
  plat::Files files{dir.path() / "docs", SC_SOURCE_DIR};
  plat::Console console{false};
  plat::Loop loop;
  std::unique_ptr<plat::Http> http = plat::makeCurlHttp(loop, files);
  localsrv::LocalServer server{localsrv::LocalServerOptions::fromSourceTree(dir.path() / "registry")};
  plat::BuildConfig config;
  core::app_settings settings{files, console, config, {}};
  comm::eventRecorder recorder{files, console, loop};
  comm::datasaver status{files, console, daily_puzzle_manager::kStatusStore};
  comm::NetworkClock clock{*http, loop, console, localsrv::localAddresses(server).timeSourceUrl};

  std::unique_ptr<daily_puzzle_manager> make(const std::string& storage) {
    return std::make_unique<daily_puzzle_manager>(loop, files, *http, clock, settings, recorder, status, console,
                                                  storage);
  }
  // Downloads n and waits for its end; true when it ended well.
  bool fetch(daily_puzzle_manager& m, int n) {
    std::optional<DownloadEvent> end;
    m.download(n, [&](const DownloadEvent& e) {
      if (e.phase == "ended") end = e;
    });
    EXPECT_TRUE(loop.runUntil([&] { return end.has_value(); }, 10000));
    return end && !end->isError;
  }
};

}  // namespace

TEST_F(DailyEndToEnd, TodaysThreePuzzlesComeFromTheLocalServer) {
  auto manager = make(localsrv::localAddresses(server).storageFolderUrl);
  clock.sync();
  manager->refreshNumOfDailyPuzzles();
  ASSERT_TRUE(loop.runUntil([&] { return clock.isSynced() && recorder.hasEverOccured("DPZUPDATE"); }, 10000));
  EXPECT_TRUE(manager->isSynced());
  auto shipped = plat::Files::readFile(fs::path(SC_SOURCE_DIR) / "daily/stats_dpz.txt");
  ASSERT_TRUE(shipped);
  auto stats = plat::parseJson(*shipped);
  ASSERT_TRUE(stats);
  const int pool = static_cast<int>(plat::jget::integer(*stats, "num").value_or(0));
  EXPECT_EQ(manager->getNumOfDailyPuzzles(), pool);
  EXPECT_EQ(files.readDoc("stats_dpz.txt"), shipped);

  auto row = manager->dayRow(1);
  for (const auto& cell : row.cells) {
    SCOPED_TRACE(cell.statusKey);
    ASSERT_FALSE(manager->isCached(cell.fileNumber));
    ASSERT_TRUE(fetch(*manager, cell.fileNumber));
    auto record = manager->getPuzzle(cell.fileNumber);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->puzzleId, "id_" + std::to_string(cell.fileNumber));
    EXPECT_EQ(core::checkRecord(*record), std::nullopt);
  }

  // A file the folder does not hold: nothing stays, whatever the HTTP layer does with the body.
  EXPECT_FALSE(fetch(*manager, pool + 1));
  EXPECT_FALSE(files.docExists("puzz_" + std::to_string(pool + 1) + ".txt"));

  // The build configuration switched to an unreachable address: every cached file stays.
  auto offline = make("http://127.0.0.1:" + std::to_string(closedPort()) + "/qm3v/");
  for (const auto& cell : row.cells) EXPECT_TRUE(offline->isCached(cell.fileNumber));
  int other = 1;
  while (std::any_of(row.cells.begin(), row.cells.end(), [&](const auto& c) { return c.fileNumber == other; })) ++other;
  EXPECT_FALSE(fetch(*offline, other));
  for (const auto& cell : row.cells) EXPECT_TRUE(offline->isCached(cell.fileNumber));
  for (const auto& name : fs::directory_iterator(files.documentsDir()))
    EXPECT_NE(name.path().filename().string().front(), '.') << name.path();
}
