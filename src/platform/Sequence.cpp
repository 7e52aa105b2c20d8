/*
 * Holds suspended coroutines with their wake times; starting one runs it to its first wait, and
 * ending one destroys its frame, or leaves that to RunDue if it is executing.
 */
#include "platform/Sequence.h"

#include <algorithm>

namespace sw {

void Wait::await_suspend(Sequence::Handle h) const noexcept {
  auto& promise = h.promise();
  // At clock 10, Wait(1.5f) wakes at 11.5.
  promise.wakeAt = promise.runner->Clock() + static_cast<double>(seconds);
}

SequenceRunner::~SequenceRunner() {
  EndAll();
}

void SequenceRunner::Start(ObjectId owner, const Component* component, Sequence sequence) {
  // Emptying `sequence` keeps its destructor from destroying the frame taken over here.
  Sequence::Handle h = std::exchange(sequence.handle_, {});
  if (!h) return;
  h.promise().runner = this;
  h.promise().wakeAt = clock_;
  h.resume();
  if (h.done()) {
    h.destroy();
    return;
  }
  entries_.push_back({h, owner, component});
}

void SequenceRunner::Destroy(Entry& e) {
  if (!e.handle) return;
  // A coroutine must be suspended to be destroyed, so RunDue does it after resume returns.
  if (e.handle == current_) {
    cancelCurrent_ = true;
    return;
  }
  e.handle.destroy();
  e.handle = {};
}

void SequenceRunner::EndOwnedBy(ObjectId owner) {
  for (Entry& e : entries_)
    if (e.owner == owner) Destroy(e);
  Compact();
}

void SequenceRunner::EndOwnedBy(const Component* component) {
  for (Entry& e : entries_)
    if (e.component == component) Destroy(e);
  Compact();
}

void SequenceRunner::EndAll() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
  entries_.clear();
}

void SequenceRunner::Compact() {
  // Erasing now would shift entries under RunDue's index and fixed count.
  if (running_) return;  // RunDue compacts once it is done
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

}  // namespace sw
