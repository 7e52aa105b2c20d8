#include "app/Game.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <thread>

#include "ads/AdNetwork.h"
#include "app/BoardsClient.h"
#include "app/BuildDigest.h"
#include "app/HeadlessScreenshots.h"
#include "app/Pilot.h"
#include "app/ReplayDesk.h"
#include "app/Report.h"
#include "app/Script.h"
#include "audio/Speaker.h"
#include "audio/Wav.h"
#include "content/Levels.h"
#include "content/Panels.h"
#include "content/Scenes.h"
#include "content/Ships.h"
#include "display/ScreenCaptureTall.h"
#include "flow/Manage.h"
#include "flow/Rules.h"
#include "flow/Vocabulary.h"
#include "menus/Menu.h"
#include "menus/Shortcuts.h"
#include "platform/AssetDir.h"
#include "platform/DataDir.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/GameLoop.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/StopSignals.h"
#include "platform/Threads.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/WebHost.h"
#include "platform/sdl/WebHaptics.h"
#include "prefs/Choices.h"
#include "progress/Store.h"
#include "progress/Teaching.h"
#include "replay/Reader.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sw {
namespace {

#ifdef __EMSCRIPTEN__
// The page asks which screen is up (its test waits for the menu); set while the game runs.
const World* shownWorld = nullptr;

// The controls a player reads or presses, one a line: kind, name, x, y, width, height in screen
// pixels and a text's words, apart by tabs.
std::string DescribeControls(const World& world) {
  std::string lines;
  auto add = [&](const char* kind, const GameObject& o, const UiRect& rect,
                 const std::string& words) {
    const ScreenBox b = Place(rect, world.Area());
    lines += std::string(kind) + "\t" + o.Name() + "\t" + std::to_string(b.x) + "\t" +
             std::to_string(b.y) + "\t" + std::to_string(b.w) + "\t" + std::to_string(b.h) +
             "\t" + words + "\n";
  };
  for (const ObjectRef& ref : world.Objects()) {
    const GameObject& o = *ref;
    if (!o.ActiveInHierarchy()) continue;
    if (const Text* t = o.Get<Text>(); t && !t->text.empty()) add("text", o, t->rect, t->text);
    if (const Slider* s = o.Get<Slider>()) add("bar", o, s->rect, "");
    // A button without an action is a backdrop that takes presses, not a control.
    if (const Button* b = o.Get<Button>(); b && b->onClick) add("button", o, b->rect, "");
  }
  return lines;
}
#endif

// The simulated network answers after this long, like a real one on a good connection.
constexpr float kAdLoadSeconds = 1.0f;
constexpr auto kLastSavePatience = std::chrono::seconds(1);
#ifndef __EMSCRIPTEN__
// How long a level asked for waits for its challenge before it is played unranked, and how long
// a headless run waits at its end for the server's word on its ranked run (real time both).
constexpr auto kChallengePatience = std::chrono::seconds(2);
constexpr auto kRankPatience = std::chrono::seconds(30);
#endif

std::uint64_t FrameLimit(const Options& o) {
  std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
  if (o.frames) limit = *o.frames;
  // Counted in logic frames: a paused game (time scale 0) must not stall the limit.
  if (o.seconds) {
    const double frames = std::ceil(*o.seconds * 60.0 - 1e-9);
    if (frames < static_cast<double>(limit)) limit = static_cast<std::uint64_t>(frames);
  }
  return limit;
}

// A result panel counts as shown once it has started and filled in its lines.
bool PanelShown(const World& world) {
  for (std::string_view name : {content::kWinPanel, content::kLosePanel})
    if (const Ref<Menu> panel = world.FindComponent<Menu>(name); panel && panel->Started())
      return true;
  return false;
}

// A number as the player wrote it, which may not fit an int; the value when set in code.
std::string Written(const std::string& text, int value) {
  return text.empty() ? std::to_string(value) : EscapeText(text);
}

}  // namespace

void StartLevel(World& world, int level, int ship) {
  world.Step();
  Ref<Manage> manage = FindManage(world);
  manage->StopSequences();
  manage->Level = level;
  manage->Player = ship;
  world.LoadScene(vocab::scene::Play);
}

std::string WhyUnplayable(int level) {
  if (level <= content::PlayableLevels()) return {};
  const auto& plan = content::ShippedLevelPlan();
  return plan.errors.empty() ? "its plan is missing" : plan.errors.front();
}

std::string CheckContent(const Options& o) {
  if (o.level && (*o.level < 1 || *o.level > rules::kLevels))
    return "--level " + Written(o.levelText, *o.level) + ": levels 1 to " +
           std::to_string(rules::kLevels) + " exist";
  if (o.ship) {
    const auto ships = content::ShipTemplates();
    if (*o.ship < 1 || *o.ship > rules::kShips || !ships[static_cast<std::size_t>(*o.ship)])
      return "--ship " + Written(o.shipText, *o.ship) + ": ships 1 to " +
             std::to_string(rules::kShips) + " exist";
  }
  if (o.ship && !o.level) return "--ship needs --level";
  if (o.audioOut && !o.headless) return "--audio-out needs --headless";
  return {};
}

namespace {

// The replay of --replay or --verify, read and checked whole; a fault is one line (the launch
// then ends with 2), also in `error`, and `foreign` says a run of another build.
std::optional<replay::Reader> LoadReplay(const Options& o, std::string& error, bool& foreign) {
  const bool verify = o.verify.has_value();
  const std::filesystem::path& file = verify ? *o.verify : *o.replay;
  const std::string name = std::string(verify ? "--verify" : "--replay") + ": '" +
                           EscapeText(file.string(), kQuotedPathChars) + "': ";
  foreign = false;
  std::optional<replay::Reader> reader = replay::Load(file, error, STARWAKE_VERSION);
  if (reader) {
    // Its level and ship must be there to play, as for --level and --ship.
    Options asked;
    asked.level = reader->GetHeader().level;
    asked.ship = reader->GetHeader().ship;
    error = CheckContent(asked);
    if (error.starts_with("--")) error.erase(0, 2);  // "level 31: levels 1 to 30 exist"
    if (const std::string why = WhyUnplayable(*asked.level); error.empty() && !why.empty())
      error = "level " + std::to_string(*asked.level) + " cannot be played: " + why;
    if (error.empty()) foreign = !(error = ForeignDigest(reader->GetHeader())).empty();
    if (!error.empty()) reader.reset();
  }
  if (!reader) std::cerr << "starwake: " << name << error << '\n';
  return reader;
}

// One launch of the game, in the order it is made: what was asked to play, the data folder and
// its settings, the world with its sound and window, the input's way in, the frames, the ending.
// Its parts are torn down in the reverse order: the host and the sound outlive the world and
// the window, the world outlives the desk.
class Launch {
 public:
  Launch(const Options& options, std::ostream& out) : options_(options), out_(out) {}

  // The process exit code.
  int Run();

 private:
  std::optional<int> ReadWhatToPlay();
  void OpenDataFolder();
  void BuildWorld();
  std::optional<int> OpenWindowAndSound();
  void OpenScenes();
  void ConnectInput();
  DeskOptions MakeDeskOptions();
  void StartWhatWasAsked();
  void RunFrames();
  bool Stop();
  int End();
  std::optional<int> Failure();
  std::optional<int> Verdict();
  // --verify's report: the verdict and what was played.
  VerifyReport Verification();
  void ReportUnplayable(const std::string& error, bool foreign) const;
  std::optional<int> WriteAskedFiles();

  void Hear();
  void AfterFrame() {
    desk_->AfterFrame();
    Hear();
#ifndef __EMSCRIPTEN__
    if (boards_) {
      boards_->Update();
      StartHeld();
      ShowRunView();
    }
#endif
  }
  // A start refused when the script has nothing left to do leaves no result panel to end such a
  // run: it ends there. Before that, a later line may yet start a level.
  bool EndsAtRefusal() const {
    return endsAtPanel_ && !desk_->Watching() && (!scripted_ || scripted_->Done());
  }

  const Options& options_;
  std::ostream& out_;
  const std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
  const bool verify_ = options_.verify.has_value();
  std::optional<replay::Reader> toPlay_;
  std::optional<Script> script_;
  Log log_;
  Settings settings_{log_};
  DataDirResult dataDir_;
  std::uint64_t seed_ = 0;
  Random random_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<Haptics> haptics_;
  std::optional<World> world_;
  std::unique_ptr<audio::Speaker> speaker_;
  std::vector<std::int16_t> samples_;  // for --audio-out
  HeadlessBackend headless_;
  HeadlessScreenshots headlessShots_{headless_, log_};
  std::unique_ptr<sdl::SdlBackend> window_;
  Backend* platform_ = nullptr;  // the window, or the headless backend
  std::optional<ScriptedInput> scripted_;
  std::optional<Pilot> pilot_;
  std::optional<ReplayDesk> desk_;
  // A headless or scripted run ends at the first result panel shown after the script's last
  // line; a plain window runs until the player quits.
  bool endsAtPanel_ = false;
  std::string refused_;  // why the last start was refused, until a level starts
  std::optional<replay::Header> played_;
  std::optional<replay::Trailer> playedEnd_;
  bool levelPlayed_ = false, inLevel_ = false, endedRefused_ = false;
#ifndef __EMSCRIPTEN__
  void OpenBoards();
  void AskChallenge(int level, int ship);
  // The challenge come for this level and ship, if one has.
  std::optional<boards::ChallengeGiven> ChallengeFor(int level, int ship);
  // The level about to be built plays the challenge, or is unranked without one.
  void PlayOn(const std::optional<boards::ChallengeGiven>& challenge, int level);
  void RunRecorded(const std::string& bytes, const replay::Header& header,
                   const replay::Trailer& trailer);
  void AwaitRank();
  void ShowRunView();
  bool HoldStart();
  void StartHeld();
  // Only while a boards server is set: without one nothing of this exists.
  std::unique_ptr<boards::Client> boards_;
  std::optional<boards::ChallengeGiven> ranked_;  // the level under way plays it
  bool sent_ = false;
  ObjectRef runLine_;
  // A level the menus asked for, waiting for its challenge while the menu runs on.
  struct Held {
    int level = 1, ship = 1;
    std::string scene;
    std::chrono::steady_clock::time_point until;
  };
  std::optional<Held> held_;
#endif
};

int Launch::Run() {
  // Before the window, whose library would take the signals for a quit of its own.
  CatchStopSignals();
  if (const std::optional<int> refused = ReadWhatToPlay()) return *refused;
  OpenDataFolder();
  BuildWorld();
  if (const std::optional<int> failed = OpenWindowAndSound()) return *failed;
  OpenScenes();
  ConnectInput();
  StartWhatWasAsked();
  RunFrames();
  return End();
}

// The replay of --replay or --verify and the script of --script, read whole before anything
// starts: a fault is one line, exit 2.
std::optional<int> Launch::ReadWhatToPlay() {
  if (options_.replay || verify_) {
    std::string error;
    bool foreign = false;
    if (!(toPlay_ = LoadReplay(options_, error, foreign))) {
      if (verify_ && options_.reportJson) ReportUnplayable(error, foreign);
      return 2;
    }
  }
  if (options_.script) {
    std::string error;
    script_ = LoadScript(options_.script->string(), error);
    if (!script_) {
      std::cerr << "starwake: --script: " << error << '\n';
      return 2;
    }
  }
  return std::nullopt;
}

void Launch::OpenDataFolder() {
  const char* verboseEnv = std::getenv("STARWAKE_VERBOSE");
  log_.SetVerbose(options_.verbose || (verboseEnv && std::string_view(verboseEnv) == "1"));
  for (const std::string& error : content::ShippedLevelPlan().errors) log_.Write(error);
  dataDir_ = PrepareDataDir(options_.dataDir);
  LimitStoredKeys(settings_);
  progress::LimitProgressKeys(settings_);
  progress::RegisterTeachingKeys(settings_);
  prefs::RegisterChoiceKeys(settings_);
  // A check needs no data folder: it stores nothing and reads nothing of the player's.
  if (!verify_)
    settings_.Open(dataDir_.dir, dataDir_.problem,
                   dataDir_.writable ? Settings::Access::ReadWrite : Settings::Access::ReadOnly);
#ifndef __EMSCRIPTEN__
  OpenBoards();
#endif
}

// The world, seeded as the replay or the options say, on the device's host and haptics.
void Launch::BuildWorld() {
  seed_ = toPlay_         ? toPlay_->GetHeader().seed
          : options_.seed ? *options_.seed
                          : std::random_device{}();
  random_.Seed(seed_);
  host_ = sdl::DeviceHost();
  haptics_ = sdl::DeviceHaptics();
  World& world = world_.emplace(Services{log_, settings_, random_});
  if (host_) world.SetHost(*host_);
  if (haptics_) world.SetHaptics(*haptics_);
  world.SetScreenSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});
  ads::NetworkOf(world).Configure(toPlay_                  ? toPlay_->GetHeader().ads
                                  : options_.ads == "off"  ? ads::Fill::Off
                                  : options_.ads == "fail" ? ads::Fill::Fail
                                                           : ads::Fill::Fill,
                                  kAdLoadSeconds);
}

// The sound, then the window (the scenes fit their camera to its size); a window that cannot
// open is one line, exit 2.
std::optional<int> Launch::OpenWindowAndSound() {
  if (!options_.headless) speaker_ = std::make_unique<audio::Speaker>(kThreads);
  if (options_.audioOut) speaker_ = std::make_unique<audio::Speaker>(false);
  if (speaker_) {
    if (const std::optional<std::filesystem::path> assets = FindAssetDir())
      for (const std::string& error : speaker_->AddSoundtrack(*assets)) log_.Write(error);
  }
  platform_ = &headlessShots_;
  if (options_.headless) return std::nullopt;
  std::string error;
  std::optional<std::pair<int, int>> size;
  if (options_.sizeGiven) size = std::make_pair(options_.width, options_.height);
  window_ = std::make_unique<sdl::SdlBackend>(*world_, log_, size, error, speaker_.get());
  if (!error.empty()) {
    std::cerr << "starwake: " << error << '\n';
    return 2;
  }
  window_->AddPadMappings(dataDir_.dir);
  platform_ = window_.get();
  return std::nullopt;
}

void Launch::OpenScenes() {
  RegisterScenes(*world_);
  world_->OpenScene(vocab::scene::Start);
  if (options_.storeShots)
    world_->Build([&](World& w) {
      ObjectRef shots = w.Create("Store shots");
      shots->Add<ScreenCaptureTall>(dataDir_.dir);
      w.KeepOnLoad(shots);
      return shots;
    });
}

// Every frame is heard, the one that starts a level too.
void Launch::Hear() {
  if (!speaker_) return;
  speaker_->Hear(*world_);
  if (!options_.audioOut) return;
  // What a device would have asked for while the frame was shown.
  constexpr int kFrameSamples = audio::Speaker::kRate / 60;
  samples_.resize(samples_.size() + 2 * kFrameSamples);
  speaker_->Render(samples_.data() + samples_.size() - 2 * kFrameSamples, kFrameSamples);
}

// Input: the platform's, then the script's, then the pilot's finger; all of it reaches the game
// through the replay desk, which records it or plays a replay instead.
void Launch::ConnectInput() {
  if (script_)
    scripted_.emplace(*world_, *platform_, std::move(*script_),
                      window_ ? window_->ScriptPad() : static_cast<VirtualPad*>(&headless_));
  Backend& scriptedOrPlatform = scripted_ ? static_cast<Backend&>(*scripted_) : *platform_;
  Pilot& pilot = pilot_.emplace(*world_, scriptedOrPlatform);
  Backend& input = options_.autoplay ? static_cast<Backend&>(pilot) : scriptedOrPlatform;
  desk_.emplace(*world_, input, log_, MakeDeskOptions());
  endsAtPanel_ = options_.headless || scripted_;
  if (const Ref<Manage> manage = FindManage(*world_)) {
    manage->Replays = &*desk_;
    manage->OnRefused = [this](const std::string& why) {
      refused_ = why;
      if (!EndsAtRefusal()) log_.Write(why);  // else said once, as the run ends
    };
#ifndef __EMSCRIPTEN__
    if (boards_) manage->HoldStart = [this] { return HoldStart(); };
#endif
  }
}

DeskOptions Launch::MakeDeskOptions() {
  DeskOptions o;
  if (dataDir_.dir && dataDir_.writable && !verify_) o.keepIn = dataDir_.dir;
  o.recordTo = options_.record;
  o.seed = seed_;
  o.gameVersion = STARWAKE_VERSION;
  o.window = window_ != nullptr;
  o.verifying = verify_;
#ifndef __EMSCRIPTEN__
  if (boards_)
    o.onRun = [this](const std::string& bytes, const replay::Header& header,
                     const replay::Trailer& trailer) { RunRecorded(bytes, header, trailer); };
#endif
  o.pinScreen = [this](std::optional<std::pair<int, int>> size) {
    if (window_) return window_->PinScreen(size);
    world_->SetScreenSize(size ? Vec2{static_cast<float>(size->first),
                                      static_cast<float>(size->second)}
                               : Vec2{static_cast<float>(options_.width),
                                      static_cast<float>(options_.height)});
  };
  return o;
}

// A replay to play, or --level: straight into the level. Else the start scene leads on.
void Launch::StartWhatWasAsked() {
  if (toPlay_) {
    played_ = toPlay_->GetHeader();
    playedEnd_ = toPlay_->GetTrailer();
    desk_->Play(std::move(*toPlay_), ReplayOrigin::Launch);
    StartLevel(*world_, played_->level, played_->ship);
    AfterFrame();
  } else if (options_.level) {
#ifndef __EMSCRIPTEN__
    if (boards_) AskChallenge(*options_.level, options_.ship.value_or(1));
#endif
    StartLevel(*world_, *options_.level, options_.ship.value_or(1));
    AfterFrame();
  }
  levelPlayed_ = options_.level.has_value() || played_.has_value();
}

void Launch::RunFrames() {
#ifdef __EMSCRIPTEN__
  shownWorld = &*world_;
#endif
  RunLoop(*world_, *desk_, FrameLimit(options_), [this] { return Stop(); },
          [this] { AfterFrame(); });
}

// Whether the run ends at this frame.
bool Launch::Stop() {
  const bool nowInLevel = world_->ActiveScene() == vocab::scene::Play;
  if (nowInLevel && !inLevel_) refused_.clear();  // a level started since
  inLevel_ = nowInLevel;
  levelPlayed_ = levelPlayed_ || nowInLevel;
  // As the time limit would, at this frame.
  if (StopSignal() != 0) return true;
  if (scripted_ && scripted_->Failed()) return true;
  if (!refused_.empty() && EndsAtRefusal()) return endedRefused_ = true;
  if (verify_ && !desk_->Mismatch().empty()) return true;
  if (desk_->Over()) return true;
  // A watched run's panels are not this run's end.
  if (desk_->Watching()) return false;
  if (!endsAtPanel_ || (scripted_ && !scripted_->Done())) return false;
  return PanelShown(*world_);
}

// The ending: the run's replay kept, the settings flushed, what was asked written, the report.
int Launch::End() {
  desk_->Finish();
#ifndef __EMSCRIPTEN__
  if (boards_ && endsAtPanel_) AwaitRank();
#endif
  // A last, bounded try: a copy that holds the lock is usually done within it.
  const bool saved = verify_ || settings_.Flush(kLastSavePatience);
  if (verify_ && options_.reportJson) {
    const std::optional<int> failed = Failure();
    out_ << ToJson(Verification()) << '\n';
    return failed.value_or(0);
  }
  if (const std::optional<int> failed = Failure()) return *failed;
  if (const std::optional<int> failed = WriteAskedFiles()) return *failed;
  if (options_.reportJson) {
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart_;
    RunReport report = MakeReport(*world_, levelPlayed_, wall.count());
#ifndef __EMSCRIPTEN__
    if (boards_ && sent_) {
      const boards::RunView view = boards_->View();
      report.submitted = view.submitted;
      if (view.state == boards::RunView::State::Ranked) report.rank = view.rank;
    }
#endif
    out_ << ToJson(report) << '\n';
  }
  // The player's progress is gone: the run did not end well, whatever the level did.
  return saved ? 0 : 1;
}

// The exit code of a run that did not do what it was asked (its script failed, its level was
// refused, its replay played otherwise, its --record was not written); none when all went well.
std::optional<int> Launch::Failure() {
  if (scripted_ && scripted_->Failed()) {
    std::cerr << "starwake: --script: " << scripted_->Error() << '\n';
    return 1;
  }
  if (endedRefused_) {
    std::cerr << "starwake: " << refused_ << '\n';
    return kRefusedExit;
  }
  if (verify_)
    if (const std::optional<int> differs = Verdict()) return differs;
  if (!desk_->RecordError().empty()) {
    std::cerr << "starwake: --record: " << desk_->RecordError() << '\n';
    return 1;
  }
  if (options_.record && !desk_->Recorded()) {
    std::cerr << "starwake: --record: no level was played, so '"
              << EscapeText(options_.record->string(), kQuotedPathChars) << "' was not written\n";
    return 1;
  }
  return std::nullopt;
}

// --verify's verdict: the first difference, or a stop before the end, is exit 1; a replay that
// played as recorded says so, unless the report is asked for instead.
std::optional<int> Launch::Verdict() {
  const std::string file = "'" + EscapeText(options_.verify->string(), kQuotedPathChars) + "'";
  if (!desk_->Mismatch().empty()) {
    std::cerr << "starwake: --verify: " << file << ": " << desk_->Mismatch() << '\n';
    return 1;
  }
  // Stopped before its end, the replay was not checked whole.
  if (StopSignal() != 0 && !desk_->Over()) {
    std::cerr << "starwake: --verify: " << file << ": stopped by " << StopSignalName(StopSignal())
              << " at frame " << world_->FrameCount() << ", before the recording's end\n";
    return 1;
  }
  if (!options_.reportJson)
    out_ << file << ": level " << played_->level << ", " << playedEnd_->frames << " frames, "
         << replay::OutcomeName(playedEnd_->outcome) << ", score " << playedEnd_->score
         << ": played as recorded\n";
  return std::nullopt;
}

VerifyReport Launch::Verification() {
  VerifyReport v;
  const RunReport run = MakeReport(*world_, levelPlayed_, 0);
  if (!desk_->Mismatch().empty()) {
    v.result = "differs";
    v.reason = desk_->Mismatch();
  } else if (StopSignal() != 0 && !desk_->Over()) {
    v.result = "stopped";
    v.reason = std::string("stopped by ") + StopSignalName(StopSignal());
  } else {
    v.result = "verified";
  }
  v.level = played_->level;
  v.ship = played_->ship;
  v.seed = played_->seed;
  v.digest = played_->digest;
  v.frames = v.result == "verified" ? playedEnd_->frames : world_->FrameCount();
  v.outcome = run.outcome == "won" || run.outcome == "lost" ? run.outcome : "unfinished";
  v.score = run.score;
  v.lifeLost = run.lifeLost;
  v.slower = run.slower;
  v.continued = run.continued;
  return v;
}

// A replay that cannot be played still answers in the report, with what its header says.
void Launch::ReportUnplayable(const std::string& error, bool foreign) const {
  VerifyReport v;
  v.result = foreign ? "foreign" : "unreadable";
  v.reason = error;
  std::string ignored;
  if (const std::optional<std::string> head = ReadFileHead(*options_.verify, replay::kPeekBytes, ignored))
    if (const std::optional<replay::Header> h = replay::Reader::Peek(*head, ignored)) {
      v.level = h->level;
      v.ship = h->ship;
      v.seed = h->seed;
      v.digest = h->digest;
    }
  out_ << ToJson(v) << '\n';
}

// --screenshot and --audio-out: a file that cannot be written is one line, exit 1.
std::optional<int> Launch::WriteAskedFiles() {
  if (options_.screenshot) {
    std::string error;
    const bool captured = window_ ? window_->CaptureFrame(*world_, *options_.screenshot, error)
                                  : sdl::CaptureFrame(*world_, *options_.screenshot, log_, error);
    if (!captured) {
      std::cerr << "starwake: --screenshot: " << error << '\n';
      return 1;
    }
  }
  if (options_.audioOut) {
    std::string error;
    if (!WriteWholeFile(*options_.audioOut, audio::EncodeWav(samples_, audio::Speaker::kRate),
                        error)) {
      std::cerr << "starwake: --audio-out: " << EscapeText(options_.audioOut->string()) << ": "
                << error << '\n';
      return 1;
    }
  }
  return std::nullopt;
}

#ifndef __EMSCRIPTEN__
// A server set (--boards, or boards.json) and a data folder to keep the player and the outbox
// in; a check or a watched replay is never sent anywhere.
void Launch::OpenBoards() {
  if (verify_ || options_.replay) return;
  const std::string server = boards::ChosenServer(options_.boards, dataDir_.dir);
  if (server.empty()) return;
  if (!dataDir_.dir || !dataDir_.writable) {
    log_.Write("boards: no writable data folder to keep runs in; this launch stays offline");
    return;
  }
  boards_ = std::make_unique<boards::Client>(server, *dataDir_.dir, log_);
}

// The level waits a moment for its challenge; an answer too late leaves it unranked.
std::optional<boards::ChallengeGiven> Launch::ChallengeFor(int level, int ship) {
  std::optional<boards::ChallengeGiven> c = boards_->Challenge();
  if (c && (c->level != level || c->ship != ship)) c.reset();
  return c;
}

void Launch::PlayOn(const std::optional<boards::ChallengeGiven>& challenge, int level) {
  ranked_ = challenge;
  if (!challenge) {
    log_.Write("boards: no challenge; level " + std::to_string(level) + " is unranked");
    return;
  }
  // Right before the level is built, so that its run starts from the challenge's seed.
  random_.Seed(challenge->seed);
  desk_->Reseeded(challenge->seed);
}

void Launch::AskChallenge(int level, int ship) {
  boards_->AskChallenge(level, ship);
  const auto deadline = std::chrono::steady_clock::now() + kChallengePatience;
  std::optional<boards::ChallengeGiven> c;
  while (std::chrono::steady_clock::now() < deadline && StopSignal() == 0) {
    c = ChallengeFor(level, ship);
    if (c || boards_->ChallengeSettled()) break;  // an unreachable server ends it at once
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  PlayOn(c, level);
}

bool Launch::HoldStart() {
  const Ref<Manage> manage = FindManage(*world_);
  if (!manage) return false;
  held_ = Held{manage->Level, manage->Player, world_->ActiveScene(),
               std::chrono::steady_clock::now() + kChallengePatience};
  ranked_.reset();
  boards_->AskChallenge(held_->level, held_->ship);
  return true;
}

// The held level starts once its challenge has come, or unranked once the wait is over; a player
// who has left the menu meanwhile has left it.
void Launch::StartHeld() {
  if (!held_) return;
  if (world_->ActiveScene() != held_->scene) {
    held_.reset();
    return;
  }
  const std::optional<boards::ChallengeGiven> c = ChallengeFor(held_->level, held_->ship);
  if (!c && !boards_->ChallengeSettled() && std::chrono::steady_clock::now() < held_->until)
    return;
  PlayOn(c, held_->level);
  held_.reset();
  world_->LoadScene(vocab::scene::Play);
}

// The first run after a challenge is the challenge's; a won one is sent.
void Launch::RunRecorded(const std::string& bytes, const replay::Header& header,
                         const replay::Trailer& trailer) {
  sent_ = false;  // a panel shows only its own run's word
  if (!ranked_) return;
  const boards::ChallengeGiven challenge = *ranked_;
  ranked_.reset();
  if (header.seed != challenge.seed || header.level != challenge.level ||
      header.ship != challenge.ship || !replay::StartsAtSeed(header) ||
      trailer.outcome != replay::Outcome::Won)
    return;
  boards_->Send(challenge.id, challenge.level, bytes);
  sent_ = true;
}

// A headless run's end waits, bounded, for the server's word; never the level.
void Launch::AwaitRank() {
  if (!sent_) return;
  const auto deadline = std::chrono::steady_clock::now() + kRankPatience;
  while (std::chrono::steady_clock::now() < deadline && StopSignal() == 0 &&
         !boards_->View().Settled())
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  boards_->Update();
}

// The win panel's line of the ranked run, beside its own texts.
void Launch::ShowRunView() {
  const boards::RunView view = boards_->View();
  std::string line;
  if (sent_) switch (view.state) {
    case boards::RunView::State::Sending: line = "SENDING"; break;
    case boards::RunView::State::Offline: line = "OFFLINE"; break;
    case boards::RunView::State::Ranked:
      line = "RANK " + std::to_string(view.rank) +
             (view.total > 0 ? " OF " + std::to_string(view.total) : "");
      break;
    default: break;
  }
  content::ShowBoardsLine(*world_, runLine_, line);
}
#endif

}  // namespace

int RunGame(const Options& options, std::ostream& out) {
  return Launch(options, out).Run();
}

}  // namespace sw

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE const char* starwake_scene() {
  return sw::shownWorld ? sw::shownWorld->ActiveScene().c_str() : "";
}

// Stands still while the game is paused.
extern "C" EMSCRIPTEN_KEEPALIVE double starwake_game_seconds() {
  return sw::shownWorld ? sw::shownWorld->GameSeconds() : 0.0;
}

// The browser's back: 1 when the game goes back itself (a phone's back key reaches it next
// frame), 0 when the player leaves it from the main menu.
extern "C" EMSCRIPTEN_KEEPALIVE int starwake_back() {
  if (!sw::shownWorld || sw::Shortcuts::BackLeavesGame(*sw::shownWorld)) return 0;
  sw::sdl::PressBack();
  return 1;
}

// Where the controls a player reads or presses are, in screen pixels, one "name x y w h" a line:
// the page's test checks them against the safe area.
extern "C" EMSCRIPTEN_KEEPALIVE const char* starwake_ui_boxes() {
  static std::string lines;
  lines = sw::shownWorld ? sw::DescribeControls(*sw::shownWorld) : "";
  return lines.c_str();
}
#endif
