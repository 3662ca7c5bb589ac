#pragma once
// Named JSON stores in the documents directory, and the one shared event recorder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/console.hpp"
#include "platform/base/files.hpp"
#include "platform/base/json.hpp"
#include "platform/base/loop.hpp"

namespace comm {

using plat::Json;

// Moves a JSON value to and from a file of the documents directory.
namespace ioUtils {
// None when the file is missing or does not decode. Prints "readFile" and the name.
std::optional<Json> readObjFromFile(plat::Files& files, plat::Console& console, std::string_view fileName);
// False when nothing could be written (bad name, unwritable directory).
bool writeObjToFile(plat::Files& files, const Json& obj, std::string_view fileName);
void print(plat::Console& console, const Json& obj);
}  // namespace ioUtils

// A key-value table kept whole in one file named after the store. Read once when made; every set
// rewrites the file. A file whose content is not a JSON object (or is too large or deep to read)
// is renamed aside before the first write replaces it: "<name>.corrupt", then ".corrupt.2" up to
// ".corrupt.5", the last slot taking the newest. A file that exists but cannot be read for another
// reason is never replaced: values then stay in memory only. A table that could not be read back
// (over the read limits) is not written either.
class datasaver {
 public:
  datasaver(plat::Files& files, plat::Console& console, std::string fileName);

  // A null value removes the key. The value stays in memory even when the write fails.
  void set(const std::string& key, Json value);
  // The stored value, or def when the key is absent (a stored false or 0 is present).
  Json get(const std::string& key, Json def = nullptr) const;
  // The stored value itself, or null when absent.
  const Json* find(const std::string& key) const;
  bool has(const std::string& key) const { return find(key) != nullptr; }

  Json data = Json::object();
  const std::string fileName;

  // Writes data again (after an owner changed a value it got in place).
  bool save();

 private:
  static constexpr int kCorruptSlots = 5;
  bool keepAside();

  plat::Files& files_;
  plat::Console& console_;
  bool corruptPending_ = false;
  bool unreadable_ = false;
};

using dataSaver = datasaver;

// When each named event last happened (whole seconds of the device clock) and how often.
class eventRecorder {
 public:
  eventRecorder(plat::Files& files, plat::Console& console, const plat::Loop& clock);

  void record(const std::string& e);
  std::optional<std::int64_t> lastOccur(const std::string& e) const;
  bool hasOccurredRecently(const std::string& e, std::int64_t seconds) const;
  bool hasEverOccured(const std::string& e) const;
  std::int64_t timesOccured(const std::string& e) const;
  void incTimesOccured(const std::string& e);

  datasaver eventsSaver;

 private:
  const plat::Loop& clock_;
};

}  // namespace comm
