// The replay desk's watching: a replay played through the input's door, the player's own input
// set aside, its checks compared, and the game given back as it was afterwards.

#include "app/ReplayDesk.h"

#include <algorithm>
#include <optional>

#include "ads/AdControl.h"
#include "ads/AdNetwork.h"
#include "app/BuildDigest.h"
#include "app/ReplayKeeping.h"
#include "content/MenuScene.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "prefs/Choices.h"
#include "replay/StateHash.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Fixed at 16 digits, filled from the right, so 0x2f gives 000000000000002f and two hashes line
// up.
std::string Hex(std::uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = digits[v & 15];
  return s;
}

// A watched run is a result shown or none: leaving the level and stopping in it are alike.
replay::Outcome Result(replay::Outcome o) {
  // A trailer may say Left, which no panel shows, so it has to become Unfinished before it can
  // match what the game ends on.
  return o == replay::Outcome::Won || o == replay::Outcome::Lost ? o : replay::Outcome::Unfinished;
}

bool RecordedKey(std::string_view key) {
  const auto& keys = replay::RecordedKeys();
  return std::any_of(keys.begin(), keys.end(),
                     [&](const replay::StoredKey& k) { return k.key == key; });
}

}  // namespace

// Reads just the start of the file, so damage further in is left for StartWatch to find. A failure
// to read or parse counts as having no best.
bool ReplayDesk::HasBest(int level) const {
  if (!options_.keepIn) return false;
  std::string error;
  const std::optional<std::string> head =
      ReadFileHead(replay::BestFile(*options_.keepIn, level), replay::kPeekBytes, error);
  if (!head) return false;
  const std::optional<replay::Header> h = replay::Reader::Peek(*head, error);
  return h && h->game == options_.gameVersion && h->level == level && ForeignDigest(*h).empty();
}

void ReplayDesk::WatchBest(int level) {
  watchAsked_ = level;
}

bool ReplayDesk::Keeps(std::string_view name, std::string_view bytes, std::string& why) const {
  return replay::Keepable(name, bytes, options_.gameVersion, why);
}

void ReplayDesk::StartWatch(int level) {
  if (!options_.keepIn) return;
  const fs::path file = replay::BestFile(*options_.keepIn, level);
  std::string error;
  std::optional<replay::Reader> reader = replay::Load(file, error, options_.gameVersion);
  // The reason goes into error and the reader is dropped, so the one log line below serves both
  // kinds of refusal.
  if (reader && !(error = ForeignDigest(reader->GetHeader())).empty()) reader.reset();
  if (!reader) {
    log_.Write("replay: '" + file.string() + "' cannot be watched: " + error);
    return;
  }
  Play(std::move(*reader), ReplayOrigin::Records);
}

// Saves what the watch will disturb, swaps in the recorded settings, level and ship, and leaves
// the desk in Starting; ApplyStart does the rest. A live recording is closed first, while the
// manager and settings are still its own. FinishReturn gives back what is saved here.
void ReplayDesk::Play(replay::Reader replay, ReplayOrigin origin) {
  if (recording_) Close(true);
  const replay::Header& h = replay.GetHeader();
  origin_ = origin;
  over_ = false;
  mismatch_.clear();
  after_ = {};

  session_.random = world_.GetRandom().Save();
  session_.timeScale = world_.TimeScale();
  const Ref<Manage> manage = FindManage(world_);
  if (manage) {
    session_.level = manage->Level;
    // A manager that has not started yet still has its template's 0, which its start makes 1.
    session_.player = manage->Player == 0 ? 1 : manage->Player;
    session_.gem = manage->Gem;
    session_.lock = manage->Lock;
    // Ships 2 to 5 sit in slots 0 to 3; the loop in FinishReturn uses the same shift.
    for (int ship = 2; ship <= 5; ++ship) session_.unlocks[ship - 2] = *UnlockField(*manage, ship);
    session_.focus.reset();
    if (const FocusKeys* focus = manage->Object().Get<FocusKeys>())
      session_.focus = focus->Carry(world_.FrameCount());
  }

  // The recorded keys as they were; the watcher's own sound and comfort beside them.
  Settings& settings = world_.GetSettings();
  Settings::Values values(h.stored.begin(), h.stored.end());
  // A recorded key absent from the file is left out rather than taken from the watcher's store,
  // where its value could change how the level plays.
  for (const prefs::Choice& c : prefs::kChoices)
    if (!RecordedKey(c.key) && settings.HasKey(c.key))
      values.emplace(std::string(c.key), settings.GetInt(c.key, c.fallback));
  settings.BeginScratch(std::move(values));

  if (manage) {
    manage->Level = h.level;
    manage->Player = h.ship;
    if (const auto lock = h.stored.find(vocab::key::Lock); lock != h.stored.end())
      manage->Lock = lock->second;
  }
  if (origin != ReplayOrigin::Launch) world_.LoadScene(vocab::scene::Play);
  if (options_.pinScreen) options_.pinScreen(std::make_pair(h.width, h.height));
  // h refers into replay, so it must not be used once the reader has been moved.
  replay_.emplace(std::move(replay));
  mode_ = Mode::Starting;
  ResetPace();
  ShowMark();
}

// Puts the game where ReplayDesk::Begin found it. It has to run after the level's scene is built,
// as the saved random state dates from then and building could draw numbers of its own.
void ReplayDesk::ApplyStart() {
  const replay::Header& h = replay_->GetHeader();
  world_.GetRandom().Restore(h.random);
  world_.SetTimeScale(h.timeScale);
  MatchAd(h.adOpen);
  if (const Ref<Manage> manage = FindManage(world_))
    if (FocusKeys* focus = manage->Object().Get<FocusKeys>())
      focus->Resume({h.focusShown, static_cast<FocusKeys::Way>(h.focusWay), h.focusBlocked,
                     h.focusStepIn},
                    world_.FrameCount());
  mode_ = Mode::Playing;
  // RecordFrame skips the frame that built the level, so playback must as well, or the inputs
  // would land one frame early.
  playedFresh_ = true;
}

void ReplayDesk::PlayedFrame() {
  const std::uint64_t played = replay_->Frame();  // the frame just run, counted from 1
  // The ad is matched before the hash is taken, the order RecordFrame uses. Checks come every 60
  // frames, so a difference may have begun up to 59 frames before the one named.
  if (after_.adOpen) MatchAd(*after_.adOpen);
  if (after_.check) {
    const std::uint64_t hash = StateHash(world_);
    if (hash != *after_.check)
      Differs(played, "the game's state differs from the recording's (hash " + Hex(hash) +
                          ", recorded " + Hex(*after_.check) + ")");
  }
  after_ = {};
  if (played >= replay_->GetTrailer().frames) EndOfReplay();
}

// The stand-in for a full-screen ad open or closed as the recording had it.
void ReplayDesk::MatchAd(bool open) {
  // Acts only on a difference, so asking for the state already there does nothing.
  ads::Network& network = ads::NetworkOf(world_);
  if (open && !network.FullScreenOpen()) network.OpenStandIn();
  if (!open && network.FullScreenOpen()) network.CloseFullScreen();
}

void ReplayDesk::ResetPace() {
  speed_ = 1;
  paused_ = false;
  SetRate(1);
}

// Keeps the first difference only, since later ones are likely to follow from it. When verifying,
// the caller reads Mismatch instead of the log.
void ReplayDesk::Differs(std::uint64_t frame, const std::string& what) {
  if (!mismatch_.empty()) return;
  mismatch_ = "frame " + std::to_string(frame) + ": " + what;
  if (!options_.verifying) log_.Write("replay: " + mismatch_);
}

// Compares the end with the trailer, the outcome first and the score only if that agrees. With no
// manager the score counts as 0.
void ReplayDesk::EndOfReplay() {
  const replay::Trailer& t = replay_->GetTrailer();
  const replay::Outcome shown = ShownOutcome(world_);
  const Ref<Manage> manage = FindManage(world_);
  const std::int32_t score = manage ? manage->Score : 0;
  if (Result(shown) != Result(t.outcome))
    Differs(t.frames, std::string("the run ends ") +
                          std::string(replay::OutcomeName(Result(shown))) +
                          ", the recording's " + std::string(replay::OutcomeName(t.outcome)));
  else if (score != t.score)
    Differs(t.frames, "the score is " + std::to_string(score) + ", the recording's " +
                          std::to_string(t.score));
  // A headless launch stops here with the mode still Playing, for the caller to see through Over;
  // otherwise the menu comes next and FinishReturn clears up.
  if (origin_ == ReplayOrigin::Launch && !options_.window) {
    over_ = true;
    return;
  }
  Return(false);
}

void ReplayDesk::Return(bool menuBuilt) {
  // The way back runs at the wall's pace, whatever the watcher last asked of the replay.
  ResetPace();
  mode_ = Mode::Returning;
  menuFrames_ = menuBuilt ? 0 : -1;
  if (!menuBuilt) world_.LoadScene(vocab::scene::Menu);
}

// Undoes Play and ApplyStart from session_. The scratch store ends before the records panel is
// opened, so the panel sees the player's own stored values.
void ReplayDesk::FinishReturn() {
  world_.GetSettings().EndScratch();
  if (const Ref<Manage> manage = FindManage(world_)) {
    manage->Level = session_.level;
    manage->Player = session_.player;
    manage->Gem = session_.gem;
    manage->Lock = session_.lock;
    for (int ship = 2; ship <= 5; ++ship) *UnlockField(*manage, ship) = session_.unlocks[ship - 2];
    if (FocusKeys* focus = manage->Object().Get<FocusKeys>(); focus && session_.focus)
      focus->Resume(*session_.focus, world_.FrameCount());
  }
  world_.GetRandom().Restore(session_.random);
  world_.SetTimeScale(session_.timeScale);
  if (options_.pinScreen) options_.pinScreen(std::nullopt);
  // The mark is kept across scene loads, so loading the menu does not remove it.
  if (mark_) world_.Remove(mark_);
  mark_.Reset();
  MatchAd(false);
  if (AdControl::control && AdControl::control->bannerView) AdControl::control->bannerView->Show();
  if (origin_ == ReplayOrigin::Records)
    if (const Ref<Button> records = world_.FindComponent<Button>(content::kRecordsButton))
      records->Click();
  mode_ = Mode::Live;
  replay_.reset();
  over_ = false;
  ResetPace();
}

// --- the watcher's keys and the REPLAY mark ------------------------------------------------------

void ReplayDesk::Controls(const InputFrame& live) {
  if (!options_.window || mode_ != Mode::Playing) return;
  // Losing focus can pause but not resume, hence the test of paused_; the keys toggle.
  const bool pause =
      (live.focusLost && !paused_) || live.keys.HasAny({Key::Escape, Key::P, Key::PadStart});
  const bool faster = live.keys.Has(Key::Tab);
  if (!pause && !faster) return;
  if (pause) paused_ = !paused_;
  // The speed goes 1, 2, 4 and back to 1. Tab during a pause still changes it, but the rate stays
  // 0, where Virtual returns vBase_ whatever the real time, until the pause ends.
  if (faster) speed_ = speed_ == 4 ? 1 : speed_ * 2;
  SetRate(paused_ ? 0 : speed_);
  ShowMark();
}

void ReplayDesk::ShowMark() {
  if (!options_.window) return;
  // Built on first use and reused until FinishReturn clears it; later calls change just the text.
  if (!mark_) {
    mark_ = world_.Build([](World& w) {
      ObjectRef o = w.Create("Replay mark");
      // Over the HUD, under the ads; in the banner's place, which a level keeps hidden.
      o->Add<Text>("", UiRect{.anchor = {0.5f, 0}, .offset = {0, 80}, .size = {520, 60},
                              .layer = ads::kAdLayer - 1},
                   40)
          .color = {1, 0.5f, 0.5f, 0.95f};
      return o;
    });
    world_.KeepOnLoad(mark_);
  }
  std::string words = "REPLAY";
  if (paused_)
    words += "  PAUSED";
  else if (speed_ > 1)
    words += "  " + std::to_string(speed_) + "x";
  if (Text* text = mark_->Get<Text>()) text->text = words;
}

}  // namespace sw
