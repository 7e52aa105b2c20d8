#pragma once

// The replay desk: every level played is recorded where its input enters the game, and kept in
// the data folder (app/ReplayKeeping.h); a kept run or a file is played back through the same
// door, the player's own input set aside. docs/replay.md has the file and the rules.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "flow/ReplayShelf.h"
#include "menus/FocusKeys.h"
#include "platform/Backend.h"
#include "platform/Handle.h"
#include "platform/Random.h"
#include "replay/Reader.h"
#include "replay/Writer.h"

namespace sw {

class Log;
class Manage;
class World;

// A result panel shown: won or lost; else unfinished.
replay::Outcome ShownOutcome(const World& world);
replay::Outcome ShownOutcome(const World& world, const Manage& manage);

// Where a replay was opened from, and where the game goes when it ends.
enum class ReplayOrigin {
  Launch,   // --replay or --verify: back to the main menu in a window, the end of a headless run
  Records,  // the records panel's WATCH: back to the panel
};

struct DeskOptions {
  std::optional<std::filesystem::path> keepIn;    // a writable data folder: runs are kept there
  std::optional<std::filesystem::path> recordTo;  // --record
  std::uint64_t seed = 0;
  std::string gameVersion;
  bool window = false;     // the REPLAY mark and the watcher's keys
  bool verifying = false;  // a difference is the caller's to report, not the log's
  // Pins the game's screen to a size (the replay's) or lets it follow the display again.
  std::function<void(std::optional<std::pair<int, int>>)> pinScreen;
  // Each level run recorded live: at the frame it is won (the win panel then shows what is done
  // with it), else as it is kept.
  std::function<void(const std::string& bytes, const replay::Header&, const replay::Trailer&)>
      onRun;
};

// The door input comes through into the game: the outermost backend. Live, it records each
// level; watching, it gives the game a replay's frames instead of the player's and checks them.
class ReplayDesk final : public Backend, public ReplayShelf {
 public:
  ReplayDesk(World& world, Backend& inner, Log& log, DeskOptions options);
  ~ReplayDesk() override;
  ReplayDesk(const ReplayDesk&) = delete;
  ReplayDesk& operator=(const ReplayDesk&) = delete;

  void Gather(InputFrame& frame) override;
  void Present(World& world) override { inner_.Present(world); }
  bool Realtime() const override { return inner_.Realtime(); }
  // A watched run's own clock: it runs 1, 2 or 4 times as fast and stands while paused.
  double Now() const override;
  void WaitUntil(double seconds) override;
  bool InputArrived() const override;
  // After every frame, drawn or not.
  void AfterFrame();

  bool HasBest(int level) const override;
  void WatchBest(int level) override;
  bool Keeps(std::string_view name, std::string_view bytes, std::string& why) const override;

  // Plays `replay` from the next frame. From a launch the caller starts the level after this
  // (the store is a scratch one from now on, as the level's manager starts).
  void Play(replay::Reader replay, ReplayOrigin origin);
  bool Watching() const { return mode_ != Mode::Live; }
  // The seed the next runs' headers name, once the world's source has been seeded with it.
  void Reseeded(std::uint64_t seed) { options_.seed = seed; }
  // A launch's replay has played to its end (headless: the run is over).
  bool Over() const { return over_; }
  // The first frame that differed from the recording, and how; empty while all matched.
  const std::string& Mismatch() const { return mismatch_; }
  // At the end of the run: a level under way is kept as it stands, a watched one set aside.
  void Finish();
  // --record could not be written: one line why; empty when all went well.
  const std::string& RecordError() const { return recordError_; }
  // With --record: whether the last run played is in its file.
  bool Recorded() const { return recorded_; }

 private:
  enum class Mode { Live, Starting, Playing, Returning };
  struct Recording {
    replay::Writer writer;
    Ref<Manage> manage;
    bool fresh = true;  // the frame that built the level is not the level's
    bool adOpen = false;
    replay::Outcome outcome = replay::Outcome::Unfinished;
    std::int32_t score = 0;
    bool told = false;  // onRun has had the run
  };
  // What a watched run changes and the game gets back afterwards.
  struct Session {
    Random::State random;
    std::optional<FocusKeys::Carried> focus;
    float timeScale = 1;
    int level = 1, player = 1, gem = 0, lock = 1;
    int unlocks[4] = {};
  };

  void SceneBuilt(const std::string& scene);
  // The player's input while a run is watched: only the watcher's keys are heard.
  void Pump(InputFrame& frame);
  void SetRate(double rate);
  double Virtual(double real) const { return vBase_ + (real - rBase_) * rate_; }
  // Recording (ReplayRecording.cpp).
  void Begin();
  void RecordFrame(Recording& r);
  void Close(bool left);
  void KeepRun(const std::string& bytes, const replay::Header& header,
               const replay::Trailer& trailer);
  // Watching (ReplayWatching.cpp).
  void StartWatch(int level);
  void ApplyStart();
  void PlayedFrame();
  void EndOfReplay();
  // Back to the menu (already built, or asked for now), to finish there once it has started.
  void Return(bool menuBuilt);
  void FinishReturn();
  void Differs(std::uint64_t frame, const std::string& what);
  void MatchAd(bool open);
  void ResetPace();
  void Controls(const InputFrame& live);
  void ShowMark();

  World& world_;
  Backend& inner_;
  Log& log_;
  DeskOptions options_;
  Mode mode_ = Mode::Live;

  std::optional<Recording> recording_;
  InputFrame pending_;  // the input of the frame under way, recorded once it has run
  std::string recordError_;
  bool recorded_ = false;

  std::optional<replay::Reader> replay_;
  ReplayOrigin origin_ = ReplayOrigin::Launch;
  replay::AfterFrame after_;
  bool playedFresh_ = false;  // the frame that built the watched level is not one of its own
  std::string mismatch_;
  bool warned_ = false;
  bool over_ = false;
  std::optional<int> watchAsked_;
  Session session_;
  int menuFrames_ = -1;  // frames run since the menu came back, -1 before
  ObjectRef mark_;
  InputFrame live_;

  int speed_ = 1;
  bool paused_ = false;
  double vBase_ = 0, rBase_ = 0, rate_ = 1;
};

}  // namespace sw
