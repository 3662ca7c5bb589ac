#pragma once
// The daily puzzle files: the daily rule that puts a pool file into each cell of each date, the
// status keys, the local cache of downloaded files and the refresh of the pool size from
// "stats_dpz.txt". The daily table and the daily play screen use it; it draws nothing.
//
// A download goes to a temporary documents name and takes its real name only when it ended with
// status 200, stays within its size cap and, for a daily file, decodes to a record that passes the
// record check. Anything else leaves the cached file as it was and reaches the listener as an
// error "ended".
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/base/datasaver.hpp"
#include "comm/base/network_clock.hpp"
#include "core/model/app_settings.hpp"
#include "core/model/puzzle_record.hpp"
#include "platform/base/calendar.hpp"
#include "platform/base/console.hpp"
#include "platform/base/files.hpp"
#include "platform/base/http.hpp"
#include "platform/base/loop.hpp"

namespace scenes {

// The daily rule: pool file of the cell of order i (1 to 3) of a date, by its day of the year.
int dailyFileNumber(const plat::CivilTime& date, int order, std::int64_t poolSize);
// rowDate + "-" + i + "-" + "puzz_" + n, rowDate without leading zeros ("2017-6-5-2-puzz_107").
std::string statusKey(const plat::CivilTime& date, int order, std::int64_t poolSize);
// The local date daysBack calendar days before the local date of epochSeconds, with its weekday and
// day of the year; counted on the calendar, so a daylight-saving change moves no row.
plat::CivilTime localDateDaysBack(double epochSeconds, int daysBack);

struct DailyCell {
  int order = 1;        // 1 to 3
  int fileNumber = 1;   // n
  std::string fileName; // "puzz_" + n, without ".txt"
  std::string statusKey;
  bool solved = false;
};

struct DayRow {
  plat::CivilTime date;
  std::string rowDate;      // "2017-6-5"
  std::string weekdayName;  // Arabic
  std::array<DailyCell, 3> cells;
};

class daily_puzzle_manager {
 public:
  using Listener = std::function<void(const plat::DownloadEvent&)>;

  static constexpr const char* kStatsFile = "stats_dpz.txt";
  static constexpr const char* kUpdateEvent = "DPZUPDATE";
  static constexpr const char* kStatusStore = "dailyStatusSaver";
  static constexpr std::int64_t kMaxDailyBytes = 256 * 1024;
  static constexpr std::int64_t kMaxStatsBytes = 4 * 1024;
  static constexpr std::int64_t kMaxPoolSize = 100000;
  static constexpr double kMaxRefreshDays = 365;

  // storageFolderUrl is the base address of the storage folder, ending in "/"; the file names
  // follow it directly. dailyStatus is the store "dailyStatusSaver". Temporary downloads left by
  // a killed run are removed here.
  daily_puzzle_manager(plat::Loop& loop, plat::Files& files, plat::Http& http, const comm::NetworkClock& clock,
                       core::app_settings& settings, comm::eventRecorder& recorder,
                       const comm::datasaver& dailyStatus, plat::Console& console, std::string storageFolderUrl);
  // Downloads in flight are cancelled; their listeners hear nothing more. Goes before the Http it
  // was given (the application context builds it after the HTTP client).
  ~daily_puzzle_manager();
  daily_puzzle_manager(const daily_puzzle_manager&) = delete;
  daily_puzzle_manager& operator=(const daily_puzzle_manager&) = delete;

  static std::string fileName(int n);  // "puzz_" + n + ".txt"

  // True when the cached file opens and decodes to a good record. A cached file that does not is
  // deleted, so the cell downloads it again.
  bool isCached(int n);
  // The cached record, none when not cached (a broken file is deleted, as for isCached).
  std::optional<core::PuzzleRecord> getPuzzle(int n);
  // Starts the download of "puzz_" + n + ".txt" unless one is in flight, whose events the listener
  // then joins. The listener hears "began", "progress" and exactly one "ended"; isError on "ended"
  // means no new file (transport error, status other than 200, too large, not a good record).
  void download(int n, Listener listener);
  bool downloading(int n) const;

  // The pool size: the setting numOfDPZ, its default when the stored value is out of range.
  std::int64_t getNumOfDailyPuzzles() const;
  // The refresh period in days: the setting refreshDPZ, its default when out of range.
  double getRefreshDays() const;
  // Downloads the stats file unless it was read within the refresh period or is in flight.
  void refreshNumOfDailyPuzzles();

  // Network reached in this run: the table opens nothing before.
  bool isSynced() const { return clock_.isSynced(); }
  // Day row k (1 = today, 7 = six days ago) by the local date, the pool size and the status store now.
  DayRow dayRow(int k) const;

 private:
  struct Flight;
  struct Shared;
  Flight& startFlight(const std::string& name, std::int64_t cap, bool isStats);
  void onEvent(const std::string& name, const plat::DownloadEvent& e);
  void finishDaily(const std::string& name, plat::DownloadEvent e);
  void finishStats(plat::DownloadEvent e);
  std::optional<core::PuzzleRecord> readCached(int n);
  void removeLeftovers();

  plat::Loop& loop_;
  plat::Files& files_;
  plat::Http& http_;
  const comm::NetworkClock& clock_;
  core::app_settings& settings_;
  comm::eventRecorder& recorder_;
  const comm::datasaver& dailyStatus_;
  plat::Console& console_;
  std::string base_;
  // One download per documents name.
  std::map<std::string, std::unique_ptr<Flight>> flights_;
  // Listeners may destroy the manager; events check it is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace scenes
