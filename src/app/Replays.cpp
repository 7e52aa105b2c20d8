/*
 * Records flown levels as input frames with state hashes and a result, stores the last and best
 * run of a level as files, and plays a run back by sitting between the game and the real backend.
 * Gather gives the game live or recorded input, AfterFrame then writes or checks the frame just
 * run, and SceneBuilt starts and ends both recording and playback. A watched run takes the mode
 * from Live through Starting and Playing to Returning and back to Live. Meanwhile settings live in
 * a scratch store and the player's own state waits in session_, until FinishReturn puts both back.
 */
#include "app/Replays.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <system_error>

#include "ads/AdControl.h"
#include "content/MenuScene.h"
#include "content/Panels.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "platform/DurableFile.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/OsError.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "prefs/Choices.h"
#include "replay/Codec.h"
#include "replay/StateHash.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

// Fills from the last digit back, four bits at a time, and keeps leading zeros: 255 gives fourteen
// zeros and then ff.
std::string Hex(std::uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = digits[v & 15];
  return s;
}

// A watched run is a result shown or none: leaving the level and stopping in it are alike.
replay::Outcome Result(replay::Outcome o) {
  return o == replay::Outcome::Won || o == replay::Outcome::Lost ? o : replay::Outcome::Unfinished;
}

// How long Keep waits for another copy's lock before it gives up on the run.
constexpr auto kKeepPatience = std::chrono::milliseconds(200);
constexpr std::size_t kPeekBytes = 1024;  // more than any header takes
// Seconds of real time between two looks at the keys while paused.
constexpr double kPausedPoll = 1.0 / 30.0;

// Play uses this to leave recorded keys out when it adds the watcher's own choices, so a recorded
// value is never mixed with a present one.
bool RecordedKey(std::string_view key) {
  const auto& keys = replay::RecordedKeys();
  return std::any_of(keys.begin(), keys.end(),
                     [&](const replay::StoredKey& k) { return k.key == key; });
}

}  // namespace

replay::Outcome ShownOutcome(const World& world) {
  // A panel comes only after the ship is lost or leaves the won level: most frames look no
  // further.
  const Ref<Manage> manage = world.FindComponent<Manage>(vocab::name::Manage);
  return manage ? ShownOutcome(world, *manage) : replay::Outcome::Unfinished;
}

// The flags are tested before the two searches by name. With neither flag set, a panel in the
// world does not count as a result.
replay::Outcome ShownOutcome(const World& world, const Manage& manage) {
  if (!manage.End && !manage.Moveup) return replay::Outcome::Unfinished;
  if (world.Find(content::kWinPanel)) return replay::Outcome::Won;
  if (world.Find(content::kLosePanel)) return replay::Outcome::Lost;
  return replay::Outcome::Unfinished;
}

namespace replay {

// The name carries the level, so level 3 has the single file replays/last-3.swr, replaced by each
// later run. Keepable compares against the names built here and in BestFile.
fs::path LastFile(const fs::path& dataDir, int level) {
  return dataDir / "replays" / ("last-" + std::to_string(level) + ".swr");
}

fs::path BestFile(const fs::path& dataDir, int level) {
  return dataDir / "replays" / ("best-" + std::to_string(level) + ".swr");
}

// Returns an empty string on success, else the first problem met. The last run is replaced
// whatever its outcome, the best only by a won run with a higher score.
std::string Keep(const fs::path& dataDir, std::string_view bytes, const Header& header,
                 const Trailer& trailer) {
  const fs::path folder = dataDir / "replays";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "cannot make '" + folder.string() + "': " + ec.message();
  // Two copies of the game on one folder: the best is read and replaced by one at a time.
  const FileLock lock = LockFile(folder / "replays.lock", true, kKeepPatience);
  if (!lock.fd.Valid())
    return lock.busy ? "another copy of the game held '" + folder.string() + "' too long"
                     : OsError(lock.step, folder / "replays.lock", lock.error);
  const ReplaceOptions replace{.reclaimTemp = true};
  auto put = [&](const fs::path& file) -> std::string {
    const ReplaceResult r = ReplaceDurably(FollowLinks(file), bytes, replace);
    return r.replaced ? std::string() : OsError(r.step, r.path, r.error);
  };
  std::string problem = put(LastFile(dataDir, header.level));
  // A failed write of the last run skips the best, so the problem returned is the first one.
  if (problem.empty() && trailer.outcome == Outcome::Won) {
    const fs::path best = BestFile(dataDir, header.level);
    std::string error;
    const std::optional<Reader> old = Load(best, error, header.game);
    // A best that does not load for this game version counts as beaten. An equal score keeps the
    // older run: against a stored 500, another 500 changes nothing and 501 replaces it.
    const bool beaten = !old || old->GetTrailer().outcome != Outcome::Won ||
                        old->GetTrailer().score < trailer.score;
    if (beaten) problem = put(best);
  }
  StoreLastingCopy();
  return problem;
}

// Accepts bytes only under an exact last or best name of a level from 1 to kLevels, and only if
// the run opens for this version and its header names the same level. The score is not compared
// with a stored best.
bool Keepable(std::string_view name, std::string_view bytes, std::string_view gameVersion,
              std::string& why) {
  int level = 0;
  bool best = false;
  for (int l = 1; l <= rules::kLevels; ++l) {
    // With an empty folder, just the file name is compared. The loop stops on a match, so best
    // still tells which kind of name it was: best-2.swr leaves level 2 and true, last-2.swr level
    // 2 and false.
    best = name == BestFile({}, l).filename().string();
    if (best || name == LastFile({}, l).filename().string()) {
      level = l;
      break;
    }
  }
  if (level == 0) {
    why = "not a name the game keeps a run under";
    return false;
  }
  const std::optional<Reader> run = Reader::Open(std::string(bytes), why, gameVersion);
  if (!run) return false;
  if (run->GetHeader().level != level) {
    why = "a run of level " + std::to_string(run->GetHeader().level);
    return false;
  }
  if (best && run->GetTrailer().outcome != Outcome::Won) {
    why = "a best run that was not won";
    return false;
  }
  return true;
}

}  // namespace replay

ReplayDesk::ReplayDesk(World& world, Backend& inner, Log& log, DeskOptions options)
    : world_(world), inner_(inner), log_(log), options_(std::move(options)) {
  // The callback holds this desk's address, so the world has to outlive the desk, and the
  // destructor takes the callback back.
  world_.WatchSceneBuilds([this](const std::string& scene) { SceneBuilt(scene); });
}

ReplayDesk::~ReplayDesk() {
  world_.WatchSceneBuilds({});
}

// --- the clock ---------------------------------------------------------------------------------

double ReplayDesk::Now() const {
  return Virtual(inner_.Now());
}

// Starts a new stretch of virtual time at the present moment, so a change of rate causes no jump.
// vBase_ must be worked out before rBase_ and rate_ change, since Virtual still needs the old
// ones.
void ReplayDesk::SetRate(double rate) {
  const double now = inner_.Now();
  vBase_ = Virtual(now);
  rBase_ = now;
  rate_ = rate;
}

void ReplayDesk::WaitUntil(double seconds) {
  // Turns a virtual due time into a real one. If the rate became 4 when both clocks stood at 10, a
  // frame due at 18 waits until 10 + 8 / 4 = 12. A rate of 0 has no such moment and would divide
  // by zero.
  if (rate_ > 0) {
    inner_.WaitUntil(rBase_ + (seconds - vBase_) / rate_);
    return;
  }
  // Paused: no frame falls due, so the watcher's keys are read here, and the mark shown.
  inner_.WaitUntil(inner_.Now() + kPausedPoll);
  live_.Clear();
  inner_.Gather(live_);
  Controls(live_);
  // No frame will carry the quit to the game while paused, so it goes to the world directly.
  if (live_.quit) world_.Quit();
  inner_.Present(world_);
}

// While paused, input is left for the poll in WaitUntil to read.
bool ReplayDesk::InputArrived() const {
  return rate_ > 0 && inner_.InputArrived();
}

// --- the frames --------------------------------------------------------------------------------

void ReplayDesk::Gather(InputFrame& frame) {
  // A watch asked for in the middle of a frame starts here, before the next frame has any input.
  // Asked for in another mode, it waits until the desk is Live again.
  if (watchAsked_ && mode_ == Mode::Live) {
    const int level = *watchAsked_;
    // Cleared first, so a recording that fails to load is not tried again on each frame.
    watchAsked_.reset();
    StartWatch(level);
  }
  switch (mode_) {
    case Mode::Live:
      inner_.Gather(frame);
      // AfterFrame writes this copy once the frame has run.
      if (recording_) pending_ = frame;
      return;
    case Mode::Playing: {
      Pump(frame);
      // Next fills the frame from the recording, so the watcher's own quit is set aside and put
      // back: closing the game works during a replay, and a recorded quit does nothing.
      const bool quit = frame.quit;
      // Past the recording's end the game gets an empty frame, with no ad change or check left
      // over from the one before.
      if (!replay_->Next(frame, after_)) {
        frame.Clear();
        after_ = {};
      }
      frame.quit = quit;
      return;
    }
    case Mode::Starting:
    case Mode::Returning:
      // While scenes change on the way in or out, the game sees no keys, just a quit.
      Pump(frame);
      return;
  }
}

// Reads the real input into live_, lets Controls act on it, and passes on nothing but the quit, so
// the watcher's keys never reach the replayed level.
void ReplayDesk::Pump(InputFrame& frame) {
  live_.Clear();
  inner_.Gather(live_);
  Controls(live_);
  frame.Clear();
  frame.quit = live_.quit;
}

void ReplayDesk::Controls(const InputFrame& live) {
  if (!options_.window || mode_ != Mode::Playing) return;
  // Losing the focus pauses but never resumes: when already paused it is ignored. Together with a
  // pause key in the same frame it still makes a single toggle.
  bool pause = live.focusLost && !paused_;
  bool faster = false;
  for (const std::string& key : live.keys) {
    pause = pause || key == "Escape" || key == "P" || key == "PadStart";
    faster = faster || key == "Tab";
  }
  if (!pause && !faster) return;
  if (pause) paused_ = !paused_;
  // The speed goes 1, 2, 4 and back to 1. Changed while paused, it is remembered and applies on
  // resuming, since the rate stays 0 until then.
  if (faster) speed_ = speed_ == 4 ? 1 : speed_ * 2;
  SetRate(paused_ ? 0 : speed_);
  ShowMark();
}

void ReplayDesk::ShowMark() {
  if (!options_.window) return;
  // Built once and kept over scene loads, because Play shows it before the level's scene is built.
  // Later calls change just its words, and FinishReturn removes it.
  if (!mark_) {
    mark_ = world_.Build([](World& w) {
      ObjectRef o = w.Create("Replay mark");
      // Over the HUD, under the ads; in the banner's place, which a level keeps hidden.
      o->Add<Text>("", UiRect{.anchor = {0.5f, 0}, .offset = {0, 80}, .size = {520, 60},
                              .layer = kAdLayer - 1},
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

void ReplayDesk::AfterFrame() {
  switch (mode_) {
    case Mode::Live: {
      if (!recording_) return;
      Recording& r = *recording_;
      // The frame in which Begin ran is not written, so the recording's first frame is the one
      // after the scene was built. playedFresh_ skips the same frame in playback.
      if (r.fresh) {
        r.fresh = false;
        return;
      }
      // The input goes in first, then the ad change, then the hash. PlayedFrame follows the same
      // order, matching the ad before it hashes.
      r.writer.Frame(pending_);
      if (const bool ad = world_.Ads().FullScreenOpen(); ad != r.adOpen) {
        r.writer.AdChanged(ad);
        r.adOpen = ad;
      }
      if (r.writer.Frames() % replay::kCheckEvery == 0) r.writer.Check(StateHash(world_));
      // Noted every frame, because Close may run when the next scene is already built. If the
      // manager is gone, the last values seen stand.
      if (const Manage* manage = r.manage.Get()) {
        r.outcome = ShownOutcome(world_, *manage);
        r.score = manage->Score;
      }
      return;
    }
    case Mode::Playing:
      if (playedFresh_) {
        playedFresh_ = false;
        // A run without frames is judged at once, before another frame can change the state.
        if (replay_->GetTrailer().frames == 0) EndOfReplay();
        return;
      }
      if (!over_) PlayedFrame();
      return;
    case Mode::Returning:
      // The frame that built the menu, then one in which it started and its manager looked
      // round: the level is closed under the scratch store, and the menu's buttons work.
      if (menuFrames_ >= 0 && ++menuFrames_ >= 2) FinishReturn();
      return;
    case Mode::Starting:
      return;
  }
}

void ReplayDesk::SceneBuilt(const std::string& scene) {
  switch (mode_) {
    case Mode::Live:
      // Building Play again, as on a restart, ends the old run before the new one begins. A run
      // that already showed a result keeps it.
      if (recording_) Close(true);
      if (scene == vocab::scene::Play) Begin();
      return;
    case Mode::Starting:
      if (scene == vocab::scene::Play) ApplyStart();
      return;
    case Mode::Playing:
      if (over_) return;
      // What was recorded stayed in its level to the end.
      Differs(replay_->Frame(), "the level was left before the recording's end at frame " +
                                    std::to_string(replay_->GetTrailer().frames));
      // A launch without a window has no menu to go back to, so the run is just marked as over.
      if (origin_ == ReplayOrigin::Launch && !options_.window) {
        over_ = true;
        return;
      }
      Return(scene == vocab::scene::Menu);
      return;
    case Mode::Returning:
      if (scene == vocab::scene::Menu) menuFrames_ = 0;
      return;
  }
}

// --- recording ---------------------------------------------------------------------------------

void ReplayDesk::Begin() {
  const Ref<Manage> manage = FindManage(world_);
  // Without a manager there is no level or ship to put in the header, so nothing is recorded.
  if (!manage) return;
  replay::Header h;
  h.game = options_.gameVersion;
  h.level = manage->Level;
  h.ship = manage->Player;
  // A level that cannot start, or a screen no file holds, is not a run to keep.
  const Vec2 screen = world_.ScreenSize();
  const float scale = world_.TimeScale();
  // The screen and time scale tests are written as a negated range, so a NaN, which fails every
  // comparison, is turned away too.
  if (h.level < 1 || h.level > rules::kLevels || h.ship < 1 || h.ship > rules::kShips ||
      !(screen.x >= 1 && screen.x <= replay::codec::kMaxSide && screen.y >= 1 &&
        screen.y <= replay::codec::kMaxSide) ||
      !(scale >= 0 && scale <= replay::codec::kMaxTimeScale))
    return;
  h.seed = options_.seed;
  // Saved just after the scene is built, the same moment at which ApplyStart restores it, so
  // random numbers drawn during the build do not matter.
  h.random = world_.GetRandom().Save();
  // std::time gives -1 on failure, which becomes 0 rather than a huge unsigned number.
  h.date = static_cast<std::uint64_t>(std::max<std::time_t>(0, std::time(nullptr)));
  h.width = static_cast<int>(std::lround(screen.x));
  h.height = static_cast<int>(std::lround(screen.y));
  h.timeScale = scale;
  h.ads = world_.Ads().GetFill();
  h.adOpen = world_.Ads().FullScreenOpen();
  if (const FocusKeys* focus = manage->Object().Get<FocusKeys>()) {
    const FocusKeys::Carried carried = focus->Carry(world_.FrameCount());
    h.focusShown = carried.shown;
    h.focusWay = static_cast<std::uint8_t>(carried.holding);
    h.focusBlocked = carried.blocked;
    // Capped at 1048576, so a longer wait is stored as that.
    h.focusStepIn = std::min<std::uint64_t>(carried.stepIn, 1u << 20);
  }
  // A key with no stored value takes its fallback, and each value is clamped to the key's own
  // range before it goes into the header.
  const Settings& settings = world_.GetSettings();
  for (const replay::StoredKey& k : replay::RecordedKeys())
    h.stored.emplace(std::string(k.key),
                     std::clamp(settings.GetInt(k.key, k.fallback), k.min, k.max));
  // The manager's own view of the progress: the first flight is taught only before any win.
  h.stored.insert_or_assign(std::string(vocab::key::Lock),
                            std::clamp(manage->Lock, 1, rules::kLevels + 1));
  // Read before the header is moved into the writer.
  const bool adOpen = h.adOpen;
  recording_.emplace(Recording{replay::Writer(std::move(h)), manage});
  recording_->adOpen = adOpen;
}

// Writes the trailer and hands the run to KeepRun. With left set, an Unfinished run becomes Left,
// while Won and Lost stay.
void ReplayDesk::Close(bool left) {
  Recording& r = *recording_;
  replay::Trailer t{r.writer.Frames(), r.outcome, r.score};
  if (left && t.outcome == replay::Outcome::Unfinished) t.outcome = replay::Outcome::Left;
  const std::string bytes = r.writer.Finish(t);
  // A copy, since the reset on the next line destroys the writer that owns the header.
  const replay::Header header = r.writer.GetHeader();
  recording_.reset();
  KeepRun(bytes, header, t);
}

// The two destinations are independent: a failed write to recordTo is held in recordError_, and a
// failure to keep the run in the folder is logged. Neither stops the game.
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

// Ends whatever is under way: a recording is closed as not left, so a run without a result stays
// Unfinished, and a replay's scratch settings are dropped. The rest of the session is not restored
// here.
void ReplayDesk::Finish() {
  if (recording_) Close(false);
  if (mode_ != Mode::Live) world_.GetSettings().EndScratch();
}

// --- watching ----------------------------------------------------------------------------------

bool ReplayDesk::HasBest(int level) const {
  if (!options_.keepIn) return false;
  std::string error;
  // Reads just the head of the file, which is cheap but says nothing of the frames after it:
  // StartWatch may still refuse a run for which this returned true.
  const std::optional<std::string> head =
      ReadFileHead(replay::BestFile(*options_.keepIn, level), kPeekBytes, error);
  if (!head) return false;
  const std::optional<replay::Header> h = replay::Reader::Peek(*head, error);
  return h && h->game == options_.gameVersion && h->level == level;
}

// Only notes the wish, and Gather acts on it. A second call before then replaces the first.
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
  // The desk stays Live and the player stays where they were.
  if (!reader) {
    log_.Write("replay: '" + file.string() + "' cannot be watched: " + error);
    return;
  }
  Play(std::move(*reader), ReplayOrigin::Records);
}

// Saves the player's session, swaps in the recording's settings, level and ship, then waits in
// Starting for the Play scene. The order matters: the session must be read before any of it is
// overwritten.
void ReplayDesk::Play(replay::Reader replay, ReplayOrigin origin) {
  if (recording_) Close(true);
  // Refers into replay, so it must not be used after replay is moved into replay_ below.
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
    // Ships 2 to 5 have an unlock field and sit at indexes 0 to 3.
    for (int ship = 2; ship <= 5; ++ship) session_.unlocks[ship - 2] = *UnlockField(*manage, ship);
    // session_ outlasts a single watch, so an earlier watch's focus must not remain when there is
    // none now.
    session_.focus.reset();
    if (const FocusKeys* focus = manage->Object().Get<FocusKeys>())
      session_.focus = focus->Carry(world_.FrameCount());
  }

  // The recorded keys as they were; the watcher's own sound and comfort beside them.
  Settings& settings = world_.GetSettings();
  Settings::Values values(h.stored.begin(), h.stored.end());
  // A choice the watcher never stored is left out, so it keeps reading as unset.
  for (const prefs::Choice& c : prefs::kChoices)
    if (!RecordedKey(c.key) && settings.HasKey(c.key))
      values.emplace(std::string(c.key), settings.GetInt(c.key, c.fallback));
  // From here until EndScratch, what the replayed level saves stays out of the player's own
  // progress.
  settings.BeginScratch(std::move(values));

  if (manage) {
    manage->Level = h.level;
    manage->Player = h.ship;
    if (const auto lock = h.stored.find(vocab::key::Lock); lock != h.stored.end())
      manage->Lock = lock->second;
  }
  // A launch's replay does not load the scene here. Starting waits for the next build of Play.
  if (origin != ReplayOrigin::Launch) world_.LoadScene(vocab::scene::Play);
  if (options_.pinScreen) options_.pinScreen(std::make_pair(h.width, h.height));
  replay_.emplace(std::move(replay));
  mode_ = Mode::Starting;
  ResetPace();
  ShowMark();
}

// Runs when the Play scene has just been built and puts back what Begin read at that point: random
// state, time scale, ad and focus.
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
  playedFresh_ = true;
}

void ReplayDesk::PlayedFrame() {
  const std::uint64_t played = replay_->Frame();  // the frame just run, counted from 1
  if (after_.adOpen) MatchAd(*after_.adOpen);
  if (after_.check) {
    const std::uint64_t hash = StateHash(world_);
    // A difference is noted but does not stop the replay, which runs on to its last frame.
    if (hash != *after_.check)
      Differs(played, "the game's state differs from the recording's (hash " + Hex(hash) +
                          ", recorded " + Hex(*after_.check) + ")");
  }
  after_ = {};
  if (played >= replay_->GetTrailer().frames) EndOfReplay();
}

// The stand-in for a full-screen ad open or closed as the recording had it.
void ReplayDesk::MatchAd(bool open) {
  // Acts only when the network's state differs, so calling it again with the same value does
  // nothing.
  ads::Network& network = world_.Ads();
  if (open && !network.FullScreenOpen()) network.OpenStandIn();
  if (!open && network.FullScreenOpen()) network.CloseFullScreen();
}

void ReplayDesk::ResetPace() {
  speed_ = 1;
  paused_ = false;
  SetRate(1);
}

void ReplayDesk::Differs(std::uint64_t frame, const std::string& what) {
  // Only the first difference is kept, since later ones may merely follow from it.
  if (!mismatch_.empty()) return;
  mismatch_ = "frame " + std::to_string(frame) + ": " + what;
  if (!options_.verifying) log_.Write("replay: " + mismatch_);
}

void ReplayDesk::EndOfReplay() {
  const replay::Trailer& t = replay_->GetTrailer();
  const replay::Outcome shown = ShownOutcome(world_);
  const Ref<Manage> manage = FindManage(world_);
  // A missing manager counts as a score of 0.
  const std::int32_t score = manage ? manage->Score : 0;
  // Result folds Left into Unfinished, so a recording that was left agrees with a level that shows
  // no panel. The scores are compared only when the results agree.
  if (Result(shown) != Result(t.outcome))
    Differs(t.frames, std::string("the run ends ") +
                          std::string(replay::OutcomeName(Result(shown))) +
                          ", the recording's " + std::string(replay::OutcomeName(t.outcome)));
  else if (score != t.score)
    Differs(t.frames, "the score is " + std::to_string(score) + ", the recording's " +
                          std::to_string(t.score));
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
  // -1 means the menu is not built yet. SceneBuilt sets 0, AfterFrame makes it 1 on the frame that
  // built the menu and 2 on the next, when FinishReturn runs.
  menuFrames_ = menuBuilt ? 0 : -1;
  if (!menuBuilt) world_.LoadScene(vocab::scene::Menu);
}

void ReplayDesk::FinishReturn() {
  // The player's own settings come back first, so what follows reads and writes those and not the
  // replay's.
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
  // The player's random sequence goes on as if the replay had drawn nothing from it.
  world_.GetRandom().Restore(session_.random);
  world_.SetTimeScale(session_.timeScale);
  if (options_.pinScreen) options_.pinScreen(std::nullopt);
  if (mark_) world_.Remove(mark_);
  mark_.Reset();
  MatchAd(false);
  if (AdControl::control && AdControl::control->bannerView) AdControl::control->bannerView->Show();
  // A watch that began from the records ends by pressing their button in the menu, which brings
  // the watcher back there.
  if (origin_ == ReplayOrigin::Records)
    if (const Ref<Button> records = world_.FindComponent<Button>(content::kRecordsButton))
      records->Click();
  mode_ = Mode::Live;
  replay_.reset();
  over_ = false;
  ResetPace();
}

}  // namespace sw
