#include "boards/Builds.h"

#include <algorithm>

#include "boards/Verifier.h"

namespace sw::boards {

namespace {

// The game's digests are "sw1-" and hex digits; anything else in one is no digest of ours.
bool Plain(std::string_view digest) {
  return !digest.empty() && std::all_of(digest.begin(), digest.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::optional<Digests> AskDigests(const std::string& verifier, std::string& error) {
  ChildLimits limits;
  limits.memoryMiB = 0;
  const ChildResult child = RunChild({verifier, "--digests"}, limits);
  if (!child.started || child.exitCode != 0) {
    error = verifier + " --digests " +
            (!child.started    ? "did not start: " + child.error
             : child.timedOut  ? "took too long"
             : child.signal    ? "ended by signal " + std::to_string(child.signal)
                               : "failed with exit " + std::to_string(child.exitCode));
    return std::nullopt;
  }
  std::optional<Digests> digests = ParseDigests(child.out, error);
  if (!digests) error = verifier + " --digests: " + error;
  return digests;
}

}  // namespace

std::optional<Builds> LearnBuilds(const std::vector<std::string>& verifiers, std::string& error) {
  Builds builds;
  for (const std::string& verifier : verifiers) {
    const std::optional<Digests> digests = AskDigests(verifier, error);
    if (!digests) return std::nullopt;
    for (const auto& [digest, levelShip] : *digests) {
      if (!Plain(digest)) {
        error = verifier + " --digests: '" + digest + "' is no digest";
        return std::nullopt;
      }
      const auto [at, added] = builds.digests.emplace(digest, levelShip);
      if (!added && at->second != levelShip) {
        error = verifier + " --digests: " + digest + " names another level or ship than " +
                builds.verifierOf[digest] + " says";
        return std::nullopt;
      }
      // The first verifier named for a build plays its runs.
      builds.verifierOf.emplace(digest, verifier);
    }
  }
  return builds;
}

std::string DigestArray(const Builds& builds) {
  std::string array = "{";
  for (const auto& [digest, levelShip] : builds.digests) {
    if (array.size() > 1) array += ',';
    array += digest;  // plain: no quoting needed
  }
  return array + "}";
}

}  // namespace sw::boards
