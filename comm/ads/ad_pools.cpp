/*
 * Drives the adverts by asking networks in turn and reacting to their callbacks. A banner show
 * asks the first entry, and a failure reported for that show moves on to the next. A fullscreen
 * placement goes from an empty status to loading, then loaded, and back to empty once the advert
 * is shown or the list runs out; load and show start this and onEvent carries it on. Videos have
 * no order: show picks at random among the networks that have one. A network may answer inside the
 * very call that asks it, so state is set before the request goes out.
 */
#include "comm/ads/ad_pools.hpp"

#include <algorithm>

namespace comm {

void bannerNetworks::ask(int index) {
  currentIndex = index;
  const Entry& e = entries[static_cast<std::size_t>(index - 1)];
  // The callback keeps the generation it was asked under. Show, hide, show takes the counter from
  // 1 to 3, so a late failure from the first show no longer matches and cannot advance the new
  // banner.
  int gen = generation_;
  e.network->showBanner(e.unitID, [this, gen](const std::string& n) {
    if (gen == generation_) bannerFailureHandler(n);
  }, position);
}

void bannerNetworks::show(std::optional<std::string> pos) {
  // A second show before hide changes nothing, not even the position.
  if (calledShowBanner || entries.empty()) return;
  position = std::move(pos);
  ++generation_;
  calledShowBanner = true;
  ask(1);
}

void bannerNetworks::hide() {
  if (!entries.empty() && currentIndex >= 1 && currentIndex <= static_cast<int>(entries.size()))
    entries[static_cast<std::size_t>(currentIndex - 1)].network->hideBanner();
  calledShowBanner = false;
  ++generation_;
}

void bannerNetworks::pause() {
  for (auto& e : entries) e.network->pauseBanner();
}
void bannerNetworks::resume() {
  for (auto& e : entries) e.network->resumeBanner();
}

void bannerNetworks::bannerFailureHandler(const std::string& failedName) {
  // A failure that arrives after hide belongs to no banner on screen.
  if (!calledShowBanner) return;
  // With three entries, a failure at 1 asks entry 2, which is entries[1]; a failure at 3 ends the
  // waterfall here.
  if (currentIndex >= static_cast<int>(entries.size())) return;
  console_.print("comm_bannerNetworks", failedName, "failed");
  int next = currentIndex + 1;
  console_.print("moving to", entries[static_cast<std::size_t>(next - 1)].network->name());
  ask(next);
}

const placement::Entry* placement::getCurrent() const {
  if (index < 1 || index > static_cast<int>(interstitials.size())) return nullptr;
  return &interstitials[static_cast<std::size_t>(index - 1)];
}

bool placement::includes(const std::string& id) const {
  return std::any_of(interstitials.begin(), interstitials.end(), [&](const Entry& e) { return e.id == id; });
}

std::vector<AdNetwork*> placement::getNetworks() const {
  std::vector<AdNetwork*> out;
  for (const auto& e : interstitials) out.push_back(e.network);
  return out;
}

config_placements::config_placements(const config_networks_ids& ids, bool isAndroid, AdNetwork* maddictNet,
                                     AdNetwork* admobNet) {
  // isEnabled is read once, here, so a later change of its answer does not alter the lists. When
  // it holds, maddict goes in first and admob becomes the fallback.
  bool withMaddict = isAndroid && maddictNet && maddictNet->isEnabled();
  std::vector<placement::Entry> enterance, p1;
  if (withMaddict) {
    enterance.push_back({maddictNet, ids.maddict_enterance_siteId});
    p1.push_back({maddictNet, ids.maddict_p1_siteId});
  }
  enterance.push_back({admobNet, ids.admob_entrance_unit});
  p1.push_back({admobNet, ids.admob_unit_p1});
  fsPlacements.emplace("enterance", placement("enterance", std::move(enterance)));
  fsPlacements.emplace("P1", placement("P1", std::move(p1)));
}

fullscreenAds::fullscreenAds(std::map<std::string, placement>& placements,
                             std::function<void(const std::string&)> breadcrumb)
    : placements_(placements), breadcrumb_(std::move(breadcrumb)) {
  // Entry order of "enterance" then "P1"; a network already listed is left out.
  for (const char* n : {"enterance", "P1"}) {
    auto it = placements_.find(n);
    if (it == placements_.end()) continue;
    for (AdNetwork* net : it->second.getNetworks())
      if (std::none_of(networks_.begin(), networks_.end(), [&](AdNetwork* x) { return x->name() == net->name(); }))
        networks_.push_back(net);
  }
}

placement* fullscreenAds::find(const std::string& name) {
  auto it = placements_.find(name);
  return it == placements_.end() ? nullptr : &it->second;
}

void fullscreenAds::init(std::function<void()> onShown) {
  // Stored before the networks are started, so a shown event during their init already finds it.
  // The listeners capture this, so the pool must stay in place while networks can still report.
  onShown_ = std::move(onShown);
  for (AdNetwork* n : networks_) n->init([this](const FullscreenAdEvent& e) { onEvent(e); });
}

void fullscreenAds::onEvent(const FullscreenAdEvent& e) {
  // Events carry an entry id, not a placement name. The last match in map order wins, and P1 sorts
  // before enterance, so an id listed in both would count for enterance.
  placement* p = nullptr;
  for (auto& [name, pl] : placements_)
    if (pl.includes(e.placement)) p = &pl;
  if (!p) return;
  // An advert reached the screen, whatever the waterfall did meanwhile.
  if (e.type == "shown") {
    p->status.reset();
    if (onShown_) onShown_();
    return;
  }
  // Past the end of the list nothing was asked for: a late answer changes nothing.
  if (!p->getCurrent()) return;
  if (e.type == "fail") {
    // A failure of an entry the waterfall already left behind is stale.
    if (p->getCurrent()->id != e.placement) return;
    // With two entries, a failure at index 1 loads the second; a failure at 2 moves the index to
    // 3, and the emptied status lets a later load start again from the first.
    p->moveToNext();
    if (const auto* next = p->getCurrent()) {
      p->status = "loading";
      next->network->loadFullscreen(next->id);
    } else {
      p->status.reset();
    }
  } else if (e.type == "loaded") {
    // Point at the entry that answered, whatever the index says.
    for (std::size_t i = 0; i < p->interstitials.size(); ++i)
      if (p->interstitials[i].id == e.placement) p->index = static_cast<int>(i) + 1;
    p->status = "loaded";
    if (p->toShow) {
      // Cleared before the call, so one request to show gives one showFullscreen. The current
      // entry cannot be null here, as the loop above has just pointed the index at a listed id.
      p->toShow = false;
      const auto* cur = p->getCurrent();
      cur->network->showFullscreen(cur->id);
    }
  }
}

void fullscreenAds::load(const std::string& name) {
  placement* p = find(name);
  if (!p || p->interstitials.empty()) return;
  // A request in flight or an advert in hand is kept, so calling load repeatedly does not ask the
  // networks again.
  if (p->status == "loading" || p->status == "loaded") return;
  p->moveToFirst();
  // Set before asking, so an answer that comes at once is not overwritten.
  p->status = "loading";
  const auto* cur = p->getCurrent();
  cur->network->loadFullscreen(cur->id);
}

void fullscreenAds::show(const std::string& name, bool noLoad) {
  placement* p = find(name);
  if (!p) return;
  if (breadcrumb_) breadcrumb_("show " + p->name);
  if (p->status == "loaded") {
    // The status stays loaded here; the network's shown event is what empties it and allows the
    // next load.
    if (const auto* cur = p->getCurrent()) cur->network->showFullscreen(cur->id);
    return;
  }
  if (noLoad) return;
  // Set before load, whose answer may come at once. If a load is already running, load returns
  // early and that running request shows the advert when it arrives.
  p->toShow = true;
  load(name);
}

void fullscreenAds::pause() {
  for (AdNetwork* n : networks_) n->pauseFullscreen();
}
void fullscreenAds::resume() {
  for (AdNetwork* n : networks_) n->resumeFullscreen();
}

bool fullscreenAds::onBackPressed() {
  // The first network that handles the key ends the search, so later ones are not told of it.
  for (AdNetwork* n : networks_)
    if (n->onBackPressed()) return true;
  return false;
}

void videoNetworks::start(std::function<void()> onReward) {
  for (AdNetwork* n : networks) {
    std::string name = n->name();
    n->start([this, name, onReward] {
      console_.line("showed a video " + name);
      if (onReward) onReward();
    });
  }
}

bool videoNetworks::isAvailable() {
  for (AdNetwork* n : networks)
    if (n->isAvailable()) return true;
  return false;
}

void videoNetworks::show() {
  std::vector<AdNetwork*> available;
  for (AdNetwork* n : networks)
    if (n->isAvailable()) available.push_back(n);
  // Besides having nothing to show, an empty list would make the upper bound below -1; with three
  // networks available the bounds are 0 and 2.
  if (available.empty()) return;
  available[static_cast<std::size_t>(random_.uniform(0, static_cast<std::int64_t>(available.size()) - 1))]->show();
}

void videoNetworks::pause() {
  for (AdNetwork* n : networks) n->pause();
}
void videoNetworks::resume() {
  for (AdNetwork* n : networks) n->resume();
}
void videoNetworks::stop() {
  for (AdNetwork* n : networks) n->stop();
}

}  // namespace comm
