#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 (emscripten 3.1.6, the web build) has coroutines only under std::experimental;
// the names this code uses are given their later home.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace std
#endif
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/Handle.h"

namespace sw {

class SequenceRunner;
class Component;

// A timed sequence: a coroutine that belongs to one component and waits scaled game time
// between its steps, written `co_await Wait(1.5f);`.
class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    SequenceRunner* runner = nullptr;
    double wakeAt = 0;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

 private:
  friend class SequenceRunner;
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

// Suspends the sequence for the given seconds of scaled game time.
struct Wait {
  // Spelled out: clang 14 does not yet build aggregates from parentheses.
  explicit constexpr Wait(float s) : seconds(s) {}
  float seconds;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Runs the sequences of one world. Due sequences resume in the order they were started; a
// sequence is destroyed, never resumed again, when its owner object is removed.
class SequenceRunner {
 public:
  SequenceRunner() = default;
  SequenceRunner(const SequenceRunner&) = delete;
  SequenceRunner& operator=(const SequenceRunner&) = delete;
  ~SequenceRunner();

  // Runs the sequence up to its first wait, then keeps it until it finishes or its owner goes.
  void Start(ObjectId owner, const Component* component, Sequence sequence);

  void Advance(double scaledSeconds) { clock_ += scaledSeconds; }
  double Clock() const { return clock_; }

  // Resumes every sequence whose wait is over, skipping sequences started during this call.
  // `alive` tells whether an owner still exists.
  template <class Alive>
  void RunDue(Alive&& alive);

  void EndOwnedBy(ObjectId owner);
  void EndOwnedBy(const Component* component);
  void EndAll();
  std::size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    Sequence::Handle handle;
    ObjectId owner;
    const Component* component;
  };
  void Compact();

  void Destroy(Entry& e);

  std::vector<Entry> entries_;
  double clock_ = 0;
  bool running_ = false;
  Sequence::Handle current_;  // the sequence being resumed: ending it waits until it suspends
  bool cancelCurrent_ = false;
};

template <class Alive>
void SequenceRunner::RunDue(Alive&& alive) {
  // Half a microsecond of slack absorbs float frame times summing to just under a wait.
  constexpr double kSlack = 5e-7;
  running_ = true;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (!e.handle || !alive(e.owner)) continue;
    if (e.handle.promise().wakeAt > clock_ + kSlack) continue;
    Sequence::Handle h = e.handle;
    current_ = h;
    cancelCurrent_ = false;
    h.resume();  // may start new sequences: entries_ may reallocate, so `e` is not used again
    current_ = {};
    if (h.done() || cancelCurrent_) {
      h.destroy();
      entries_[i].handle = {};
    }
  }
  running_ = false;
  Compact();
}

}  // namespace sw
