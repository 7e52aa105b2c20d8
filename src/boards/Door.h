#pragma once

// What the API checks of a sent run before it queues it for a verifier: the cheap checks, on
// the file's own claims, that turn away what could never be ranked. Nothing refused here is
// stored.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "replay/Format.h"

namespace sw::boards {

// The build digests the verifiers play (`GAME --digests`), each with its level and ship.
using Digests = std::map<std::string, std::pair<int, int>, std::less<>>;
// "LEVEL SHIP DIGEST" lines; nothing, with `error` naming the line, when one is malformed or
// none is given.
std::optional<Digests> ParseDigests(std::string_view text, std::string& error);

struct Refusal {
  int status = 400;    // the HTTP status
  std::string reason;  // the short code: not-a-replay, wrong-level, too-soon...
  std::string error;   // a sentence for the player
};

// The challenge the run answers, and the moment it is sent, all in the database's clock.
struct ChallengeFacts {
  std::int64_t player = 0;
  int level = 1;
  int ship = 1;
  std::int64_t seed = 0;
  bool used = false;
  double created = 0;  // seconds since 1970
  double expires = 0;
  double now = 0;
};

// What a run that passed the door claims.
struct Claim {
  replay::Header header;
  replay::Trailer trailer;
  std::string digest;
};

// Either the claim of a run the caller (player `caller`) may send for the challenge, or why not.
// A run is too soon when sent before `waitFactor` x its game time has passed since its
// challenge was made: nobody plays faster than the game runs.
struct DoorAnswer {
  std::optional<Claim> claim;
  Refusal refusal;
};
DoorAnswer CheckRun(const std::string& bytes, const ChallengeFacts& challenge,
                    std::int64_t caller, const Digests& digests, double waitFactor);

}  // namespace sw::boards
