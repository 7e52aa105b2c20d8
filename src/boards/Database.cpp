#include "boards/Database.h"

namespace sw::boards {

Pool::Lease Pool::Take() {
  unsigned generation = 0;
  {
    const std::lock_guard lock(mutex_);
    while (!idle_.empty()) {
      Lease lease = std::move(idle_.back());
      idle_.pop_back();
      if (lease.generation == generation_ && lease.connection->is_open()) return lease;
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
