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
  auto obj = ioUtils::readObjFromFile(files_, console_, fileName);
  if (obj && obj->is_object()) {
    data = std::move(*obj);
  } else if (files_.docExists(fileName)) {
    // Present but unreadable: keep it aside at the first write so a damaged file is not lost.
    corruptPending_ = true;
  }
}

bool datasaver::save() {
  if (corruptPending_) {
    if (files_.copyDoc(fileName, fileName + ".corrupt")) {
      console_.print("Store file kept aside:", fileName + ".corrupt");
      corruptPending_ = false;
    }
  }
  if (!ioUtils::writeObjToFile(files_, data, fileName)) {
    console_.print("Store write failed:", fileName);
    return false;
  }
  corruptPending_ = false;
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
  auto t = plat::jget::asNumber(*v);
  if (!t) return std::nullopt;
  return clock_.wallSecondsWhole() - static_cast<std::int64_t>(*t);
}

bool eventRecorder::hasOccurredRecently(const std::string& e, std::int64_t seconds) const {
  auto last = lastOccur(e);
  return last && *last <= seconds;
}

bool eventRecorder::hasEverOccured(const std::string& e) const { return timesOccured(e) > 0; }

std::int64_t eventRecorder::timesOccured(const std::string& e) const {
  const Json* v = eventsSaver.find(e + "timesOccured");
  if (!v) return 0;
  auto n = plat::jget::asNumber(*v);
  return n ? static_cast<std::int64_t>(*n) : 0;
}

void eventRecorder::incTimesOccured(const std::string& e) { eventsSaver.set(e + "timesOccured", timesOccured(e) + 1); }

}  // namespace comm
