#pragma once

// The builds whose runs may rank: what each verifier says it plays (`GAME --digests`), and which
// verifier plays a run of a given digest. The API refuses the others at the door; a worker takes
// only the runs of builds it has a verifier for.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boards/Door.h"

namespace sw::boards {

struct Builds {
  Digests digests;  // every verifier's, merged
  std::map<std::string, std::string, std::less<>> verifierOf;  // a digest's verifier
};

// Nothing, with `error` naming the verifier, when one cannot say its digests, says a malformed
// one, or claims a digest another verifier has for another level or ship.
std::optional<Builds> LearnBuilds(const std::vector<std::string>& verifiers, std::string& error);

// The digests as a PostgreSQL array's text, for `= ANY($1::text[])`.
std::string DigestArray(const Builds& builds);

}  // namespace sw::boards
