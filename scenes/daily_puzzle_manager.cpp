/*
 * Chooses the puzzle file for each cell of a date and downloads, checks and caches those files. A
 * request becomes a Flight in flights_, keyed by its final file name; onEvent passes progress to
 * the listeners and hands the end to finishDaily or finishStats, which take the flight out of the
 * map and decide whether the temporary file gets its real name. The stats file feeds the pool size
 * and refresh period in the settings, and dayRow reads the pool size back to build the table's
 * cells. Callbacks hold a weak pointer to alive_, so they do nothing once the manager is gone.
 */
#include "scenes/daily_puzzle_manager.hpp"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "comm/base/datetime_utils.hpp"
#include "comm/base/zelkor_encode.hpp"

namespace scenes {
namespace {

// Temporary documents names of the downloads; the HTTP layer's own temporary files for them start
// with one more ".".
constexpr const char* kTempPrefix = ".dl_";

std::string tempName(const std::string& name) { return kTempPrefix + name; }

}  // namespace

// Three cells a day walk through the pool and wrap at its end. For 2017-6-5, day 156 of the year,
// order 2 gives s = 155 * 3 + 2 = 467, and with a pool of 120 m = 466 % 120 = 106, so the file is
// 107. A pool below 1 counts as 1, and a negative remainder is shifted back into range.
int dailyFileNumber(const plat::CivilTime& date, int order, std::int64_t poolSize) {
  std::int64_t n = poolSize < 1 ? 1 : poolSize;
  std::int64_t s = (static_cast<std::int64_t>(date.yday) - 1) * 3 + order;
  std::int64_t m = (s - 1) % n;
  if (m < 0) m += n;
  return static_cast<int>(m + 1);
}

// The file number is part of the key, so a changed pool size changes the key of the same cell:
// with a pool of 200 the cell above becomes "2017-6-5-2-puzz_67".
std::string statusKey(const plat::CivilTime& date, int order, std::int64_t poolSize) {
  return comm::datetime_utils::simpleFormat(date) + "-" + std::to_string(order) + "-puzz_" +
         std::to_string(dailyFileNumber(date, order, poolSize));
}

plat::CivilTime localDateDaysBack(double epochSeconds, int daysBack) {
  using namespace std::chrono;
  // Only the calendar date is kept and whole days are subtracted from it, so one day back from
  // 2017-3-1 is 2017-2-28 whatever the hour.
  plat::CivilTime now = plat::toLocal(epochSeconds);
  sys_days day = sys_days(year_month_day(year(now.year), month(static_cast<unsigned>(now.month)),
                                         std::chrono::day(static_cast<unsigned>(now.day)))) -
                 days(daysBack);
  year_month_day ymd(day);
  plat::CivilTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // Weekdays run from 1 for Sunday to 7 for Saturday, and the day of the year starts at 1, as
  // dailyFileNumber expects.
  t.weekday = static_cast<int>(weekday(day).c_encoding()) + 1;
  t.yday = static_cast<int>((day - sys_days(ymd.year() / January / 1)).count()) + 1;
  return t;
}

// One running download: its temporary name, its size limit, and whether its end goes to
// finishStats or finishDaily.
struct daily_puzzle_manager::Flight {
  plat::RequestId id = 0;
  std::string temp;
  std::int64_t cap = 0;
  bool isStats = false;
  std::vector<Listener> listeners;
};

daily_puzzle_manager::daily_puzzle_manager(plat::Loop& loop, plat::Files& files, plat::Http& http,
                                           const comm::NetworkClock& clock, core::app_settings& settings,
                                           comm::eventRecorder& recorder, const comm::datasaver& dailyStatus,
                                           plat::Console& console, std::string storageFolderUrl)
    : loop_(loop),
      files_(files),
      http_(http),
      clock_(clock),
      settings_(settings),
      recorder_(recorder),
      dailyStatus_(dailyStatus),
      console_(console),
      base_(std::move(storageFolderUrl)) {
  // This must run before the first download, since it would delete the temporary file of a running
  // one.
  removeLeftovers();
}

daily_puzzle_manager::~daily_puzzle_manager() {
  *alive_ = false;
  for (auto& [name, f] : flights_) {
    http_.cancel(f->id);
    files_.removeDoc(f->temp);
  }
}

void daily_puzzle_manager::removeLeftovers() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(files_.documentsDir(), ec)) {
    std::string name = entry.path().filename().string();
    // Both tests ask whether the name starts with the prefix. Kept files start with "puzz_" or
    // "stats_" and so do not match.
    if (name.rfind(kTempPrefix, 0) == 0 || name.rfind(std::string(".") + kTempPrefix, 0) == 0)
      std::filesystem::remove(entry.path(), ec);
  }
}

std::string daily_puzzle_manager::fileName(int n) { return "puzz_" + std::to_string(n) + ".txt"; }

// Reads and decodes the whole file on each call, so a caller that needs the record can call
// getPuzzle directly instead of asking isCached first.
std::optional<core::PuzzleRecord> daily_puzzle_manager::readCached(int n) {
  const std::string name = fileName(n);
  auto path = files_.docPath(name);
  if (!path || !files_.docExists(name)) return std::nullopt;
  auto text = plat::Files::readFile(*path, static_cast<std::size_t>(kMaxDailyBytes));
  std::optional<std::string> clear = text ? comm::dec(*text) : std::nullopt;
  auto record = clear ? core::recordFromText(*clear) : core::Decoded<core::PuzzleRecord>::fail("not decoded");
  // checkRecord returns what is broken, so an empty result means a good record.
  if (record && !core::checkRecord(*record.value)) return std::move(*record.value);
  // Never downloaded again while it stays: drop it so the cell fetches a good copy.
  console_.print("daily_puzzle_manager: broken cached file removed", name);
  files_.removeDoc(name);
  return std::nullopt;
}

bool daily_puzzle_manager::isCached(int n) { return readCached(n).has_value(); }

std::optional<core::PuzzleRecord> daily_puzzle_manager::getPuzzle(int n) { return readCached(n); }

bool daily_puzzle_manager::downloading(int n) const { return flights_.count(fileName(n)) != 0; }

void daily_puzzle_manager::download(int n, Listener listener) {
  // The refusal is posted to the loop, so the listener hears it after this call has returned. If
  // the manager is destroyed before then, the listener hears nothing.
  if (n < 1 || n > kMaxPoolSize) {
    plat::DownloadEvent e;
    e.phase = "ended";
    e.isError = true;
    e.errorText = "no such daily file";
    e.fileName = fileName(n);
    loop_.post([alive = std::weak_ptr<bool>(alive_), listener = std::move(listener), e] {
      if (!alive.expired() && listener) listener(e);
    });
    return;
  }
  const std::string name = fileName(n);
  // A listener that joins late hears only the events still to come, so it may miss "began".
  if (auto it = flights_.find(name); it != flights_.end()) {
    it->second->listeners.push_back(std::move(listener));
    return;
  }
  startFlight(name, kMaxDailyBytes, false).listeners.push_back(std::move(listener));
}

// One download in flight per file, to a temporary name of its own.
daily_puzzle_manager::Flight& daily_puzzle_manager::startFlight(const std::string& name, std::int64_t cap,
                                                                bool isStats) {
  auto f = std::make_unique<Flight>();
  f->temp = tempName(name);
  f->cap = cap;
  f->isStats = isStats;
  // Whatever an earlier attempt left under the temporary name is cleared before the new request.
  files_.removeDoc(f->temp);
  Flight& flight = *f;
  // The flight is in the map before the request starts, because onEvent finds it by name. The map
  // owns it through a pointer, so the reference stays valid while other flights come and go, until
  // the flight itself ends.
  flights_.emplace(name, std::move(f));
  flight.id = http_.download(base_ + name, flight.temp,
                             [this, alive = std::weak_ptr<bool>(alive_), name](const plat::DownloadEvent& e) {
                               if (!alive.expired()) onEvent(name, e);
                             });
  return flight;
}

void daily_puzzle_manager::onEvent(const std::string& name, const plat::DownloadEvent& event) {
  auto it = flights_.find(name);
  // An event for a flight that has already been finished is ignored.
  if (it == flights_.end()) return;
  Flight& f = *it->second;
  plat::DownloadEvent e = event;
  e.fileName = name;
  // The announced size counts as well as the bytes received, so an oversized file can be stopped
  // early: 300000 estimated bytes exceed the daily limit of 262144. Exactly the limit is still
  // allowed.
  bool tooLarge = e.bytesTransferred > f.cap || e.bytesEstimated > f.cap;
  if (e.phase != "ended" && !tooLarge) {
    // A listener may start another download or remove the manager: work on a copy.
    auto listeners = f.listeners;
    auto alive = std::weak_ptr<bool>(alive_);
    for (auto& l : listeners) {
      if (alive.expired()) return;
      if (l) l(e);
    }
    return;
  }
  // A download stopped for its size is turned into an ordinary failed end, so the finish methods
  // handle it like any other error.
  if (e.phase != "ended") {
    http_.cancel(f.id);
    e.phase = "ended";
    e.isError = true;
    e.errorText = "larger than " + std::to_string(f.cap) + " bytes";
  }
  if (f.isStats)
    finishStats(std::move(e));
  else
    finishDaily(name, std::move(e));
}

void daily_puzzle_manager::finishDaily(const std::string& name, plat::DownloadEvent e) {
  // The flight leaves the map before the listeners run, so downloading() is already false for them
  // and one of them may start the same file again. The name must be in the map, which onEvent has
  // just checked.
  auto node = flights_.extract(name);
  std::unique_ptr<Flight> f = std::move(node.mapped());
  std::string why;
  if (e.isError) {
    why = e.errorText;
  } else if (e.status != 200) {
    why = "status " + std::to_string(e.status);
  } else {
    auto path = files_.docPath(f->temp);
    auto text = path ? plat::Files::readFile(*path, static_cast<std::size_t>(f->cap)) : std::nullopt;
    auto clear = text ? comm::dec(*text) : std::nullopt;
    auto record = clear ? core::recordFromText(*clear) : core::Decoded<core::PuzzleRecord>::fail("");
    // The first check that fails gives the reason. The rename comes last, so only a record that
    // passed everything replaces the cached file.
    if (!text)
      why = "no file or too large";
    else if (!clear)
      why = "not encoded";
    else if (!record)
      why = "not a record: " + record.error;
    else if (auto broken = core::checkRecord(*record.value))
      why = "record check: " + *broken;
    else if (!files_.renameDoc(f->temp, name))
      why = "could not keep the file";
  }
  if (!why.empty()) {
    // The temporary file is removed before the listeners are called, since a retry from one of
    // them uses the same temporary name.
    files_.removeDoc(f->temp);
    console_.print("daily_puzzle_manager: not kept", name, why);
    e.isError = true;
    e.errorText = why;
  }
  auto alive = std::weak_ptr<bool>(alive_);
  for (auto& l : f->listeners) {
    // A listener may destroy the manager. The list itself belongs to the local flight and survives
    // that, but the remaining listeners are then not called.
    if (alive.expired()) return;
    if (l) l(e);
  }
}

// Falls back from the stored value to the setting's default, and to 120 if the default is not an
// integer either.
std::int64_t daily_puzzle_manager::getNumOfDailyPuzzles() const {
  auto n = plat::jget::asInteger(settings_.get(core::app_settings::numOfDPZ));
  if (n && *n >= 1 && *n <= kMaxPoolSize) return *n;
  const plat::Json* d = settings_.defaultOf(core::app_settings::numOfDPZ);
  auto def = d ? plat::jget::asInteger(*d) : std::nullopt;
  return def.value_or(120);
}

// Fractions of a day are allowed; zero, negative and non-finite values fall back to the default,
// and to 7 if there is none.
double daily_puzzle_manager::getRefreshDays() const {
  auto v = plat::jget::asNumber(settings_.get(core::app_settings::refreshDPZ));
  if (v && std::isfinite(*v) && *v > 0 && *v <= kMaxRefreshDays) return *v;
  const plat::Json* d = settings_.defaultOf(core::app_settings::refreshDPZ);
  auto def = d ? plat::jget::asNumber(*d) : std::nullopt;
  return def.value_or(7);
}

void daily_puzzle_manager::refreshNumOfDailyPuzzles() {
  // The period is in seconds: 7 days give 604800, half a day 43200.
  auto period = static_cast<std::int64_t>(std::llround(getRefreshDays() * 86400));
  if (recorder_.hasOccurredRecently(kUpdateEvent, period)) return;
  const std::string name = kStatsFile;
  if (flights_.count(name)) return;
  startFlight(name, kMaxStatsBytes, true);
}

void daily_puzzle_manager::finishStats(plat::DownloadEvent e) {
  auto node = flights_.extract(std::string(kStatsFile));
  std::unique_ptr<Flight> f = std::move(node.mapped());
  std::optional<plat::Json> stats;
  if (!e.isError && e.status == 200) {
    auto path = files_.docPath(f->temp);
    auto text = path ? plat::Files::readFile(*path, static_cast<std::size_t>(f->cap)) : std::nullopt;
    if (text) stats = plat::parseJson(*text, static_cast<std::size_t>(f->cap));
  }
  // The rename is tried only after the text has parsed as an object, so a bad answer leaves the
  // earlier stats file in place. Returning here also skips the record below, so the next refresh
  // tries again.
  if (!stats || !stats->is_object() || !files_.renameDoc(f->temp, kStatsFile)) {
    files_.removeDoc(f->temp);
    console_.print("daily_puzzle_manager: stats not read");
    return;
  }
  // A missing field gives the setting its default again; a value out of range is ignored.
  const plat::Json* num = plat::jget::member(*stats, "num");
  if (!num) {
    settings_.set(core::app_settings::numOfDPZ, nullptr);
  } else if (auto n = plat::jget::asInteger(*num); n && *n >= 1 && *n <= kMaxPoolSize) {
    settings_.set(core::app_settings::numOfDPZ, *n);
  }
  const plat::Json* update = plat::jget::member(*stats, "update");
  if (!update) {
    settings_.set(core::app_settings::refreshDPZ, nullptr);
  } else if (auto u = plat::jget::asNumber(*update); u && std::isfinite(*u) && *u > 0 && *u <= kMaxRefreshDays) {
    plat::Json value = *u;
    // 7.0 is stored as the integer 7, while 0.5 stays a fraction.
    if (std::floor(*u) == *u) value = static_cast<std::int64_t>(*u);  // whole days stay whole numbers
    settings_.set(core::app_settings::refreshDPZ, std::move(value));
  }
  // Recorded even when a value was out of range and ignored, so the file is not fetched again
  // until the period has passed.
  recorder_.record(kUpdateEvent);
}

DayRow daily_puzzle_manager::dayRow(int k) const {
  DayRow row;
  row.date = localDateDaysBack(loop_.wallSeconds(), k - 1);
  row.rowDate = comm::datetime_utils::simpleFormat(row.date);
  row.weekdayName = comm::datetime_utils::weekDayToName(row.date);
  // The pool size is read once, so the three cells of a row follow the same rule.
  std::int64_t pool = getNumOfDailyPuzzles();
  for (int i = 1; i <= 3; ++i) {
    DailyCell& c = row.cells[static_cast<std::size_t>(i - 1)];
    c.order = i;
    c.fileNumber = dailyFileNumber(row.date, i, pool);
    c.fileName = "puzz_" + std::to_string(c.fileNumber);
    // Must give the same text as statusKey(), or solved cells would not be found in the status
    // store.
    c.statusKey = row.rowDate + "-" + std::to_string(i) + "-" + c.fileName;
    c.solved = dailyStatus_.get(c.statusKey) == true;
  }
  return row;
}

}  // namespace scenes
