#include "platform/AssetDir.h"

#include <cstdlib>
#include <system_error>

namespace sw {
namespace fs = std::filesystem;

std::optional<fs::path> FindAssetDir() {
  std::error_code ec;
  if (const char* env = std::getenv("STARWAKE_ASSETS"); env && *env && fs::is_directory(env, ec))
    return fs::path(env);
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  fs::path dir = exe.parent_path();
  for (int up = 0; up <= 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
    const fs::path candidate = dir / "assets";
    if (fs::exists(candidate / "ship1.svg", ec)) return candidate;
    if (dir == dir.root_path()) break;
  }
  return std::nullopt;
}

}  // namespace sw
