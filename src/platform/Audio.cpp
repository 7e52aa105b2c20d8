/*
 * Turns calls on an audio source into commands pushed to the world, carrying the object's id and
 * the source's settings at that moment. playing_ follows the last Play or Stop call, not the sound
 * itself.
 */
#include "platform/Audio.h"

#include "platform/AudioCommand.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace sw {

void AudioSource::Play() {
  ++plays_;
  playing_ = true;
  GetWorld().PushAudio(
      {AudioCommand::Kind::Play, Object().Id(), clip, loop, volume, pitch_, section});
}

void AudioSource::Stop() {
  playing_ = false;
  GetWorld().PushAudio({AudioCommand::Kind::Stop, Object().Id(), clip, loop, volume, pitch_});
}

void AudioSource::SetPitch(float pitch) {
  // Setting the same pitch every frame sends no commands.
  if (pitch == pitch_) return;
  pitch_ = pitch;
  GetWorld().PushAudio({AudioCommand::Kind::Pitch, Object().Id(), clip, loop, volume, pitch_});
}

}  // namespace sw
