#include "app/Game.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>

#include "app/Report.h"
#include "content/Scenes.h"
#include "flow/Manage.h"
#include "flow/Vocabulary.h"
#include "platform/DataDir.h"
#include "platform/GameLoop.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

namespace sw {
namespace {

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

RunReport MakeReport(World& world, double wallSeconds) {
  RunReport r;
  r.frames = world.FrameCount();
  r.gameSeconds = world.GameSeconds();
  r.wallSeconds = wallSeconds;
  r.peakObjects = world.PeakObjectCount();
  if (ObjectRef manager = world.Find(vocab::name::Manage)) {
    if (const Manage* m = manager->Get<Manage>()) {
      r.gems = m->Gem;
      r.lock = m->Lock;
    }
  }
  return r;
}

}  // namespace

int RunGame(const Options& options, std::ostream& out) {
  const auto wallStart = std::chrono::steady_clock::now();
  Log log;
  Settings settings(log);
  const DataDirResult dataDir = PrepareDataDir(options.dataDir);
  settings.Open(dataDir.dir, dataDir.problem);
  Random random(options.seed ? *options.seed : std::random_device{}());

  World world({log, settings, random});
  world.SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
  RegisterScenes(world);
  world.OpenScene(vocab::scene::Start);

  HeadlessBackend backend;
  RunLoop(world, backend, FrameLimit(options));

  if (options.reportJson) {
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    out << ToJson(MakeReport(world, wall.count())) << '\n';
  }
  return 0;
}

}  // namespace sw
