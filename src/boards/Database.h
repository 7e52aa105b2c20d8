#pragma once

// Connections to the database, kept and made again: a database that went away is "unavailable"
// to whoever asks while it is gone, and used again as soon as it answers.

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <pqxx/pqxx>

namespace sw::boards {

// What an idle connection has waiting: nothing, a notification (LISTEN), or its end (the
// server's notice that it shuts down, or the stream closed). A connection found ending is
// dropped unused: a statement sent on it only fails.
enum class Idle { Quiet, Notified, Ending };
Idle Look(const pqxx::connection& c);

// The database could not be reached, or failed a statement: the caller answers 503.
struct Unavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Pool {
 public:
  explicit Pool(std::string url) : url_(std::move(url)) {}

  // Runs `work` on a connection of the pool. A connection found broken is dropped, with every
  // idle one made before it, and the work runs once more on a fresh one (a broken connection
  // never committed); any other database failure drops the connection and throws Unavailable.
  template <typename Work>
  auto With(Work&& work) {
    for (int attempt = 0;; ++attempt) {
      Lease lease = Take();
      try {
        if constexpr (std::is_void_v<decltype(work(*lease.connection))>) {
          work(*lease.connection);
          Give(std::move(lease));
          return;
        } else {
          auto answer = work(*lease.connection);
          Give(std::move(lease));
          return answer;
        }
      } catch (const pqxx::broken_connection&) {
        DropAllBefore(lease);
        if (attempt > 0 || lease.fresh) throw Unavailable("database unavailable");
      } catch (const pqxx::sql_error& e) {
        // A server that shut down or restarted says so on the connections it had.
        if (!ConnectionLost(e)) throw Unavailable(e.what());
        DropAllBefore(lease);
        if (attempt > 0 || lease.fresh) throw Unavailable("database unavailable");
      } catch (const pqxx::failure& e) {
        throw Unavailable(e.what());
      } catch (...) {
        // The work's own refusal: its transaction is rolled back, the connection still good.
        Give(std::move(lease));
        throw;
      }
    }
  }

 private:
  struct Lease {
    std::unique_ptr<pqxx::connection> connection;
    unsigned generation = 0;
    bool fresh = false;
  };
  static bool ConnectionLost(const pqxx::sql_error& e) {
    const std::string& state = e.sqlstate();
    return state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0;
  }
  // An idle connection, or a new one; Unavailable when none can be made.
  Lease Take();
  void Give(Lease lease);
  void DropAllBefore(const Lease& broken);

  std::string url_;
  std::mutex mutex_;
  std::vector<Lease> idle_;
  unsigned generation_ = 0;  // connections older than a broken one are not used again
};

}  // namespace sw::boards
