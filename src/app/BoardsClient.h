#pragma once

// The game's side of the boards server: every request on a thread of its own (libcurl, short
// timeouts), its answers read by the game once a frame, so that no frame waits on the network.
// It exists only while a server is set; without one the game opens no socket at all.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/BoardsOutbox.h"

namespace sw {

class Log;

namespace boards {

struct ChallengeGiven {
  std::int64_t id = 0;
  std::uint64_t seed = 0;
  int level = 0, ship = 0;
};

// The ranked run of this launch, as far as the server has told.
struct RunView {
  enum class State { None, Sending, Ranked, Refused, Offline };
  State state = State::None;
  bool submitted = false;
  int rank = 0, total = 0;
  // Nothing more will come of it in this launch (ranked, refused, or no server reached).
  bool Settled() const { return state == State::Ranked || state == State::Refused ||
                                state == State::Offline; }
};

// The server of this launch: --boards, else the data folder's boards.json; empty for none.
std::string ChosenServer(const std::optional<std::string>& asked,
                         const std::optional<std::filesystem::path>& dataDir);

class Client {
 public:
  // `dataDir` is writable: the player and the outbox are kept there.
  Client(std::string server, std::filesystem::path dataDir, Log& log);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void AskChallenge(int level, int ship);
  // The answer, once come; nothing yet or none to come.
  std::optional<ChallengeGiven> Challenge();
  // Whether the last challenge asked for is settled: given, or refused or unreachable, so that a
  // level waiting for it need wait no longer.
  bool ChallengeSettled();
  // A won ranked run: kept, then sent, then followed until it is ranked or refused.
  void Send(std::int64_t challenge, int level, const std::string& replay);
  // Once a frame, on the game's thread: the worker's lines into the log.
  void Update();
  RunView View();

 private:
  struct Player {
    std::int64_t id = 0;
    std::string token;
  };
  void Work();
  bool EnsurePlayer();
  void TakeChallenge(int level, int ship);
  // Sends what is due; whether anything reached no answer.
  void SendDue();
  void Follow();
  void Say(const std::string& line);
  void SetView(const RunView& v);

  const std::string server_;
  const std::filesystem::path folder_;
  Log& log_;
  Outbox outbox_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> stopping_ = false;  // a request under way gives up
  bool sendAsked_ = false;              // a run kept since the last look at the outbox
  std::optional<std::pair<int, int>> challengeAsked_;
  std::optional<ChallengeGiven> challenge_;
  bool challengeSettled_ = false;
  std::optional<std::int64_t> tracked_;  // the challenge of this launch's run
  int trackedLevel_ = 0;
  std::int64_t runId_ = 0;               // its run on the server, once taken
  RunView view_;
  std::vector<std::string> lines_;

  // The worker's own.
  std::optional<Player> player_;
  int failures_ = 0;
  std::chrono::steady_clock::time_point nextSend_{};
  std::thread thread_;
};

}  // namespace boards
}  // namespace sw
