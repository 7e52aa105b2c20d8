#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sw {

// What the place the game runs in offers around its window. A desktop (this one) lets the game
// quit and keeps its files for good, and offers nothing more. A browser page has nothing to quit;
// it keeps the data folder in the browser's storage, which the browser may clear unless the page
// asked to keep it; it can hold the screen awake, and hands files to the player and back through
// a download and a file picker. A platform that offers more hands the world its own.
class Host {
 public:
  virtual ~Host() = default;

  // False where quitting means nothing (a browser page): the menu offers no EXIT.
  virtual bool CanQuit() const { return true; }
  // True in a browser page: the player's progress can be exported and imported there, and the
  // page can be asked to keep its storage.
  virtual bool InBrowser() const { return false; }

  enum class Storage {
    Lasting,    // kept until the player clears it (a desktop's files, a persisted page)
    Clearable,  // the browser may clear it when space runs short
    Unknown,    // not asked yet, or the browser has not answered
  };
  virtual Storage StorageKept() const { return Storage::Lasting; }
  // Asks the browser to keep the storage for good; the answer shows in StorageKept later.
  virtual void AskToKeepStorage() {}

  // Holds the screen awake, or lets it sleep again. Asked for every frame; cheap when unchanged.
  virtual void KeepScreenOn(bool on) { (void)on; }

  // Hands `bytes` to the player as a file called `name` (a download).
  virtual void Offer(std::string_view name, std::string_view bytes) {
    (void)name;
    (void)bytes;
  }
  // Asks the player for a file; its bytes arrive later through TakePicked.
  virtual void Pick() {}
  // The file the player picked since the last call, if any.
  virtual std::optional<std::string> TakePicked() { return std::nullopt; }
};

}  // namespace sw
