/*
 * Stores an ordered list of keys as two parallel vectors, one of keys and one of names, which must
 * stay equally long. Single keys enter through Push, and the look-ups and the variants that avoid
 * duplicates compare entries through Is.
 */
#include "platform/KeyList.h"

#include <algorithm>
#include <utility>

namespace sw {

KeyList::KeyList(std::initializer_list<Key> keys) {
  for (const Key key : keys) Add(key);
}

void KeyList::Push(Key key, std::string_view other) {
  keys_.push_back(key);
  // A known key's name is dropped, so adding it by key or by name yields equal entries.
  others_.emplace_back(key == Key::Other ? other : std::string_view());
}

bool KeyList::Is(std::size_t i, Key key, std::string_view other) const {
  return keys_[i] == key && (key != Key::Other || others_[i] == other);
}

bool KeyList::Holds(Key key, std::string_view other) const {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (Is(i, key, other)) return true;
  return false;
}

void KeyList::Add(Key key) {
  Push(key, {});
}

void KeyList::AddNamed(std::string_view name) {
  Push(KeyNamed(name), name);
}

// For Key::Other this matches only an entry with an empty name.
void KeyList::AddOnce(Key key) {
  if (!Holds(key, {})) Push(key, {});
}

void KeyList::AddNamedOnce(std::string_view name) {
  const Key key = KeyNamed(name);
  if (!Holds(key, name)) Push(key, name);
}

void KeyList::RemoveNamed(std::string_view name) {
  const Key key = KeyNamed(name);
  // Rebuilding the list keeps both vectors in step and the order unchanged.
  KeyList kept;
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (!Is(i, key, name)) kept.Push(keys_[i], others_[i]);
  *this = std::move(kept);
}

void KeyList::Append(const KeyList& more) {
  keys_.insert(keys_.end(), more.keys_.begin(), more.keys_.end());
  others_.insert(others_.end(), more.others_.begin(), more.others_.end());
}

void KeyList::AppendOnce(const KeyList& more) {
  // Holds sees the keys just pushed, so a key twice in `more` is added once.
  for (std::size_t i = 0; i < more.size(); ++i)
    if (!Holds(more.keys_[i], more.others_[i])) Push(more.keys_[i], more.others_[i]);
}

void KeyList::Clear() {
  keys_.clear();
  others_.clear();
}

bool KeyList::Has(Key key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

bool KeyList::HasAny(KeySet keys) const {
  return std::any_of(keys_.begin(), keys_.end(), [keys](Key key) { return keys.Has(key); });
}

// An Other's view points into this list and lasts only until the list changes.
std::string_view KeyList::Name(std::size_t i) const {
  return keys_[i] == Key::Other ? std::string_view(others_[i]) : KeyName(keys_[i]);
}

}  // namespace sw
