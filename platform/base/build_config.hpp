#pragma once
// Values fixed for a build: server addresses, the storage folder, account ids, links. They come
// from one configuration file (config/build.json), never from literals in code.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/json.hpp"

namespace plat {

class BuildConfig {
 public:
  BuildConfig() : values_(Json::object()) {}
  explicit BuildConfig(Json values) : values_(values.is_object() ? std::move(values) : Json::object()) {}
  // None when the file is missing or not a JSON object.
  static std::optional<BuildConfig> load(const std::filesystem::path& file);
  // The build's own file (SC_CONFIG_FILE), or an empty configuration when it cannot be read.
  static BuildConfig loadDefault();

  // A text value; dotted names reach into nested objects ("ads.admob.android.banner").
  std::string get(std::string_view name, std::string_view fallback = "") const;
  const Json* find(std::string_view name) const;
  void set(std::string_view name, const std::string& value);
  const Json& values() const { return values_; }

 private:
  Json values_;
};

}  // namespace plat
