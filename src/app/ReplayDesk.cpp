#include "app/ReplayDesk.h"

#include <utility>

#include "content/Panels.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace sw {
namespace {

constexpr double kPausedPoll = 1.0 / 30.0;

}  // namespace

replay::Outcome ShownOutcome(const World& world) {
  // A panel comes only after the ship is lost or leaves the won level: most frames look no
  // further.
  const Ref<Manage> manage = world.FindComponent<Manage>(vocab::name::Manage);
  return manage ? ShownOutcome(world, *manage) : replay::Outcome::Unfinished;
}

replay::Outcome ShownOutcome(const World& world, const Manage& manage) {
  if (!manage.End && !manage.Moveup) return replay::Outcome::Unfinished;
  if (world.Find(content::kWinPanel)) return replay::Outcome::Won;
  if (world.Find(content::kLosePanel)) return replay::Outcome::Lost;
  return replay::Outcome::Unfinished;
}

ReplayDesk::ReplayDesk(World& world, Backend& inner, Log& log, DeskOptions options)
    : world_(world), inner_(inner), log_(log), options_(std::move(options)) {
  world_.WatchSceneBuilds([this](const std::string& scene) { SceneBuilt(scene); });
}

ReplayDesk::~ReplayDesk() {
  world_.WatchSceneBuilds({});
}

// --- the clock ---------------------------------------------------------------------------------

double ReplayDesk::Now() const {
  return Virtual(inner_.Now());
}

void ReplayDesk::SetRate(double rate) {
  const double now = inner_.Now();
  vBase_ = Virtual(now);
  rBase_ = now;
  rate_ = rate;
}

void ReplayDesk::WaitUntil(double seconds) {
  if (rate_ > 0) {
    inner_.WaitUntil(rBase_ + (seconds - vBase_) / rate_);
    return;
  }
  // Paused: no frame falls due, so the watcher's keys are read here, and the mark shown.
  inner_.WaitUntil(inner_.Now() + kPausedPoll);
  live_.Clear();
  inner_.Gather(live_);
  Controls(live_);
  if (live_.quit) world_.Quit();
  inner_.Present(world_);
}

bool ReplayDesk::InputArrived() const {
  return rate_ > 0 && inner_.InputArrived();
}

// --- the frames --------------------------------------------------------------------------------

void ReplayDesk::Gather(InputFrame& frame) {
  if (watchAsked_ && mode_ == Mode::Live) {
    const int level = *watchAsked_;
    watchAsked_.reset();
    StartWatch(level);
  }
  switch (mode_) {
    case Mode::Live:
      inner_.Gather(frame);
      if (recording_) pending_ = frame;
      return;
    case Mode::Playing: {
      Pump(frame);
      const bool quit = frame.quit;
      if (!replay_->Next(frame, after_)) {
        frame.Clear();
        after_ = {};
      }
      frame.quit = quit;
      return;
    }
    case Mode::Starting:
    case Mode::Returning:
      Pump(frame);
      return;
  }
}

void ReplayDesk::Pump(InputFrame& frame) {
  live_.Clear();
  inner_.Gather(live_);
  Controls(live_);
  frame.Clear();
  frame.quit = live_.quit;
}

void ReplayDesk::AfterFrame() {
  switch (mode_) {
    case Mode::Live:
      if (recording_) RecordFrame(*recording_);
      return;
    case Mode::Playing:
      if (playedFresh_) {
        playedFresh_ = false;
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

void ReplayDesk::Finish() {
  if (recording_) Close(false);
  if (mode_ != Mode::Live) world_.GetSettings().EndScratch();
}

}  // namespace sw
