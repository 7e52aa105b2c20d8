#include "platform/sdl/SdlBackend.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/AssetDir.h"
#include "platform/Audio.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Threads.h"
#include "platform/World.h"
#include "platform/sdl/Assets.h"
#include "platform/sdl/Owners.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sw::sdl {
namespace {

// Everything a renderer of the game needs besides the window: image and text libraries, the
// sprite folder and a font. Returns an error line, or empty.
std::string OpenLibraries(std::filesystem::path& assets, std::filesystem::path& font) {
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
    return std::string("SDL_image: ") + IMG_GetError();
  if (TTF_WasInit() == 0 && TTF_Init() != 0) return std::string("SDL_ttf: ") + TTF_GetError();
  const AssetSearch search = SearchAssetDir();
  if (!search.dir) return MissingAssetsMessage(search);
  const auto& dir = search.dir;
  const auto f = FindFont();
  if (!f) return std::string("no sans-serif font found; install the package ") + kFontPackage;
  assets = *dir;
  font = *f;
  return {};
}

#ifndef __EMSCRIPTEN__
// The OpenGL driver's own name when the renderer draws with OpenGL, else empty.
std::string GlDriverName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !SDL_GL_GetCurrentContext()) return {};
  const std::string_view name = info.name;
  if (name != "opengl" && name != "opengles2" && name != "opengles") return {};
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = get ? get(kGlRenderer) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Mesa's and Google's rasterisers run OpenGL on the CPU: SDL's software renderer draws the
// same frames for far less there.
bool RunsOnTheCpu(const std::string& glDriver) {
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
    if (glDriver.find(cpu) != std::string::npos) return true;
  return false;
}
#endif

#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
constexpr bool kDevicesTell = true;  // a GPU shows as a device node
#else
constexpr bool kDevicesTell = false;
#endif

// The GPU renderer where OpenGL has a GPU to run on, else SDL's software one; null when neither
// can be made.
SDL_Renderer* OpenRenderer(SDL_Window* window, Log& log) {
  SDL_Renderer* renderer = nullptr;
  // The software renderer would still present through a GL texture (on the CPU too, where there
  // is no GPU); the window's own framebuffer costs half as much and a fraction of the memory.
  const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (forced && SDL_strcasecmp(forced, "software") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL stops batching a GPU renderer's draws when a driver is named (SDL_RENDER_DRIVER); the
  // game never draws with OpenGL behind SDL's back, so its draws may always be batched.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // Without a GPU, OpenGL would be Mesa's rasteriser: asking it would load it, with its threads,
  // for good and for nothing.
  const bool cpuOnly =
      kDevicesTell && !forced && OpenGlOnTheCpuOnly("/dev", SDL_getenv("LIBGL_ALWAYS_SOFTWARE"));
  if (cpuOnly) {
    log.Debug("render: no GPU device here; using the software renderer");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  } else {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  }
#ifndef __EMSCRIPTEN__
  // A GPU device need not mean OpenGL uses it (a virtual display does not): it is asked.
  if (renderer && !forced && !cpuOnly) {
    if (const std::string gl = GlDriverName(renderer); RunsOnTheCpu(gl)) {
      log.Debug("render: OpenGL runs on the CPU here (" + gl + "); using the software renderer");
      SDL_DestroyRenderer(renderer);
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
  }
#endif
  if (!renderer) {
    log.Write(std::string("render: no GPU renderer (") + SDL_GetError() +
              "); using the software one");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return renderer;
}

// IMG_SavePNG ignores failed writes, so the PNG is made in memory, where writing cannot fail
// unnoticed, and only then written out, every step checked.
bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
  struct Sink {
    std::string bytes;
    bool failed = false;
  } sink;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    error = std::string("cannot encode the PNG: ") + SDL_GetError();
    return false;
  }
  rw->hidden.unknown.data1 = &sink;
  rw->size = [](SDL_RWops* ops) -> Sint64 {
    return static_cast<Sint64>(static_cast<Sink*>(ops->hidden.unknown.data1)->bytes.size());
  };
  // Only "where am I" is answered: the encoder writes front to back.
  rw->seek = [](SDL_RWops* ops, Sint64 offset, int whence) -> Sint64 {
    const auto size =
        static_cast<Sint64>(static_cast<Sink*>(ops->hidden.unknown.data1)->bytes.size());
    if (offset == 0 && whence != RW_SEEK_SET) return size;
    return SDL_SetError("a PNG being made cannot seek");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ops, const void* data, size_t size, size_t count) -> size_t {
    auto* s = static_cast<Sink*>(ops->hidden.unknown.data1);
    try {
      s->bytes.append(static_cast<const char*>(data), size * count);
    } catch (...) {  // must not unwind through the encoder's C code
      s->failed = true;
      return 0;
    }
    return count;
  };
  rw->close = [](SDL_RWops*) -> int { return 0; };
  const bool encoded = IMG_SavePNG_RW(surface, rw, 0) == 0 && !sink.failed;
  SDL_FreeRW(rw);
  if (!encoded) {
    error =
        std::string("cannot encode the PNG: ") + (sink.failed ? "out of memory" : IMG_GetError());
    return false;
  }
  if (!WriteWholeFile(file, sink.bytes, error)) {
    error = "cannot write '" + EscapeText(file.string(), kQuotedPathChars) + "': " + error;
    return false;
  }
  return true;
}

#ifdef __EMSCRIPTEN__
// The page times the pictures the player sees, and how many frames each one moved on.
EM_JS(void, TellPagePictureShown, (double frame), {
  if (Module.onPicture) Module.onPicture(frame);
});

// The page (www/app.js) measures the safe-area insets in CSS pixels, top, right, bottom, left,
// and counts every change of them or of the window's shape.
EM_JS(int, LayoutSerial, (), { return Module.app ? Module.app.layoutSerial : 0; });
EM_JS(double, SafeInset, (int side), { return Module.app ? Module.app.insets[side] : 0; });
#endif

}  // namespace

SdlBackend::SdlBackend(World& world, Log& log, std::optional<std::pair<int, int>> size,
                       std::string& error, Speakers* speakers)
    : world_(world), log_(log) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The game's own handlers end a run at SIGINT and SIGTERM, headless and in a window alike.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#if defined(__linux__)
  // A desktop announces itself; probing for one that is not there only prints library noise.
  if (!SDL_getenv("SDL_VIDEODRIVER")) {
    const bool x11 = SDL_getenv("DISPLAY") != nullptr,
               wayland = SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    if (!x11 && !wayland) {
      error = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); run with --headless";
      return;
    }
    if (!wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display (") + SDL_GetError() + "); run with --headless";
    return;
  }
  pads_ = std::make_unique<SdlPads>(log_);
  // Without a desktop SDL may fall back to a driver that shows nothing; that is no display
  // unless somebody asked for it by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev" || driver == "KMSDRM") &&
      !(asked && driver == asked)) {
    error = "no display found; run with --headless";
    return;
  }
  std::filesystem::path assets, font;
  if (error = OpenLibraries(assets, font); !error.empty()) return;

  int w = 540, h = 960;
  if (size) {
    std::tie(w, h) = *size;
  } else if (SDL_Rect usable; SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 100) {
    // As tall as fits, 9:16.
    h = usable.h - 60;
    w = h * 9 / 16;
  }
#ifdef __EMSCRIPTEN__
  // Sprites need no depth buffer; WebGL would clear one the size of the canvas every frame.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
  window_ = SDL_CreateWindow("Starwake", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless";
    return;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  renderer_ = OpenRenderer(window_, log_);
  if (!renderer_) {
    error = std::string("cannot create a renderer (") + SDL_GetError() + ")";
    return;
  }
  if (SDL_RendererInfo info; SDL_GetRendererInfo(renderer_, &info) == 0)
    log_.Debug(std::string("render: ") + info.name + " renderer");
  // Textures in the window's own format: no blit swaps channels to draw them.
  scene_ = std::make_unique<SceneRenderer>(
      renderer_, assets, font, log_,
      SceneOptions{.screenFormat = SDL_GetWindowPixelFormat(window_), .background = kThreads});
  if (speakers) audio_ = std::make_unique<SdlAudio>(log_, *speakers);
  Resize();
}

SdlBackend::~SdlBackend() {
  scene_.reset();
  audio_.reset();
  pads_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

void SdlBackend::Resize() {
  SDL_GetRendererOutputSize(renderer_, &pixelW_, &pixelH_);
  if (pinned_) {
    SDL_RenderSetLogicalSize(renderer_, pinned_->first, pinned_->second);
    world_.SetScreenSize(
        {static_cast<float>(pinned_->first), static_cast<float>(pinned_->second)});
    return;
  }
  if (pixelW_ > 0 && pixelH_ > 0)
    world_.SetScreenSize({static_cast<float>(pixelW_), static_cast<float>(pixelH_)});
  ReadInsets();
}

void SdlBackend::ReadInsets() {
#ifdef __EMSCRIPTEN__
  layoutSerial_ = LayoutSerial();
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float ratio = static_cast<float>(pixelW_) / static_cast<float>(std::max(ww, 1));
  auto side = [&](int i) { return std::round(static_cast<float>(SafeInset(i)) * ratio); };
  const Insets insets{side(0), side(1), side(2), side(3)};
  if (insets != world_.SafeInsets()) {
    world_.SetSafeInsets(insets);
    shown_.reset();
  }
#endif
}

void SdlBackend::PinScreen(std::optional<std::pair<int, int>> size) {
  pinned_ = size;
  if (!pinned_) SDL_RenderSetLogicalSize(renderer_, 0, 0);
  Resize();
  shown_.reset();
}

void SdlBackend::AddPadMappings(const std::optional<std::filesystem::path>& dataDir) {
  if (pads_ && dataDir) pads_->AddMappings(*dataDir / "gamecontrollerdb.txt");
}

void SdlBackend::Gather(InputFrame& frame) {
  frame.Clear();
  for (const SDL_Event& e : held_) Handle(e, frame);
  held_.clear();
  inputArrived_ = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e, frame);
  hold_.Report(frame);
#ifdef __EMSCRIPTEN__
  // A rotation half way round keeps the window's shape and moves the notch: only the page sees it.
  if (LayoutSerial() != layoutSerial_) ReadInsets();
#endif
}

void SdlBackend::Present(World& world) {
  if (minimised_ || pixelW_ <= 0 || pixelH_ <= 0) return;
  if (const double now = Now(); now - countedSince_ >= 5.0) {
    // The rate the window really shows, for tuning and measuring (--verbose).
    if (countedSince_ > 0)
      log_.Debug("render: " + std::to_string(shownCount_) + " pictures shown in " +
                 std::to_string(static_cast<int>(std::lround((now - countedSince_) * 1000))) +
                 " ms");
    countedSince_ = now;
    shownCount_ = 0;
  }
  // A picture like the one on screen is not drawn again: menus and pause cost next to nothing.
  const std::vector<std::filesystem::path> shots = world.TakeScreenshotRequests();
  const std::uint64_t picture =
      shots.empty() ? scene_->Prepare(world) : scene_->PrepareComplete(world);
  if (shown_ == picture && shots.empty()) return;
  scene_->Render();
  // Read before the present, which leaves the back buffer undefined; a minimised window keeps
  // its requests for the next frame it draws.
  for (const std::filesystem::path& file : shots)
    if (std::string error; !SaveScreenshot(file, error))
      log_.Write(ScreenshotNotSaved(file, error));
  SDL_RenderPresent(renderer_);
  shown_ = picture;
  ++shownCount_;
#ifdef __EMSCRIPTEN__
  TellPagePictureShown(static_cast<double>(world.FrameCount()));
#endif
  if (!firstShown_) {
    firstShown_ = true;
#ifdef __EMSCRIPTEN__
    // Tells the page the game is on screen, so it can drop its loading text.
    EM_ASM(if (Module.onFirstFrame) Module.onFirstFrame(););
#endif
    const auto epochMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    log_.Debug("render: first frame shown at " + std::to_string(epochMs) + " ms since the epoch");
  }
}

double SdlBackend::Now() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::WaitUntil(double seconds) {
  // Asleep on the window's events until just before the deadline (a present that waited for
  // vsync leaves little), then short sleeps: SDL's whole milliseconds would overshoot it.
  // Input ends the wait at once; other events are kept for the next frame.
  for (;;) {
    const double left = seconds - Now();
    if (left <= 0) return;
    if (left > 0.002) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>((left - 0.0015) * 1000.0)) == 1) {
        held_.push_back(e);
        if (Wakes(e)) {
          inputArrived_ = true;
          return;
        }
      }
      continue;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.0005)));
  }
}

bool SdlBackend::CaptureFrame(World& world, const std::filesystem::path& file, std::string& error) {
  if (minimised_ || pixelW_ <= 0 || pixelH_ <= 0) {
    error = "the window is minimised";
    return false;
  }
  scene_->Draw(world);
  const bool saved = SaveScreenshot(file, error);
  SDL_RenderPresent(renderer_);
  return saved;
}

bool SdlBackend::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
  const SurfacePtr surface(
      SDL_CreateRGBSurfaceWithFormat(0, pixelW_, pixelH_, 32, SDL_PIXELFORMAT_ABGR8888));
  if (!surface) {
    error = std::string("cannot read the window: ") + SDL_GetError();
    return false;
  }
  // A pinned screen is drawn through SDL's logical size, and SDL reads only its viewport, the
  // picture between the bars: the read is of the whole window, bars and all, as it shows.
  if (pinned_) SDL_RenderSetLogicalSize(renderer_, 0, 0);
  const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888,
                                         surface->pixels, surface->pitch) == 0;
  if (!read) error = std::string("cannot read the window: ") + SDL_GetError();
  if (pinned_) SDL_RenderSetLogicalSize(renderer_, pinned_->first, pinned_->second);
  return read && SavePng(surface.get(), file, error);
}

bool OpenGlOnTheCpuOnly(const std::filesystem::path& devices, const char* mesaSoftware) {
  if (mesaSoftware && *mesaSoftware && std::string_view(mesaSoftware) != "0" &&
      std::string_view(mesaSoftware) != "false")
    return true;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(devices / "dri", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return false;
  }
  return !std::filesystem::exists(devices / "nvidiactl", ec) &&
         !std::filesystem::exists(devices / "nvidia0", ec);
}

std::string ScreenshotNotSaved(const std::filesystem::path& file, const std::string& error) {
  return "screenshot '" + EscapeText(file.string(), kQuotedPathChars) + "' not saved: " + error;
}

bool CaptureFrame(World& world, const std::filesystem::path& file, Log& log, std::string& error) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL: ") + SDL_GetError();
    return false;
  }
  std::filesystem::path assets, font;
  bool ok = false;
  error = OpenLibraries(assets, font);
  if (error.empty()) {
    const Vec2 size = world.ScreenSize();
    const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(size.x), static_cast<int>(size.y), 32, SDL_PIXELFORMAT_ABGR8888));
    // It draws into the surface, so it is destroyed first.
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr;
    if (renderer) {
      {
        SceneRenderer scene(renderer, assets, font, log,
                            SceneOptions{.screenFormat = surface->format->format});
        scene.Draw(world);
      }
      SDL_RenderPresent(renderer);
      ok = SavePng(surface.get(), file, error);
      SDL_DestroyRenderer(renderer);
    } else {
      error = std::string("cannot draw the frame: ") + SDL_GetError();
    }
  }
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return ok;
}

}  // namespace sw::sdl
