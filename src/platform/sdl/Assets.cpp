/*
 * Looks for a usable font file on disk, first at fixed paths in order of preference, then by
 * walking the font directories.
 */
#include "platform/sdl/Assets.h"


#include <cstdlib>
#include <string>
#include <system_error>

namespace sw::sdl {
namespace fs = std::filesystem;

std::optional<fs::path> FindFont() {
  std::error_code ec;
  for (const char* known : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
                            "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
                            "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf"})
    if (fs::exists(known, ec)) return fs::path(known);
  // Any sans-serif font under the usual roots.
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    // A missing or unreadable root sets ec, which ends this walk without throwing; the next root's
    // iterator starts with ec cleared.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Matched by file name, case included: DejaVuSans.ttf passes, DejaVuSansMono.ttf does not.
      // The first match in directory order wins.
      if (it->path().extension() == ".ttf" && name.find("Sans") != std::string::npos &&
          name.find("Mono") == std::string::npos)
        return it->path();
    }
  }
  return std::nullopt;
}

}  // namespace sw::sdl
