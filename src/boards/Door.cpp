#include "boards/Door.h"

#include <charconv>
#include <cmath>

#include "replay/Reader.h"

namespace sw::boards {

namespace {

Refusal Refuse(int status, std::string reason, std::string error) {
  return Refusal{status, std::move(reason), std::move(error)};
}

bool ParseInt(std::string_view text, int& n) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<Digests> ParseDigests(std::string_view text, std::string& error) {
  Digests digests;
  int number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const auto a = line.find(' ');
    const auto b = a == std::string_view::npos ? a : line.find(' ', a + 1);
    int level = 0, ship = 0;
    if (b == std::string_view::npos || !ParseInt(line.substr(0, a), level) ||
        !ParseInt(line.substr(a + 1, b - a - 1), ship) || b + 1 >= line.size() ||
        line.find(' ', b + 1) != std::string_view::npos) {
      error = "line " + std::to_string(number) + " is not LEVEL SHIP DIGEST";
      return std::nullopt;
    }
    digests[std::string(line.substr(b + 1))] = {level, ship};
  }
  if (digests.empty()) {
    error = "no digests given";
    return std::nullopt;
  }
  return digests;
}

DoorAnswer CheckRun(const std::string& bytes, const ChallengeFacts& challenge,
                    std::int64_t caller, const Digests& digests, double waitFactor) {
  DoorAnswer answer;
  auto refuse = [&](int status, std::string reason, std::string error) {
    answer.refusal = Refuse(status, std::move(reason), std::move(error));
    return answer;
  };
  if (bytes.size() < replay::kMagic.size() ||
      std::string_view(bytes).substr(0, replay::kMagic.size()) != replay::kMagic)
    return refuse(400, "not-a-replay", "the body is not a replay (no replay mark at its start)");
  std::string error;
  const std::optional<replay::Header> header = replay::Reader::Peek(bytes, error);
  if (!header) return refuse(400, "not-a-replay", "the replay cannot be read: " + error);
  // Read whole as the version it names: whether that version may rank is the digest's to say.
  const auto reader = replay::Reader::Open(bytes, error, header->game);
  if (!reader) return refuse(400, "not-a-replay", "the replay cannot be read: " + error);

  const std::string& digest = header->digest;
  const auto known = digests.find(digest);
  if (known == digests.end() || known->second != std::pair{header->level, header->ship})
    return refuse(422, "unknown-digest",
                  "the replay was recorded by a game these boards do not verify");
  if (header->level != challenge.level)
    return refuse(422, "wrong-level", "the replay is of level " + std::to_string(header->level) +
                                          ", the challenge's is " +
                                          std::to_string(challenge.level));
  if (header->ship != challenge.ship)
    return refuse(422, "wrong-ship", "the replay is flown with ship " +
                                         std::to_string(header->ship) + ", the challenge's is " +
                                         std::to_string(challenge.ship));
  if (header->seed != static_cast<std::uint64_t>(challenge.seed))
    return refuse(422, "wrong-seed", "the replay's seed is " + std::to_string(header->seed) +
                                         ", the challenge's is " +
                                         std::to_string(challenge.seed));
  if (!replay::StartsAtSeed(*header))
    return refuse(422, "wrong-random",
                  "the replay does not start from its seed's random state (play it with --seed)");
  if (challenge.player != caller)
    return refuse(403, "not-yours", "the challenge belongs to another player");
  if (challenge.used) return refuse(409, "challenge-used", "the challenge has had its run");
  if (challenge.now >= challenge.expires)
    return refuse(410, "challenge-expired", "the challenge has expired");
  const double playSeconds = static_cast<double>(reader->GetTrailer().frames) / 60.0;
  const double wait = waitFactor * playSeconds;
  if (challenge.now - challenge.created < wait)
    return refuse(425, "too-soon", "the run is sent sooner than it can have been played: " +
                                       std::to_string(static_cast<long long>(std::ceil(wait))) +
                                       " s after its challenge at the earliest");
  answer.claim = Claim{*header, reader->GetTrailer(), digest};
  return answer;
}

}  // namespace sw::boards
