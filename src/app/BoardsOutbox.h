#pragma once

// The runs waiting for the boards server, kept in the data folder (boards/outbox/) until the
// server has them: a kill or a lost connection loses none, and the next launch with a server set
// sends them. One file a run, written whole by an atomic rename; its name holds the order and
// the challenge, its bytes are the replay.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::boards {

struct OutboxRun {
  std::filesystem::path file;
  std::uint64_t order = 0;
  std::int64_t challenge = 0;
};

class Outbox {
 public:
  static constexpr std::size_t kLimit = 32;

  // `say` takes the lines worth a log (a run dropped, a file that cannot be written).
  Outbox(std::filesystem::path dir, std::function<void(const std::string&)> say);

  // Kept, after the oldest runs beyond the limit are dropped; false (and said) when it cannot be
  // written.
  bool Add(std::int64_t challenge, std::string_view replay);
  // Oldest first; files of other names (a save under way) are left alone.
  std::vector<OutboxRun> Runs() const;
  bool Read(const OutboxRun& run, std::string& replay) const;
  void Drop(const OutboxRun& run);

 private:
  std::filesystem::path dir_;
  std::function<void(const std::string&)> say_;
};

// How long to wait before sending again after `failures` sends in a row that reached no answer:
// doubling from 2 s, at most 5 minutes.
std::chrono::seconds RetryDelay(int failures);

// What a server's answer to a sent run means for the kept file.
enum class SendVerdict { Taken, Refused, Retry };
SendVerdict JudgeSend(int status);

}  // namespace sw::boards
