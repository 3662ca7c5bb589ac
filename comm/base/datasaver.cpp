#include "comm/base/datasaver.hpp"

namespace comm {

namespace ioUtils {

std::optional<Json> readObjFromFile(plat::Files& files, plat::Console& console, std::string_view fileName) {
  console.print("readFile", fileName);
  auto text = files.readDoc(fileName);
  if (!text) return std::nullopt;
  return plat::parseJson(*text);
}

bool writeObjToFile(plat::Files& files, const Json& obj, std::string_view fileName) {
  return files.writeDoc(fileName, plat::dumpJson(obj));
}

void print(plat::Console& console, const Json& obj) { console.line(plat::dumpJson(obj)); }

}  // namespace ioUtils

datasaver::datasaver(plat::Files& files, plat::Console& console, std::string name)
    : fileName(std::move(name)), files_(files), console_(console) {
  // Writes of a killed run leave their temporary files; nothing else will remove them.
  files_.removeWriteLeftovers(fileName);
  console_.print("readFile", fileName);
  auto read = files_.readDocChecked(fileName, plat::kMaxJsonBytes);
  switch (read.status) {
    case plat::ReadStatus::missing:
      break;
    case plat::ReadStatus::ok:
      if (auto obj = plat::parseJson(read.data); obj && obj->is_object()) {
        data = std::move(*obj);
        break;
      }
      [[fallthrough]];
    case plat::ReadStatus::tooLarge:
      // Damaged: kept aside at the first write so it is not lost.
      corruptPending_ = true;
      break;
    case plat::ReadStatus::unreadable:
      // Its content may be fine: never replace it from an empty table.
      unreadable_ = true;
      console_.print("Store file cannot be read, it is left as it is:", fileName);
      break;
  }
}

bool datasaver::keepAside() {
  // Another object on this name may have replaced the damaged file since this one read it.
  auto now = files_.readDocChecked(fileName, plat::kMaxJsonBytes);
  if (now.status == plat::ReadStatus::missing) return true;
  if (now.status == plat::ReadStatus::ok)
    if (auto obj = plat::parseJson(now.data); obj && obj->is_object()) return true;
  auto slot = files_.keepDocAside(fileName, kCorruptSlots);
  if (!slot) return false;
  console_.print("Store file kept aside:", *slot);
  return true;
}

bool datasaver::save() {
  if (unreadable_) {
    console_.print("Store write failed:", fileName);
    return false;
  }
  std::string text = plat::dumpJson(data);
  if (text.size() > plat::kMaxJsonBytes || plat::jsonDepth(text, plat::kMaxJsonDepth) > plat::kMaxJsonDepth) {
    // It could not be loaded again: the file keeps the last table that can.
    console_.print("Store too large to write:", fileName);
    console_.print("Store write failed:", fileName);
    return false;
  }
  if (corruptPending_) {
    if (!keepAside()) {
      console_.print("Store write failed:", fileName);
      return false;
    }
    corruptPending_ = false;
  }
  if (!files_.writeDoc(fileName, text)) {
    console_.print("Store write failed:", fileName);
    return false;
  }
  return true;
}

void datasaver::set(const std::string& key, Json value) {
  if (value.is_null())
    data.erase(key);
  else
    data[key] = std::move(value);
  save();
}

const Json* datasaver::find(const std::string& key) const { return plat::jget::member(data, key); }

Json datasaver::get(const std::string& key, Json def) const {
  const Json* v = find(key);
  return v ? *v : def;
}

eventRecorder::eventRecorder(plat::Files& files, plat::Console& console, const plat::Loop& clock)
    : eventsSaver(files, console, "EventRecorder_records"), clock_(clock) {}

void eventRecorder::record(const std::string& e) {
  eventsSaver.set(e, clock_.wallSecondsWhole());
  incTimesOccured(e);
}

std::optional<std::int64_t> eventRecorder::lastOccur(const std::string& e) const {
  const Json* v = eventsSaver.find(e);
  if (!v) return std::nullopt;
  // A time out of range reads as never, so the difference cannot overflow.
  auto t = plat::jget::asInteger(*v);
  if (!t) return std::nullopt;
  return clock_.wallSecondsWhole() - *t;
}

bool eventRecorder::hasOccurredRecently(const std::string& e, std::int64_t seconds) const {
  auto last = lastOccur(e);
  return last && *last <= seconds;
}

bool eventRecorder::hasEverOccured(const std::string& e) const { return timesOccured(e) > 0; }

std::int64_t eventRecorder::timesOccured(const std::string& e) const {
  const Json* v = eventsSaver.find(e + "timesOccured");
  if (!v) return 0;
  auto n = plat::jget::asInteger(*v);
  return n ? *n : 0;
}

void eventRecorder::incTimesOccured(const std::string& e) { eventsSaver.set(e + "timesOccured", timesOccured(e) + 1); }

}  // namespace comm
