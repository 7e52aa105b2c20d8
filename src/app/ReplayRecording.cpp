// The replay desk's recording: each level played live, from its scene's build to the next scene,
// kept in the data folder and written where --record asks.

#include "app/ReplayDesk.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "ads/AdNetwork.h"
#include "app/BuildDigest.h"
#include "app/ReplayKeeping.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "replay/Codec.h"
#include "replay/StateHash.h"

namespace sw {

void ReplayDesk::Begin() {
  const Ref<Manage> manage = FindManage(world_);
  if (!manage) return;
  replay::Header h;
  h.game = options_.gameVersion;
  h.level = manage->Level;
  h.ship = manage->Player;
  // A level that cannot start, or a screen no file holds, is not a run to keep.
  const Vec2 screen = world_.ScreenSize();
  const float scale = world_.TimeScale();
  if (h.level < 1 || h.level > rules::kLevels || h.ship < 1 || h.ship > rules::kShips ||
      !(screen.x >= 1 && screen.x <= replay::codec::kMaxSide && screen.y >= 1 &&
        screen.y <= replay::codec::kMaxSide) ||
      !(scale >= 0 && scale <= replay::codec::kMaxTimeScale))
    return;
  h.digest = BuildDigest(h.level, h.ship);
  h.seed = options_.seed;
  h.random = world_.GetRandom().Save();
  h.date = static_cast<std::uint64_t>(std::max<std::time_t>(0, std::time(nullptr)));
  h.width = static_cast<int>(std::lround(screen.x));
  h.height = static_cast<int>(std::lround(screen.y));
  h.timeScale = scale;
  h.ads = ads::NetworkOf(world_).GetFill();
  h.adOpen = ads::NetworkOf(world_).FullScreenOpen();
  if (const FocusKeys* focus = manage->Object().Get<FocusKeys>()) {
    const FocusKeys::Carried carried = focus->Carry(world_.FrameCount());
    h.focusShown = carried.shown;
    h.focusWay = static_cast<std::uint8_t>(carried.holding);
    h.focusBlocked = carried.blocked;
    h.focusStepIn = std::min<std::uint64_t>(carried.stepIn, 1u << 20);
  }
  const Settings& settings = world_.GetSettings();
  for (const replay::StoredKey& k : replay::RecordedKeys())
    h.stored.emplace(std::string(k.key),
                     std::clamp(settings.GetInt(k.key, k.fallback), k.min, k.max));
  // The manager's own view of the progress: the first flight is taught only before any win.
  h.stored.insert_or_assign(std::string(vocab::key::Lock),
                            std::clamp(manage->Lock, 1, rules::kLevels + 1));
  const bool adOpen = h.adOpen;
  recording_.emplace(Recording{replay::Writer(std::move(h)), manage});
  recording_->adOpen = adOpen;
}

void ReplayDesk::Close(bool left) {
  Recording& r = *recording_;
  replay::Trailer t{r.writer.Frames(), r.outcome, r.score};
  if (left && t.outcome == replay::Outcome::Unfinished) t.outcome = replay::Outcome::Left;
  const std::string bytes = r.writer.Finish(t);
  const replay::Header header = r.writer.GetHeader();
  const bool told = r.told;
  recording_.reset();
  if (options_.onRun && !told) options_.onRun(bytes, header, t);
  KeepRun(bytes, header, t);
}

void ReplayDesk::KeepRun(const std::string& bytes, const replay::Header& header,
                         const replay::Trailer& trailer) {
  if (options_.recordTo) {
    std::string error;
    // The launch's last run is the one that counts: a later one written makes up for an earlier.
    recorded_ = WriteWholeFile(*options_.recordTo, bytes, error);
    recordError_ =
        recorded_ ? "" : EscapeText(options_.recordTo->string(), kQuotedPathChars) + ": " + error;
  }
  if (options_.keepIn)
    if (const std::string problem = replay::Keep(*options_.keepIn, bytes, header, trailer);
        !problem.empty())
      log_.Write("replay: the run of level " + std::to_string(header.level) +
                 " is not kept (" + problem + ")");
}

// The frame just run, into the level's recording.
void ReplayDesk::RecordFrame(Recording& r) {
  if (r.fresh) {
    r.fresh = false;
    return;
  }
  r.writer.Frame(pending_);
  if (const bool ad = ads::NetworkOf(world_).FullScreenOpen(); ad != r.adOpen) {
    r.writer.AdChanged(ad);
    r.adOpen = ad;
  }
  if (r.writer.Frames() % replay::kCheckEvery == 0) r.writer.Check(StateHash(world_));
  if (const Manage* manage = r.manage.Get()) {
    r.outcome = ShownOutcome(world_, *manage);
    r.score = manage->Score;
  }
  if (options_.onRun && !r.told && r.outcome == replay::Outcome::Won) {
    r.told = true;
    const replay::Trailer t{r.writer.Frames(), r.outcome, r.score};
    options_.onRun(r.writer.Finish(t), r.writer.GetHeader(), t);
  }
}

}  // namespace sw
