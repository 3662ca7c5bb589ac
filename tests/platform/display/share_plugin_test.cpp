// The share plug-in's stand-in: configuration, recorded calls, the image outbox.
#include "platform/display/share_plugin.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace display_test {
using namespace plat;

// Only "docs" is created on disk. The temporary directory comes first because the paths given to
// files are built from it.
struct ShareTest : ::testing::Test {
  testing_support::TempDir tmp;
  Files files{tmp.path() / "docs", tmp.path() / "res"};
  Console console{false};
  ShareTest() { std::filesystem::create_directories(tmp.path() / "docs"); }
  // Each call replaces the same share.json, so load one configuration before writing the next.
  std::filesystem::path writeConfig(const std::string& text) {
    auto p = tmp.path() / "share.json";
    Files::writeFileAtomic(p, text);
    return p;
  }
};

TEST_F(ShareTest, ConfigurationDefaultsAndOverrides) {
  // A missing file is not an error: the built-in defaults apply.
  auto def = SharePluginConfig::load(tmp.path() / "missing.json", console);
  EXPECT_EQ(def.installed.size(), 4u);
  EXPECT_EQ(def.country, Json("sa"));
  EXPECT_TRUE(def.canShowInvite);

  // The 5 in the list is not a string and is dropped, leaving one service. The country keeps its
  // JSON type, so 425 stays a number and does not become "425".
  auto c = SharePluginConfig::load(writeConfig(R"({"installed": ["twitter", 5], "country": 425, "canShowInvite": false})"),
                                   console);
  EXPECT_EQ(c.installed, (std::set<std::string>{"twitter"}));
  EXPECT_EQ(c.country, Json(425));
  EXPECT_FALSE(c.canShowInvite);
  // An explicit null leaves the country unset instead of falling back to "sa".
  EXPECT_FALSE(SharePluginConfig::load(writeConfig(R"({"country": null})"), console).country);
  // Text that does not parse gives the defaults, just as a missing file does.
  EXPECT_EQ(SharePluginConfig::load(writeConfig("[1,2"), console).installed.size(), 4u);

  // The repository's own file parses to the defaults' shape.
  auto repo = SharePluginConfig::load(std::filesystem::path(SC_SOURCE_DIR) / "config/share_plugin.json", console);
  EXPECT_EQ(repo.installed.size(), 4u);
  EXPECT_EQ(repo.country, Json("sa"));
}

TEST_F(ShareTest, EveryCallIsRecordedAndPrinted) {
  SharePluginConfig cfg;
  cfg.installed = {"facebook"};
  cfg.country.reset();
  StandInSharePlugin plugin(files, console, cfg);
  // Queries are recorded like actions, so the four questions here account for four of the seven
  // entries and seven console lines below.
  EXPECT_FALSE(plugin.dostuff());
  EXPECT_TRUE(plugin.isServiceInstalled("facebook"));
  EXPECT_FALSE(plugin.isServiceInstalled("whatsapp"));
  EXPECT_TRUE(plugin.canShowInvite());
  plugin.share("facebook", std::string("https://example.invalid/l/qm3v"), std::nullopt);
  plugin.invitSome("https://example.invalid/app", "https://example.invalid/preview.png");
  plugin.systemSharePanel("نص المشاركة");
  std::vector<std::string> ops;
  for (auto& c : plugin.calls()) ops.push_back(c.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"dostuff", "isServiceInstalled", "isServiceInstalled", "canShowInvite",
                                           "share", "invitSome", "systemSharePanel"}));
  EXPECT_EQ(plugin.callsOf("share")[0].args["text"], "https://example.invalid/l/qm3v");
  // An absent image is still recorded, as a JSON null under its key.
  EXPECT_TRUE(plugin.callsOf("share")[0].args["image"].is_null());
  EXPECT_EQ(console.lines().size(), 7u);
  EXPECT_TRUE(console.contains(R"(SharePlugin:	systemSharePanel	{"text":"نص المشاركة"})"));
}

TEST_F(ShareTest, ImagesAreCopiedToTheOutboxAndOnlyFromTheDocuments) {
  StandInSharePlugin plugin(files, console);
  ASSERT_TRUE(files.writeDoc("Q5.png", "png bytes"));
  // The share call takes a full path, which has to lie inside the documents directory for the copy
  // to be made.
  std::string q5 = (files.documentsDir() / "Q5.png").string();
  plugin.share("twitter", std::nullopt, q5);
  plugin.share("whatsapp", std::string("x"), q5);
  auto first = plugin.calls()[0].args["outbox"];
  auto second = plugin.calls()[1].args["outbox"];
  ASSERT_TRUE(first.is_string());
  ASSERT_TRUE(second.is_string());
  EXPECT_NE(first, second);  // a second share never overwrites the first copy
  EXPECT_EQ(Files::readFile(first.get<std::string>()), "png bytes");
  EXPECT_EQ(std::filesystem::path(first.get<std::string>()).parent_path().filename(), StandInSharePlugin::kOutbox);

  // This file really exists, so it can only be refused for where it lies.
  Files::writeFileAtomic(tmp.path() / "outside.png", "secret");
  // The second path starts with the documents directory but climbs out through "..", so comparing
  // path prefixes alone would let it pass. The third is in the right place but has no file.
  for (std::string bad : {(tmp.path() / "outside.png").string(), (files.documentsDir() / ".." / "outside.png").string(),
                          (files.documentsDir() / "missing.png").string()}) {
    plugin.share("facebook", std::nullopt, bad);
    // On failure the "outbox" entry holds an object with an "error" key where a successful copy
    // has its path as a string.
    EXPECT_TRUE(plugin.calls().back().args["outbox"].contains("error")) << bad;
  }
  // Still the two good copies: a refused share leaves no file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(plugin.outboxDir()), {}), 2);
}

}  // namespace display_test
