#include "platform/sdl/WebHost.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/Files.h"

namespace {

// Where the page leaves a file the player picked, before it calls starwake_picked.
constexpr const char* kPickedFile = "/tmp/starwake-picked";
constexpr std::size_t kMaxPicked = 16 << 20;
bool picked = false;

}  // namespace

// The page's side, www/app.js, answers through Module.app; without it (a page of another
// making) the game plays on as on a desktop that keeps nothing.
EM_JS(int, starwake_storage_kept, (), {
  return Module.app ? Module.app.storageKept() : 0;
});
EM_JS(void, starwake_ask_to_keep_storage, (), {
  if (Module.app) Module.app.askToKeepStorage();
});
EM_JS(void, starwake_keep_screen_on, (int on), {
  if (Module.app) Module.app.keepScreenOn(on != 0);
});
EM_JS(void, starwake_offer, (const char* name, const char* bytes, int size), {
  if (Module.app) Module.app.offer(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, starwake_pick, (const char* into), {
  if (Module.app) Module.app.pick(UTF8ToString(into));
});

// The page has written the picked file.
extern "C" EMSCRIPTEN_KEEPALIVE void starwake_picked() { picked = true; }

namespace sw::sdl {
namespace {

class WebHost final : public Host {
 public:
  bool CanQuit() const override { return false; }
  bool InBrowser() const override { return true; }
  Storage StorageKept() const override {
    switch (starwake_storage_kept()) {
      case 1:
        return Storage::Lasting;
      case 2:
        return Storage::Clearable;
      default:
        return Storage::Unknown;
    }
  }
  void AskToKeepStorage() override { starwake_ask_to_keep_storage(); }
  void KeepScreenOn(bool on) override {
    if (on == awake_) return;
    awake_ = on;
    starwake_keep_screen_on(on ? 1 : 0);
  }
  void Offer(std::string_view name, std::string_view bytes) override {
    const std::string n(name);
    starwake_offer(n.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  }
  void Pick() override { starwake_pick(kPickedFile); }
  std::optional<std::string> TakePicked() override {
    if (!picked) return std::nullopt;
    picked = false;
    std::string error;
    std::optional<std::string> bytes = ReadSmallFile(kPickedFile, kMaxPicked, error);
    std::remove(kPickedFile);
    // A file too large to be progress is passed on empty, and refused as any damaged one.
    return bytes ? std::move(bytes) : std::optional<std::string>(std::string());
  }

 private:
  bool awake_ = false;
};

}  // namespace

std::unique_ptr<Host> DeviceHost() { return std::make_unique<WebHost>(); }

}  // namespace sw::sdl

#else

namespace sw::sdl {

std::unique_ptr<Host> DeviceHost() { return nullptr; }

}  // namespace sw::sdl

#endif
