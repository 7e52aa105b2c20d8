#include "boards/Database.h"

#include <poll.h>
#include <sys/socket.h>

namespace sw::boards {

Idle Look(const pqxx::connection& c) {
  const int fd = c.sock();
  if (fd < 0) return Idle::Ending;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) == 0) return Idle::Quiet;
  // The first byte of the message waiting: 'A' a notification; anything else on an idle
  // connection (an error, the end of the stream, bytes of TLS) is taken as its end.
  char kind = 0;
  const ssize_t n = ::recv(fd, &kind, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 1 && kind == 'A' ? Idle::Notified : Idle::Ending;
}

Pool::Lease Pool::Take() {
  unsigned generation = 0;
  {
    const std::lock_guard lock(mutex_);
    while (!idle_.empty()) {
      Lease lease = std::move(idle_.back());
      idle_.pop_back();
      if (lease.generation == generation_ && lease.connection->is_open() &&
          Look(*lease.connection) == Idle::Quiet)
        return lease;
    }
    generation = generation_;
  }
  try {
    return Lease{std::make_unique<pqxx::connection>(url_), generation, true};
  } catch (const std::exception&) {
    // The reason names the server, perhaps its password: not passed on.
    throw Unavailable("database unavailable");
  }
}

void Pool::Give(Lease lease) {
  lease.fresh = false;
  const std::lock_guard lock(mutex_);
  if (lease.generation == generation_ && lease.connection->is_open())
    idle_.push_back(std::move(lease));
}

void Pool::DropAllBefore(const Lease& broken) {
  const std::lock_guard lock(mutex_);
  if (broken.generation == generation_) {
    ++generation_;
    idle_.clear();
  }
}

}  // namespace sw::boards
