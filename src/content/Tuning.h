#pragma once

namespace sw::content {

// How a wave of a level plan toughens the templates it sends.
struct Tuning {
  float life = 1;  // multiplies every enemy's life
  float fire = 1;  // multiplies the time between an enemy's shots: below 1 fires more often
};

}  // namespace sw::content
