/*
 * Turns each frame's audio commands into calls on one mixer, which Render drains from another
 * thread. Hear applies the player's volumes, then either runs the frame's commands or, while the
 * clips are still being made, remembers the loops asked for. The lock is not recursive: Hear,
 * Render, AddMusic and Volume take it, and the private helpers count on it being held or, in the
 * constructor, on there being no other caller yet.
 */
#include "audio/Speaker.h"

#include <chrono>
#include <optional>

#include "audio/Song.h"
#include "audio/SongPlayer.h"
#include "audio/Themes.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "prefs/Choices.h"

namespace sw::audio {
namespace {

// One key per object, not per slot: index 3 with generation 2 gives 0x300000002, so a new object
// in a used slot has its own key.
std::uint64_t Source(ObjectId id) {
  return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace

Speaker::Speaker(bool background) {
  if (background)
    making_ = std::async(std::launch::async, [] { return SynthesiseClips(kRate); });
  else
    Add(SynthesiseClips(kRate));
}

Speaker::~Speaker() {
  if (making_.valid()) making_.wait();
}

void Speaker::Add(std::vector<Clip> clips) {
  for (Clip& clip : clips)
    mixer_.AddClip(std::move(clip.name), std::move(clip.mono), Bus::Effects, clip.voices);
}

void Speaker::AddMusic(std::string name, std::unique_ptr<Stream> stream, float gain) {
  const std::lock_guard hold(lock_);
  mixer_.AddStream(std::move(name), std::move(stream), Bus::Music, gain);
}

float Speaker::Volume(Bus bus) {
  const std::lock_guard hold(lock_);
  return mixer_.Volume(bus);
}

void Speaker::FollowChoices(const Settings& settings) {
  mixer_.SetVolume(Bus::Music, prefs::Volume(settings, prefs::kMusicVolume, Mixer::kMusicVolume));
  mixer_.SetVolume(Bus::Effects,
                   prefs::Volume(settings, prefs::kEffectsVolume, Mixer::kEffectsVolume));
}

// A piece that fails to load leaves its message and is skipped, so an empty result means the whole
// soundtrack was added. The lock is taken song by song in AddMusic, not while files are read.
std::vector<std::string> Speaker::AddSoundtrack(const std::filesystem::path& assets) {
  std::vector<std::string> errors;
  for (std::string_view name : kSoundtrack) {
    const std::string file = SongFileName(name);
    std::string error;
    std::optional<Song> song = LoadSong(assets / file, file, error);
    if (!song) {
      errors.push_back(error);
      continue;
    }
    AddMusic(ThemeClip(name), std::make_unique<SongPlayer>(std::move(*song), kRate));
  }
  return errors;
}

// Polls without blocking. get() empties the future, so the clips are added once and later calls
// return at the first line.
bool Speaker::Ready() {
  if (!making_.valid()) return true;
  if (making_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  Add(making_.get());
  return true;
}

void Speaker::Hear(const World& world) {
  const std::lock_guard hold(lock_);
  FollowChoices(world.GetSettings());
  if (!Ready()) {
    for (const AudioCommand& c : world.AudioCommands()) {
      // A later loop from the same slot replaces the earlier one. Pitch changes are folded into
      // the remembered Play, so a loop paused meanwhile starts held.
      if (c.kind == AudioCommand::Kind::Play && c.loop)
        waiting_[c.source.index] = c;
      else if (c.kind == AudioCommand::Kind::Stop)
        waiting_.erase(c.source.index);
      else if (auto w = waiting_.find(c.source.index);
               w != waiting_.end() && c.kind == AudioCommand::Kind::Pitch)
        w->second.pitch = c.pitch;
    }
    std::erase_if(waiting_, [&](const auto& w) { return !world.Exists(w.second.source); });
    return;
  }
  for (const auto& [slot, c] : waiting_) Run(c);  // a held one is held at once
  waiting_.clear();
  for (const AudioCommand& c : world.AudioCommands()) Run(c);
  // A looping sound ends with its object; a short one may ring on after it.
  std::erase_if(loops_, [&](const auto& loop) {
    if (world.Exists(loop.second)) return false;
    mixer_.Stop(Source(loop.second));
    return true;
  });
}

void Speaker::Run(const AudioCommand& c) {
  const std::uint64_t source = Source(c.source);
  switch (c.kind) {
    case AudioCommand::Kind::Play:
      // Started while its source stands still (the sound switched on in the pause panel): it
      // waits there with it.
      mixer_.Play(source, c.clip, c.loop, c.volume, c.pitch <= 0, c.section);
      if (c.loop) loops_[c.source.index] = c.source;
      break;
    case AudioCommand::Kind::Stop:
      mixer_.Stop(source);
      break;
    case AudioCommand::Kind::Pitch:
      // The mix does not bend pitch; what the game needs is a sound that stands still at 0.
      mixer_.Hold(source, c.pitch <= 0);
      break;
  }
}

void Speaker::Render(std::int16_t* stereo, int frames) {
  const std::lock_guard hold(lock_);
  mixer_.Render(stereo, frames);
}

}  // namespace sw::audio
