/*
 * Exports the stored progress, imports a picked file, and reports on both in one status line that
 * otherwise tells how storage is kept. An export runs within one call; an import is split, with
 * Importprogress asking the host for a file and Update polling until one is there. Say and
 * ShowStorage share the line through messageUntil_ and shown_, so a message stands for
 * kMessageSeconds before the storage words return.
 */
#include "menus/ProgressRows.h"

#include <filesystem>

#include "flow/Manage.h"
#include "flow/ReplayShelf.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "progress/Transfer.h"

namespace sw {
namespace {

// Empty when the settings are not persistent: an export stops there, while an import still runs
// and is handed the empty value.
std::optional<std::filesystem::path> DataFolder(const Settings& settings) {
  if (!settings.Persistent()) return std::nullopt;
  return settings.FilePath().parent_path();
}

}  // namespace

std::string ProgressRows::StorageLine(Host::Storage kept) {
  switch (kept) {
    case Host::Storage::Lasting:
      return "STORAGE: PERSISTENT";
    case Host::Storage::Clearable:
      return "STORAGE: NOT PERSISTENT";
    case Host::Storage::Unknown:
      break;
  }
  return "STORAGE: NOT KNOWN YET";
}

void ProgressRows::Say(const std::string& words, Color color) {
  if (Text* t = status.Get()) {
    t->text = words;
    t->color = color;
  }
  messageUntil_ = GetWorld().RealSeconds() + kMessageSeconds;
  // An empty shown_ differs from every storage state, so once the message's time is up Update
  // writes the storage line again, even if the state never changed.
  shown_.reset();
}

void ProgressRows::ShowStorage(Host::Storage kept) {
  shown_ = kept;
  if (Text* t = status.Get()) {
    t->text = StorageLine(kept);
    t->color = kQuiet;
  }
}

void ProgressRows::Exportprogress() {
  World& world = GetWorld();
  Settings& settings = world.GetSettings();
  const std::optional<std::filesystem::path> dir = DataFolder(settings);
  if (!dir) {
    Say("NOTHING STORED HERE", kBad);
    return;
  }
  // What the file holds is what goes: it must hold all there is.
  if (!settings.Flush()) {
    Say("EXPORT FAILED", kBad);
    return;
  }
  std::string error;
  const std::optional<std::string> packed = progress::ExportFrom(*dir, error);
  if (!packed) {
    world.GetLog().Write("progress: not exported: " + error);
    Say("EXPORT FAILED", kBad);
    return;
  }
  world.GetHost().Offer(progress::kTransferFileName, *packed);
  Say("PROGRESS EXPORTED", kGood);
}

void ProgressRows::Importprogress() { GetWorld().GetHost().Pick(); }

void ProgressRows::Update() {
  World& world = GetWorld();
  Host& host = world.GetHost();
  if (world.RealSeconds() >= messageUntil_)
    if (const Host::Storage kept = host.StorageKept(); kept != shown_) ShowStorage(kept);
  const std::optional<std::string> picked = host.TakePicked();
  if (!picked) return;
  Settings& settings = world.GetSettings();
  // Replays are the shelf's to judge: a file this game would not keep is not taken.
  progress::ReplayCheck keeps;
  // Without a manager or its Replays, keeps stays empty. The lambda holds its own copy of the
  // Replays pointer, not the local manage.
  if (const Ref<Manage> manage = FindManage(world); manage && manage->Replays)
    keeps = [shelf = manage->Replays](std::string_view name, std::string_view bytes,
                                      std::string& why) { return shelf->Keeps(name, bytes, why); };
  const progress::ImportResult result =
      progress::ImportInto(*picked, settings, DataFolder(settings), keeps);
  // A refused import is logged too, with its counts and any detail, while the status line gets
  // only ImportMessage's words.
  std::string line = "progress: import " + std::string(result.refused ? "refused" : "taken") +
                     ": " + std::to_string(result.keysChanged) + " keys changed, " +
                     std::to_string(result.replaysAdded) + " replays added";
  if (!result.detail.empty()) line += "; " + result.detail;
  world.GetLog().Write(line);
  Say(progress::ImportMessage(result), result.refused ? kBad : kGood);
}

}  // namespace sw
