#pragma once

// The keys of one frame, pressed or held, in the order they came.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Key.h"

namespace sw {

// Keys in the order they came; one pressed twice in a frame is there twice. The game reads them
// as Keys. One it does not read is Key::Other and keeps the name it came by, only for the way
// out: a replay records it so, and a list read back compares equal to the one written.
class KeyList {
 public:
  KeyList() = default;
  KeyList(std::initializer_list<Key> keys);

  void Add(Key key);
  // A key from outside by its name (KeyNamed's key, else Other with the name as given).
  void AddNamed(std::string_view name);
  // As Add and AddNamed, unless that key is in the list already.
  void AddOnce(Key key);
  void AddNamedOnce(std::string_view name);
  // Takes out every key of that name.
  void RemoveNamed(std::string_view name);
  void Append(const KeyList& more);
  void AppendOnce(const KeyList& more);  // each key of `more` not in the list yet
  void Clear();

  bool Has(Key key) const;
  bool HasAny(KeySet keys) const;
  // The name the i-th key goes out by: KeyName's, or the one an Other came by.
  std::string_view Name(std::size_t i) const;

  std::vector<Key>::const_iterator begin() const { return keys_.begin(); }
  std::vector<Key>::const_iterator end() const { return keys_.end(); }
  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  Key operator[](std::size_t i) const { return keys_[i]; }

  bool operator==(const KeyList&) const = default;

 private:
  // The i-th key is `key`, and when that is Other, the one named `other`.
  bool Is(std::size_t i, Key key, std::string_view other) const;
  bool Holds(Key key, std::string_view other) const;
  void Push(Key key, std::string_view other);

  std::vector<Key> keys_;
  std::vector<std::string> others_;  // beside each key: the name an Other came by, else empty
};

}  // namespace sw
