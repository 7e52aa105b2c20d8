#include "app/Game.h"

#include <algorithm>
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
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/StopSignals.h"
#include "platform/Threads.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/WebHost.h"
#include "platform/sdl/WebHaptics.h"
#include "prefs/Choices.h"
#include "progress/Keys.h"
#include "progress/Store.h"
#include "progress/Tally.h"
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

using content::kLosePanel;
using content::kWinPanel;
// The simulated network answers after this long, like a real one on a good connection.
constexpr float kAdLoadSeconds = 1.0f;
constexpr auto kLastSavePatience = std::chrono::seconds(1);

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
  for (std::string_view name : {std::string_view(kWinPanel), std::string_view(kLosePanel)})
    if (const Ref<Menu> panel = world.FindComponent<Menu>(name); panel && panel->Started())
      return true;
  return false;
}

const char* Outcome(const World& world, bool levelPlayed) {
  if (world.Find(kWinPanel)) return "won";
  if (world.Find(kLosePanel)) return "lost";
  return levelPlayed ? "running" : "none";
}

RunReport MakeReport(World& world, bool levelPlayed, double wallSeconds) {
  RunReport r;
  r.outcome = Outcome(world, levelPlayed);
  r.frames = world.FrameCount();
  r.gameSeconds = world.GameSeconds();
  r.wallSeconds = wallSeconds;
  r.peakObjects = world.PeakObjectCount();
  r.enemies = world.CountEverTagged(vocab::tag::Enemy);
  // What is stored, which after a save with another copy running may differ from the fields.
  const Settings& stored = world.GetSettings();
  r.saved = stored.Saved();
  if (const Ref<Manage> m = FindManage(world)) {
    r.gems = stored.GetInt(vocab::key::Gem, m->Gem);
    r.lock = stored.GetInt(vocab::key::Lock, m->Lock);
    if (levelPlayed) {
      r.level = m->Level;
      r.score = m->Score;
      r.shipLife = std::max(0, static_cast<int>(m->Life));
      // A level still under way has no result yet: its counts so far.
      const Ref<progress::Tally> tally = m->Object().GetRef<progress::Tally>();
      const progress::LevelCounts& counts =
          tally && tally->Open() ? tally->Counts() : m->Result.counts;
      r.destroyed = counts.destroyed;
      r.lifeLost = static_cast<int>(std::lround(counts.lifeLost));
      r.slower = m->Assists.slower;
      r.continued = m->Assists.continued;
      if (r.outcome == "won") {
        r.stars = m->Result.stars;
        r.best = stored.GetInt(progress::BestKey(m->Level), m->Result.best);
      }
    }
  }
  if (const ObjectRef ship = world.Find(vocab::name::Player); ship && levelPlayed)
    r.ship = ship->transform.Position().xy();
  return r;
}

// Headless frames are not drawn, so a frame that asks for screenshots is rendered once for each.
class HeadlessScreenshots final : public Backend {
 public:
  HeadlessScreenshots(Backend& inner, Log& log) : inner_(inner), log_(log) {}

  void Gather(InputFrame& frame) override { inner_.Gather(frame); }
  void Present(World& world) override {
    inner_.Present(world);
    for (const std::filesystem::path& file : world.TakeScreenshotRequests())
      if (std::string error; !sdl::CaptureFrame(world, file, log_, error))
        log_.Write(sdl::ScreenshotNotSaved(file, error));
  }
  bool Realtime() const override { return inner_.Realtime(); }
  double Now() const override { return inner_.Now(); }
  void WaitUntil(double seconds) override { inner_.WaitUntil(seconds); }

 private:
  Backend& inner_;
  Log& log_;
};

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

// The replay of --replay or --verify, read and checked whole; a fault is one line, exit 2.
std::optional<replay::Reader> LoadReplay(const Options& o, int& exitCode) {
  const bool verify = o.verify.has_value();
  const std::filesystem::path& file = verify ? *o.verify : *o.replay;
  const std::string name = std::string(verify ? "--verify" : "--replay") + ": '" +
                           EscapeText(file.string(), kQuotedPathChars) + "': ";
  std::string error;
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
    if (!error.empty()) reader.reset();
  }
  if (!reader) {
    std::cerr << "starwake: " << name << error << '\n';
    exitCode = 2;
  }
  return reader;
}

}  // namespace

int RunGame(const Options& options, std::ostream& out) {
  const auto wallStart = std::chrono::steady_clock::now();
  // Before the window, whose library would take the signals for a quit of its own.
  CatchStopSignals();
  const bool verify = options.verify.has_value();
  std::optional<replay::Reader> toPlay;
  if (options.replay || verify) {
    int exitCode = 0;
    toPlay = LoadReplay(options, exitCode);
    if (!toPlay) return exitCode;
  }
  std::optional<Script> script;
  if (options.script) {
    std::string error;
    script = LoadScript(options.script->string(), error);
    if (!script) {
      std::cerr << "starwake: --script: " << error << '\n';
      return 2;
    }
  }
  Log log;
  const char* verboseEnv = std::getenv("STARWAKE_VERBOSE");
  log.SetVerbose(options.verbose || (verboseEnv && std::string_view(verboseEnv) == "1"));
  for (const std::string& error : content::ShippedLevelPlan().errors) log.Write(error);
  Settings settings(log);
  const DataDirResult dataDir = PrepareDataDir(options.dataDir);
  LimitStoredKeys(settings);
  progress::LimitProgressKeys(settings);
  progress::RegisterTeachingKeys(settings);
  prefs::RegisterChoiceKeys(settings);
  // A check needs no data folder: it stores nothing and reads nothing of the player's.
  if (!verify)
    settings.Open(dataDir.dir, dataDir.problem,
                  dataDir.writable ? Settings::Access::ReadWrite : Settings::Access::ReadOnly);
  const std::uint64_t seed = toPlay   ? toPlay->GetHeader().seed
                             : options.seed ? *options.seed
                                            : std::random_device{}();
  Random random(seed);
  const std::unique_ptr<Host> host = sdl::DeviceHost();        // outlives the world
  const std::unique_ptr<Haptics> haptics = sdl::DeviceHaptics();  // outlives the world

  World world({log, settings, random});
  if (host) world.SetHost(*host);
  if (haptics) world.SetHaptics(*haptics);
  world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
  world.Ads().Configure(toPlay                   ? toPlay->GetHeader().ads
                        : options.ads == "off"  ? ads::Fill::Off
                        : options.ads == "fail" ? ads::Fill::Fail
                                                : ads::Fill::Fill,
                        kAdLoadSeconds);

  // The sound outlives the window, whose device asks it for samples to the end.
  std::unique_ptr<audio::Speaker> speaker;
  if (!options.headless) speaker = std::make_unique<audio::Speaker>(kThreads);
  if (options.audioOut) speaker = std::make_unique<audio::Speaker>(false);
  if (speaker) {
    if (const std::optional<std::filesystem::path> assets = FindAssetDir())
      for (const std::string& error : speaker->AddSoundtrack(*assets)) log.Write(error);
  }
  std::vector<std::int16_t> recording;

  // The window comes first: the scenes fit their camera to its size.
  HeadlessBackend headless;
  HeadlessScreenshots headlessShots(headless, log);
  std::unique_ptr<sdl::SdlBackend> window;
  if (!options.headless) {
    std::string error;
    std::optional<std::pair<int, int>> size;
    if (options.sizeGiven) size = std::make_pair(options.width, options.height);
    window = std::make_unique<sdl::SdlBackend>(world, log, size, error, speaker.get());
    if (!error.empty()) {
      std::cerr << "starwake: " << error << '\n';
      return 2;
    }
    window->AddPadMappings(dataDir.dir);
  }
  Backend& platform = window ? static_cast<Backend&>(*window) : headlessShots;

  RegisterScenes(world);
  world.OpenScene(vocab::scene::Start);
  if (options.storeShots)
    world.Build([&](World& w) {
      ObjectRef shots = w.Create("Store shots");
      shots->Add<ScreenCaptureTall>(dataDir.dir);
      w.KeepOnLoad(shots);
      return shots;
    });
  // Every frame is heard, the one that starts a level too.
  auto hear = [&] {
    if (!speaker) return;
    speaker->Hear(world);
    if (!options.audioOut) return;
    // What a device would have asked for while the frame was shown.
    constexpr int kFrameSamples = audio::Speaker::kRate / 60;
    recording.resize(recording.size() + 2 * kFrameSamples);
    speaker->Render(recording.data() + recording.size() - 2 * kFrameSamples, kFrameSamples);
  };

  // Input: the platform's, then the script's, then the pilot's finger; all of it reaches the
  // game through the replay desk, which records it or plays a replay instead.
  std::optional<ScriptedInput> scripted;
  if (script)
    scripted.emplace(world, platform, std::move(*script),
                     window ? window->ScriptPad() : static_cast<VirtualPad*>(&headless));
  Backend& scriptedOrPlatform = scripted ? static_cast<Backend&>(*scripted) : platform;
  Pilot pilot(world, scriptedOrPlatform);
  Backend& input = options.autoplay ? static_cast<Backend&>(pilot) : scriptedOrPlatform;
  DeskOptions deskOptions;
  if (dataDir.dir && dataDir.writable && !verify) deskOptions.keepIn = dataDir.dir;
  deskOptions.recordTo = options.record;
  deskOptions.seed = seed;
  deskOptions.gameVersion = STARWAKE_VERSION;
  deskOptions.window = window != nullptr;
  deskOptions.verifying = verify;
  deskOptions.pinScreen = [&](std::optional<std::pair<int, int>> size) {
    if (window) return window->PinScreen(size);
    world.SetScreenSize(size ? Vec2{static_cast<float>(size->first),
                                    static_cast<float>(size->second)}
                             : Vec2{static_cast<float>(options.width),
                                    static_cast<float>(options.height)});
  };
  ReplayDesk desk(world, input, log, std::move(deskOptions));

  // A headless or scripted run ends at the first result panel shown after the script's last line;
  // a plain window runs until the player quits.
  const bool endsAtPanel = options.headless || scripted;
  // A start refused when the script has nothing left to do leaves no result panel to end such a
  // run: it ends there. Before that, a later line may yet start a level.
  std::string refused;
  auto endsAtRefusal = [&] {
    return endsAtPanel && !desk.Watching() && (!scripted || scripted->Done());
  };
  if (const Ref<Manage> manage = FindManage(world)) {
    manage->Replays = &desk;
    manage->OnRefused = [&](const std::string& why) {
      refused = why;
      if (!endsAtRefusal()) log.Write(why);  // else said once, as the run ends
    };
  }
  auto afterFrame = [&] {
    desk.AfterFrame();
    hear();
  };

  std::optional<replay::Header> played;
  std::optional<replay::Trailer> playedEnd;
  if (toPlay) {
    played = toPlay->GetHeader();
    playedEnd = toPlay->GetTrailer();
    desk.Play(std::move(*toPlay), ReplayOrigin::Launch);
    StartLevel(world, played->level, played->ship);
    afterFrame();
  } else if (options.level) {
    StartLevel(world, *options.level, options.ship.value_or(1));
    afterFrame();
  }

  bool levelPlayed = options.level.has_value() || played.has_value();
  bool inLevel = false, endedRefused = false;
  auto stop = [&] {
    const bool nowInLevel = world.ActiveScene() == vocab::scene::Play;
    if (nowInLevel && !inLevel) refused.clear();  // a level started since
    inLevel = nowInLevel;
    levelPlayed = levelPlayed || nowInLevel;
    // As the time limit would, at this frame.
    if (StopSignal() != 0) return true;
    if (scripted && scripted->Failed()) return true;
    if (!refused.empty() && endsAtRefusal()) return endedRefused = true;
    if (verify && !desk.Mismatch().empty()) return true;
    if (desk.Over()) return true;
    // A watched run's panels are not this run's end.
    if (desk.Watching()) return false;
    if (!endsAtPanel || (scripted && !scripted->Done())) return false;
    return PanelShown(world);
  };
#ifdef __EMSCRIPTEN__
  shownWorld = &world;
#endif
  RunLoop(world, desk, FrameLimit(options), stop, afterFrame);
  desk.Finish();
  // A last, bounded try: a copy that holds the lock is usually done within it.
  const bool saved = verify || settings.Flush(kLastSavePatience);
  if (scripted && scripted->Failed()) {
    std::cerr << "starwake: --script: " << scripted->Error() << '\n';
    return 1;
  }
  if (endedRefused) {
    std::cerr << "starwake: " << refused << '\n';
    return kRefusedExit;
  }
  if (verify) {
    const std::string file = "'" + EscapeText(options.verify->string(), kQuotedPathChars) + "'";
    if (!desk.Mismatch().empty()) {
      std::cerr << "starwake: --verify: " << file << ": " << desk.Mismatch() << '\n';
      return 1;
    }
    // Stopped before its end, the replay was not checked whole.
    if (StopSignal() != 0 && !desk.Over()) {
      std::cerr << "starwake: --verify: " << file << ": stopped by " << StopSignalName(StopSignal())
                << " at frame " << world.FrameCount() << ", before the recording's end\n";
      return 1;
    }
    if (!options.reportJson)
      out << file << ": level " << played->level << ", " << playedEnd->frames << " frames, "
          << replay::OutcomeName(playedEnd->outcome) << ", score " << playedEnd->score
          << ": played as recorded\n";
  }
  if (!desk.RecordError().empty()) {
    std::cerr << "starwake: --record: " << desk.RecordError() << '\n';
    return 1;
  }
  if (options.record && !desk.Recorded()) {
    std::cerr << "starwake: --record: no level was played, so '"
              << EscapeText(options.record->string(), kQuotedPathChars) << "' was not written\n";
    return 1;
  }

  if (options.screenshot) {
    std::string error;
    const bool captured = window ? window->CaptureFrame(world, *options.screenshot, error)
                                 : sdl::CaptureFrame(world, *options.screenshot, log, error);
    if (!captured) {
      std::cerr << "starwake: --screenshot: " << error << '\n';
      return 1;
    }
  }

  if (options.audioOut) {
    std::string error;
    if (!WriteWholeFile(*options.audioOut, audio::EncodeWav(recording, audio::Speaker::kRate),
                        error)) {
      std::cerr << "starwake: --audio-out: " << EscapeText(options.audioOut->string()) << ": "
                << error << '\n';
      return 1;
    }
  }

  if (options.reportJson) {
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    out << ToJson(MakeReport(world, levelPlayed, wall.count())) << '\n';
  }
  // The player's progress is gone: the run did not end well, whatever the level did.
  return saved ? 0 : 1;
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
