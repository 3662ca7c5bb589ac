/*
 * Answers the game's share calls from a configuration instead of a device. Each call passes
 * through record, which prints it and keeps it for later queries through calls and callsOf.
 * Sharing an image also copies it to the outbox, and the copy's path or the reason for failure
 * becomes part of the recorded call.
 */
#include "platform/display/share_plugin.hpp"

#include <system_error>

namespace plat {

SharePluginConfig SharePluginConfig::load(const std::filesystem::path& file, Console& console) {
  SharePluginConfig c;
  auto text = Files::readFile(file, 64 * 1024);
  if (!text) {
    console.print("SharePlugin: no configuration at", file.string(), "- every app installed");
    return c;
  }
  auto doc = parseJson(*text);
  if (!doc || !doc->is_object()) {
    console.print("SharePlugin: unreadable configuration", file.string(), "- every app installed");
    return c;
  }
  if (const Json* list = jget::array(*doc, "installed")) {
    // A list in the file replaces the defaults entirely, so an empty list means no app is
    // installed. Entries that are not text are skipped.
    c.installed.clear();
    for (const Json& v : *list)
      if (auto s = jget::asStr(v)) c.installed.insert(*s);
  }
  if (const Json* country = jget::member(*doc, "country")) {
    // Null clears the country, text or a number replaces it, and a value of another type leaves
    // the default, as a missing member does.
    if (country->is_null()) c.country.reset();
    else if (country->is_string() || country->is_number()) c.country = *country;
  }
  if (auto b = jget::boolean(*doc, "canShowInvite")) c.canShowInvite = *b;
  return c;
}

StandInSharePlugin::StandInSharePlugin(Files& files, Console& console, SharePluginConfig config)
    : files_(&files), console_(&console), config_(std::move(config)) {}

void StandInSharePlugin::record(const std::string& op, Json args) {
  // Printing comes first because the next line moves args away.
  console_->print("SharePlugin:", op, args);
  calls_.push_back(Call{op, std::move(args)});
}

std::vector<StandInSharePlugin::Call> StandInSharePlugin::callsOf(const std::string& op) const {
  std::vector<Call> out;
  for (const auto& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

std::optional<Json> StandInSharePlugin::dostuff() {
  // An absent country is recorded as null, while the caller gets an empty optional.
  record("dostuff", Json::object({{"country", config_.country ? *config_.country : Json()}}));
  return config_.country;
}

bool StandInSharePlugin::isServiceInstalled(const std::string& network) {
  bool yes = config_.installed.count(network) != 0;
  record("isServiceInstalled", {{"network", network}, {"installed", yes}});
  return yes;
}

bool StandInSharePlugin::canShowInvite() {
  record("canShowInvite", {{"result", config_.canShowInvite}});
  return config_.canShowInvite;
}

void StandInSharePlugin::share(const std::string& network, const std::optional<std::string>& text,
                               const std::optional<std::string>& image) {
  Json args = {{"network", network}, {"text", text ? Json(*text) : Json()}, {"image", image ? Json(*image) : Json()}};
  // Runs before record so that the outcome is in the printed line too. The member exists only when
  // an image was given.
  if (image) args["outbox"] = toOutbox(*image);
  record("share", std::move(args));
}

void StandInSharePlugin::invitSome(const std::string& appLink, const std::string& previewImage) {
  record("invitSome", {{"appLink", appLink}, {"previewImage", previewImage}});
}

void StandInSharePlugin::systemSharePanel(const std::string& text) { record("systemSharePanel", {{"text", text}}); }

Json StandInSharePlugin::toOutbox(const std::string& image) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Only files of the documents directory are taken, whatever the path says.
  fs::path docs = fs::weakly_canonical(files_->documentsDir(), ec);
  fs::path src = fs::weakly_canonical(fs::path(image), ec);
  auto [d, s] = std::mismatch(docs.begin(), docs.end(), src.begin(), src.end());
  // Both paths are resolved before they are compared, and the file must lie directly in the
  // directory: docs/a.png is accepted, docs/sub/a.png is not.
  if (ec || d != docs.end() || src.parent_path() != docs) return Json{{"error", "not a file of the documents directory"}};
  if (!fs::is_regular_file(src, ec)) return Json{{"error", "no such file"}};
  // A file whose size cannot be read gets the same answer as one over the limit.
  if (fs::file_size(src, ec) > kMaxFileBytes || ec) return Json{{"error", "too large"}};
  fs::path dir = docs / kOutbox;
  fs::create_directories(dir, ec);
  fs::path dst;
  // The counter is shared by all file names and starts at 0 in each new object, so copies left by
  // an earlier run are stepped over: if 0001_a.png exists, the next try is 0002_a.png.
  do {
    char num[16];
    std::snprintf(num, sizeof num, "%04d_", ++copies_);
    dst = dir / (num + src.filename().string());
  } while (fs::exists(dst, ec));
  fs::copy_file(src, dst, ec);
  if (ec) return Json{{"error", "copy failed: " + ec.message()}};
  return Json(dst.string());
}

}  // namespace plat
