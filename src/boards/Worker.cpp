#include "boards/Worker.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include <pqxx/pqxx>

#include "boards/Builds.h"
#include "boards/Database.h"
#include "boards/Log.h"
#include "boards/Report.h"
#include "boards/Tokens.h"
#include "boards/Verifier.h"

namespace sw::boards {

namespace {

// A run whose verifier fails this often is refused, so that one bad file cannot hold a worker.
constexpr int kMaxAttempts = 3;

void DropReplayUnlessNeeded(pqxx::work& w, const std::string& hash) {
  w.exec_params(
      "DELETE FROM replays WHERE hash = $1 AND NOT EXISTS (SELECT 1 FROM runs"
      " WHERE replay_hash = $1 AND state IN ('verified', 'queued', 'verifying'))",
      pqxx::binarystring(hash));
}

struct Taken {
  std::int64_t id = 0;
  int attempts = 0;
  RunFacts facts;
  std::string hash;  // the replay's, 32 bytes
};

// Takes the oldest queued run of a build it has (`digests`, a PostgreSQL array), or one whose
// lease ran out, in one statement: two workers never take the same run.
std::optional<Taken> TakeRun(pqxx::connection& c, const std::string& me, double lease,
                             const std::string& digests) {
  pqxx::work w(c);
  // A run whose workers died under it each time (a verifier that takes the machine down) is
  // refused rather than taken again forever.
  const pqxx::result dead = w.exec_params(
      "UPDATE runs SET state = 'refused', reason = 'verifier failed', lease_until = NULL"
      " WHERE id IN (SELECT id FROM runs"
      "  WHERE state = 'verifying' AND lease_until < now() AND attempts >= $1"
      "  FOR UPDATE SKIP LOCKED)"
      " RETURNING replay_hash",
      kMaxAttempts);
  for (const pqxx::row& row : dead) DropReplayUnlessNeeded(w, pqxx::binarystring(row[0]).str());
  const pqxx::result r = w.exec_params(
      "UPDATE runs SET state = 'verifying',"
      " lease_until = now() + make_interval(secs => $1), leased_by = $2,"
      " attempts = attempts + 1"
      " WHERE id = (SELECT id FROM runs"
      "  WHERE (state = 'queued' OR (state = 'verifying' AND lease_until < now()))"
      "   AND digest = ANY($3::text[])"
      "  ORDER BY id FOR UPDATE SKIP LOCKED LIMIT 1)"
      " RETURNING id, attempts, level, ship, seed, digest, replay_hash",
      lease, me, digests);
  w.commit();
  if (r.empty()) return std::nullopt;
  Taken t;
  t.id = r[0][0].as<std::int64_t>();
  t.attempts = r[0][1].as<int>();
  t.facts.level = r[0][2].as<int>();
  t.facts.ship = r[0][3].as<int>();
  t.facts.seed = r[0][4].as<std::int64_t>();
  t.facts.digest = r[0][5].as<std::string>();
  t.hash = pqxx::binarystring(r[0][6]).str();
  return t;
}

std::optional<std::string> ReplayBytes(pqxx::connection& c, const std::string& hash) {
  pqxx::nontransaction n(c);
  const pqxx::result r =
      n.exec_params("SELECT bytes FROM replays WHERE hash = $1", pqxx::binarystring(hash));
  if (r.empty()) return std::nullopt;
  return pqxx::binarystring(r[0][0]).str();
}

// The lease is still ours: nobody took the run after it ran out.
constexpr const char* kOurs = " WHERE id = $1 AND state = 'verifying' AND leased_by = $2"
                              " AND attempts = $3";


void StoreVerified(pqxx::connection& c, const Taken& t, const std::string& me, const Report& r,
                   long long ms) {
  pqxx::work w(c);
  w.exec_params(std::string("UPDATE runs SET state = 'verified', score = $4, frames = $5,"
                            " life_lost = $6, assisted = $7, verify_ms = $8,"
                            " verified_at = now(), lease_until = NULL, reason = NULL") +
                    kOurs,
                t.id, me, t.attempts, r.score, r.frames, r.lifeLost, r.slower || r.continued,
                ms);
  w.commit();
}

void StoreRefused(pqxx::connection& c, const Taken& t, const std::string& me,
                  const std::string& reason, std::optional<long long> ms) {
  pqxx::work w(c);
  const pqxx::result r = w.exec_params(
      std::string("UPDATE runs SET state = 'refused', reason = $4,"
                  " verify_ms = NULLIF($5::text, '')::bigint,"
                  " lease_until = NULL") +
          kOurs + " RETURNING id",
      t.id, me, t.attempts, reason, ms ? std::to_string(*ms) : std::string());  // '' is NULL
  if (!r.empty()) DropReplayUnlessNeeded(w, t.hash);
  w.commit();
}

// Back in the queue: for another try, or because this worker stops.
void Requeue(pqxx::connection& c, const Taken& t, const std::string& me, bool countAttempt) {
  pqxx::work w(c);
  w.exec_params(std::string("UPDATE runs SET state = 'queued', lease_until = NULL,"
                            " leased_by = NULL, attempts = attempts - $4") +
                    kOurs,
                t.id, me, t.attempts, countAttempt ? 0 : 1);
  w.commit();
}

std::string WorkerName() {
  std::array<char, 256> host{};
  ::gethostname(host.data(), host.size() - 1);
  const auto tag = RandomBytes(4);
  return std::string(host.data()) + ":" + std::to_string(::getpid()) + ":" +
         Hex(tag.value_or("none"));
}

// A private folder for the replays handed to the verifier, removed at the end.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "starwake-boards-XXXXXX");
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

bool WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) break;
    at += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && at == bytes.size();
}

// Sleeps in short steps, so that a stop is heard soon.
void Nap(std::chrono::milliseconds wait, const std::atomic<bool>& stop) {
  const auto end = std::chrono::steady_clock::now() + wait;
  while (!stop.load() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(50),
                                                      end - std::chrono::steady_clock::now()));
}

std::string FirstLine(std::string_view text) {
  return std::string(text.substr(0, std::min(text.find('\n'), std::size_t{200})));
}

// What went wrong with a verifier that gave no report, for the log.
std::string FailureDetail(const ChildResult& child, const std::string& reportError) {
  if (child.timedOut) return " (after " + std::to_string(child.seconds) + " s)";
  if (!child.started) return " (" + child.error + ")";
  if (child.signal) return " (signal " + std::to_string(child.signal) + ")";
  if (child.exitCode < 0 || child.exitCode > 2)
    return " (exit " + std::to_string(child.exitCode) + ")";
  return " (" + reportError + ")";
}

// A connection that hears the runs the API queues (it notifies this channel): an idle worker
// wakes at once instead of at its next look. A plain LISTEN, not libpqxx's receiver, whose
// UNLISTEN as it goes would be sent on a connection that may be dead.
std::unique_ptr<pqxx::connection> Connect(const std::string& url) {
  auto c = std::make_unique<pqxx::connection>(url);
  pqxx::nontransaction n(*c);
  n.exec("LISTEN starwake_runs");
  return c;
}

class Worker {
 public:
  Worker(const Options& o, const std::atomic<bool>& stop)
      : options_(o), stop_(stop), me_(WorkerName()) {}

  int Run() {
    if (scratch_.Path().empty()) {
      Log("worker: cannot make a folder for the replays under " +
          std::filesystem::temp_directory_path().string());
      return 1;
    }
    std::string error;
    std::optional<Builds> builds = LearnBuilds(options_.verifiers, error);
    if (!builds) {
      Log("worker: " + error);
      return 1;
    }
    builds_ = std::move(*builds);
    digestArray_ = DigestArray(builds_);
    if (options_.timeout >= options_.lease)
      Log("worker: --timeout is not shorter than --lease: another worker may take a run while "
          "its verifier still plays it");
    auto backoff = std::chrono::milliseconds(200);
    while (!stop_.load()) {
      try {
        if (!connection_) connection_ = Connect(options_.database);
        if (down_) {
          Log("worker: the database answers again");
          down_ = false;
        }
        if (!ready_) {
          Log("worker: waiting for runs");
          ready_ = true;
        }
        backoff = std::chrono::milliseconds(200);
        const bool didOne = Step();
        if (options_.once && (didOne || !queued_)) return 0;
        if (!didOne) AwaitWork();
      } catch (const std::exception& e) {
        connection_.reset();
        if (!down_)
          Log("worker: the database is unavailable (" + FirstLine(e.what()) +
              "); trying again until it answers");
        down_ = true;
        Nap(backoff, stop_);
        backoff = std::min(backoff * 2, std::chrono::milliseconds(5000));
      }
    }
    return 0;
  }

 private:
  // Until a run is queued or --poll has passed, in short waits so that a stop is heard soon.
  void AwaitWork() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.poll);
    while (!stop_.load()) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                            end - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return;
      if (connection_->await_notification(0, std::min<long long>(left, 100'000)) > 0) return;
    }
  }

  // A connection whose server ended it while this worker waited or verified is made again
  // before it is used; notifications that came meanwhile are read off it.
  void Refresh() {
    for (;;) {
      const Idle idle = Look(*connection_);
      if (idle == Idle::Quiet) return;
      if (idle == Idle::Notified) {
        connection_->get_notifs();
        continue;
      }
      connection_.reset();
      connection_ = Connect(options_.database);
      return;
    }
  }

  // Verifies one run; false when the queue was empty.
  bool Step() {
    Refresh();
    queued_ = false;
    const std::optional<Taken> taken = TakeRun(*connection_, me_, options_.lease, digestArray_);
    if (!taken) return false;
    queued_ = true;
    Verify(*taken);
    return true;
  }

  void Verify(const Taken& t) {
    const std::optional<std::string> bytes = ReplayBytes(*connection_, t.hash);
    if (!bytes) {
      StoreRefused(*connection_, t, me_, "verifier failed: its replay is missing", std::nullopt);
      return;
    }
    const auto file = scratch_.Path() / ("run-" + std::to_string(t.id) + ".swr");
    if (!WriteFile(file, *bytes)) {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
      throw std::runtime_error("cannot write " + file.string());
    }
    ChildLimits limits;
    limits.wallSeconds = options_.timeout;
    limits.cpuSeconds = options_.cpu;
    limits.memoryMiB = options_.memory;
    const ChildResult child =
        RunChild({builds_.verifierOf.at(t.facts.digest), "--verify", file.string(), "--report",
                  "json"},
                 limits,
                 &stop_);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    const long long ms = static_cast<long long>(child.seconds * 1000.0 + 0.5);
    Refresh();

    if (child.stopped) {
      Requeue(*connection_, t, me_, false);
      Log("worker: stopped while verifying run " + std::to_string(t.id) + "; queued again");
      return;
    }
    std::string error;
    std::optional<Report> report;
    const bool exitedAsItSays = child.exitCode >= 0 && child.exitCode <= 2;
    if (!child.timedOut && exitedAsItSays) report = ParseReport(child.out, error);
    if (!report) {
      const std::string failure = child.timedOut ? "timeout" : "verifier failed";
      Log("worker: run " + std::to_string(t.id) + ": " + failure + FailureDetail(child, error) +
          ", attempt " + std::to_string(t.attempts) + " of " + std::to_string(kMaxAttempts));
      if (t.attempts >= kMaxAttempts)
        StoreRefused(*connection_, t, me_, failure, ms);
      else
        Requeue(*connection_, t, me_, true);
      return;
    }
    const Judgement judgement = Judge(*report, t.facts);
    if (judgement.verified)
      StoreVerified(*connection_, t, me_, *report, ms);
    else
      StoreRefused(*connection_, t, me_, judgement.reason, ms);
    Log("worker: run " + std::to_string(t.id) + ": " +
        (judgement.verified ? "verified, score " + std::to_string(report->score)
                            : "refused: " + judgement.reason));
  }

  const Options& options_;
  const std::atomic<bool>& stop_;
  const std::string me_;
  Scratch scratch_;
  std::unique_ptr<pqxx::connection> connection_;
  bool down_ = false;
  bool ready_ = false;  // said once, when the database first answers
  bool queued_ = false;
  Builds builds_;             // the runs it may take, and the verifier of each
  std::string digestArray_;  // their digests, for the queue's query
};

}  // namespace

int RunWorker(const Options& options, const std::atomic<bool>& stop) {
  return Worker(options, stop).Run();
}

}  // namespace sw::boards
