#pragma once

// The values a settings store holds and the ranges it keeps them in: what the store and its file
// on disk both speak, apart from either, so the file's code needs nothing of the store.

#include <functional>
#include <map>
#include <string>

namespace sw {

struct SettingRange {
  int min;
  int max;
};
using SettingValues = std::map<std::string, int, std::less<>>;
using SettingLimits = std::map<std::string, SettingRange, std::less<>>;

}  // namespace sw
