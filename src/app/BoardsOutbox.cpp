/*
 * Holds unsent runs as files in one directory and keeps no list in memory: the queue is read back
 * from the file names whenever it is needed. Adding a run scans the directory, drops the oldest
 * runs to make room, then numbers the new file after the highest one kept. Two free functions
 * stand apart from the directory and turn a failure count into a wait and a status into a verdict.
 */
#include "app/BoardsOutbox.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "platform/DurableFile.h"
#include "platform/Files.h"
#include "replay/Format.h"

namespace sw::boards {
namespace {

constexpr std::string_view kSuffix = ".swr";

// "ORDER-cCHALLENGE.swr", both decimal; anything else is not a kept run.
bool ParseName(const std::string& name, OutboxRun& run) {
  if (!name.ends_with(kSuffix)) return false;
  const std::string stem = name.substr(0, name.size() - kSuffix.size());
  const std::size_t dash = stem.find("-c");
  if (dash == std::string::npos || dash == 0 || dash + 2 >= stem.size()) return false;
  const char* first = stem.data();
  auto [end, error] = std::from_chars(first, first + dash, run.order);
  // Parsing must stop exactly at the dash: "7-c12" gives order 7 and challenge 12, while "7x-c12"
  // stops at the x and is rejected.
  if (error != std::errc() || end != first + dash) return false;
  const char* c = first + dash + 2;
  auto [cend, cerror] = std::from_chars(c, first + stem.size(), run.challenge);
  // The challenge is parsed as signed, so "-5" would get through without the last test.
  return cerror == std::errc() && cend == first + stem.size() && run.challenge > 0;
}

}  // namespace

Outbox::Outbox(std::filesystem::path dir, std::function<void(const std::string&)> say)
    : dir_(std::move(dir)), say_(std::move(say)) {}

std::vector<OutboxRun> Outbox::Runs() const {
  std::vector<OutboxRun> runs;
  std::error_code error;
  // With the error code, a directory that cannot be opened yields an empty range, so Runs() is
  // empty before the first Add creates it.
  for (const auto& entry : std::filesystem::directory_iterator(dir_, error)) {
    OutboxRun run;
    if (entry.is_regular_file(error) && ParseName(entry.path().filename().string(), run)) {
      run.file = entry.path();
      runs.push_back(run);
    }
  }
  std::sort(runs.begin(), runs.end(),
            [](const OutboxRun& a, const OutboxRun& b) { return a.order < b.order; });
  return runs;
}

bool Outbox::Add(std::int64_t challenge, std::string_view replay) {
  std::error_code error;
  std::filesystem::create_directories(dir_, error);
  std::vector<OutboxRun> runs = Runs();
  // The newest run is worth more to its player than the oldest, which has waited longest.
  while (runs.size() >= kLimit) {
    say_("boards: the outbox holds " + std::to_string(kLimit) +
         " runs; the oldest, of challenge " + std::to_string(runs.front().challenge) +
         ", is dropped");
    Drop(runs.front());
    // Drop reports no failure, so the entry leaves the list either way and the loop ends.
    runs.erase(runs.begin());
  }
  const std::uint64_t order = runs.empty() ? 1 : runs.back().order + 1;
  char name[64];
  // Twenty digits fit the largest 64-bit order, so names also sort by age as plain text.
  std::snprintf(name, sizeof name, "%020llu-c%lld.swr", static_cast<unsigned long long>(order),
                static_cast<long long>(challenge));
  const ReplaceResult r = ReplaceDurably(dir_ / name, replay, ReplaceOptions{});
  if (!r.replaced) {
    say_("boards: the run of challenge " + std::to_string(challenge) + " cannot be kept (" +
         std::string(r.step) + ": " + std::error_code(r.error, std::generic_category()).message() +
         ")");
    return false;
  }
  return true;
}

bool Outbox::Read(const OutboxRun& run, std::string& replay) const {
  std::string error;
  std::optional<std::string> bytes = ReadSmallFile(run.file, replay::kMaxFileBytes, error);
  if (!bytes) return false;
  replay = std::move(*bytes);
  return true;
}

void Outbox::Drop(const OutboxRun& run) {
  std::error_code error;
  std::filesystem::remove(run.file, error);
}

std::chrono::seconds RetryDelay(int failures) {
  constexpr int kMax = 300;
  int delay = 2;
  // One failure gives 2 s, eight give 256, nine reach 512 and are cut to 300; stopping there also
  // keeps a long streak from overflowing the int.
  for (int i = 1; i < failures && delay < kMax; ++i) delay *= 2;
  return std::chrono::seconds(std::min(delay, kMax));
}

SendVerdict JudgeSend(int status) {
  if (status >= 200 && status < 300) return SendVerdict::Taken;
  // The server has read the run and will never take it; 408, 425 and 429 ask to come back.
  if (status >= 400 && status < 500 && status != 408 && status != 425 && status != 429)
    return SendVerdict::Refused;
  // Whatever is neither 2xx nor a final 4xx lands here, such as 503.
  return SendVerdict::Retry;
}

}  // namespace sw::boards
