/*
 * Loads a JSON object from disk and answers lookups by dotted name. Both find and set split the
 * name at its dots and go down one nested object per part, but only set creates what is absent.
 */
#include "platform/base/build_config.hpp"

#include "platform/base/files.hpp"

namespace plat {

std::optional<BuildConfig> BuildConfig::load(const std::filesystem::path& file) {
  auto text = Files::readFile(file, 1u << 20);
  if (!text) return std::nullopt;
  auto json = parseJson(*text);
  if (!json || !json->is_object()) return std::nullopt;
  return BuildConfig(std::move(*json));
}

BuildConfig BuildConfig::loadDefault() {
#ifdef SC_CONFIG_FILE
  if (auto c = load(SC_CONFIG_FILE)) return *c;
#endif
  return BuildConfig();
}

// For "ads.banner" the first pass looks up "ads" and the second "banner" inside it. A part that is
// not found ends the walk with null.
const Json* BuildConfig::find(std::string_view name) const {
  const Json* cur = &values_;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = name.find('.', start);
    std::string_view part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    cur = jget::member(*cur, part);
    if (!cur || dot == std::string_view::npos) return cur;
    start = dot + 1;
  }
}

std::string BuildConfig::get(std::string_view name, std::string_view fallback) const {
  const Json* v = find(name);
  if (v && v->is_string()) return v->get<std::string>();
  return std::string(fallback);
}

void BuildConfig::set(std::string_view name, const std::string& value) {
  Json* cur = &values_;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = name.find('.', start);
    std::string part(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) {
      (*cur)[part] = value;
      return;
    }
    // A text or number standing where an object is needed is replaced by an empty object, so its
    // old value is lost.
    if (!(*cur)[part].is_object()) (*cur)[part] = Json::object();
    cur = &(*cur)[part];
    start = dot + 1;
  }
}

}  // namespace plat
