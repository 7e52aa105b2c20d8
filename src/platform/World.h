#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AudioCommand.h"
#include "platform/ClockHold.h"
#include "platform/Handle.h"
#include "platform/Haptics.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Sequence.h"
#include "platform/Tag.h"
#include "platform/UiLayout.h"
#include "platform/WorldLinks.h"

namespace sw {

// Only named here: their own code includes this header. The templates below are checked where
// they are used, against the whole GameObject.
class Button;
class Camera;
class Component;
class GameObject;
class Log;
class Physics;
class Random;
class Settings;
class Template;
class Transform;
struct FocusFrame;

// The services a world draws on; owned by the application (or a test fixture).
struct Services {
  Log& log;
  Settings& settings;
  Random& random;
};

// The scene graph and the frame loop: objects in a table addressed by handles, components in
// creation order, timed sequences, trigger physics, scenes and pointer input.
class World {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  using SceneBuilder = std::function<void(World&)>;

  explicit World(Services services);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // --- objects -------------------------------------------------------------------------------
  // A new, empty object. Its components' `Created` waits until the enclosing build is done.
  ObjectRef Create(std::string name);
  // Runs `build` as one unit: `Created` is called for everything it made once it returns.
  ObjectRef Build(const std::function<ObjectRef(World&)>& build);
  // A fresh copy of the template at a world position and rotation; empty if the template is.
  ObjectRef Spawn(const Template& tmpl, Vec3 position, float rotation = 0);
  // Marks the object (and its children) for removal at the end of the frame. Marking twice is
  // harmless.
  void Remove(const ObjectRef& object);
  // Removal after a delay of scaled game time; the wait ends with the object.
  void Remove(const ObjectRef& object, float delaySeconds);
  // The object survives scene loads (with its children).
  void KeepOnLoad(const ObjectRef& object);

  // Inline: every handle and every parent walk goes through it.
  GameObject* Get(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
  }
  bool Exists(ObjectId id) const { return Get(id) != nullptr; }
  // The first active object with exactly this name, in creation order.
  ObjectRef Find(std::string_view name) const;
  // The component T of the first active object with this name; empty when either is missing.
  // `Object` is always GameObject: as a parameter, its members are looked up where the template
  // is used, so this header needs only its name (so in ForEachWithTag).
  template <class T, class Object = GameObject>
  Ref<T> FindComponent(std::string_view name) const {
    const Object* object = Find(name).Get();
    return object ? object->template GetRef<T>() : Ref<T>();
  }
  // All active objects with this tag, in creation order.
  std::vector<ObjectRef> FindAllWithTag(std::string_view tag) const;
  // The same objects handed to `visit(GameObject&)` one by one, with nothing allocated; no
  // object may be created, removed or retagged meanwhile.
  template <class F, class Object = GameObject>
  void ForEachWithTag(Tag tag, F&& visit) const {
    if (tag.Index() >= byTag_.size()) return;
    for (ObjectId id : byTag_[tag.Index()])
      if (Object* o = Get(id); o && o->ActiveInHierarchy()) visit(*o);
  }
  // Every object, active or not, in creation order.
  std::vector<ObjectRef> Objects() const;
  // The same objects handed to `visit(const GameObject&)`, with nothing allocated; no object may
  // be created or removed meanwhile.
  template <class F>
  void ForEachObject(F&& visit) const {
    for (ObjectId id : order_)
      if (const GameObject* o = Get(id)) visit(*o);
  }
  // Whether the object outlives scene loads, by itself or through a parent.
  bool KeptOnLoad(const GameObject& object) const;
  std::size_t ObjectCount() const { return order_.size(); }
  std::size_t PeakObjectCount() const { return peakObjects_; }
  // Objects with this tag that have been removed so far, plus those there now.
  std::size_t CountEverTagged(std::string_view tag) const;

  // --- scenes --------------------------------------------------------------------------------
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Replaces the scene at the end of the frame; only objects kept on load survive.
  void LoadScene(std::string_view name);
  // Builds the first scene right away, before any frame has run.
  void OpenScene(std::string_view name);
  const std::string& ActiveScene() const { return activeScene_; }
  // While a scene of these is active, what other copies of the game store reaches the settings
  // only at the next scene load (Settings::HoldOthers): it plays on the values it was built with.
  void HoldOtherCopiesIn(std::string scene) { holdingScenes_.insert(std::move(scene)); }
  // Called with the scene's name as a scene is about to be built: what is not kept on load is
  // gone by then and nothing of the new scene exists yet. One watcher; an empty one stops it.
  void WatchSceneBuilds(std::function<void(const std::string&)> watcher) {
    sceneWatcher_ = std::move(watcher);
  }

  // --- time ----------------------------------------------------------------------------------
  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return kFrameSeconds; }
  // The scale the game has set: 1 normal speed, 0 paused.
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  // True while the clock hold holds: game time stands still whatever scale the game has set,
  // and runs on at that scale once the hold ends.
  bool ClockHeld() const { return hold_ && hold_->Holding(); }
  // The scale game time runs at: 0 under a hold, else the game's own. A frame takes it once,
  // after its input: a hold that begins later in the frame stops the clock from the next one.
  float EffectiveTimeScale() const { return ClockHeld() ? 0 : timeScale_; }
  std::uint64_t FrameCount() const { return frame_; }
  double GameSeconds() const { return sequences_.Clock(); }
  double RealSeconds() const { return static_cast<double>(frame_) * kFrameSeconds; }

  // --- the frame -----------------------------------------------------------------------------
  // One logic frame, in this order: the clock hold, input, starts, updates, sequences, physics,
  // removals, scene load, the settings commit. docs/engine.md says what a component may do in
  // each step.
  void Step(const InputFrame& input = {});

  // --- services ------------------------------------------------------------------------------
  Log& GetLog() const { return services_.log; }
  Settings& GetSettings() const { return services_.settings; }
  Random& GetRandom() const { return services_.random; }
  Physics& GetPhysics() { return *physics_; }
  SequenceRunner& Sequences() { return sequences_; }
  // What may stop game time (platform/ClockHold.h); none until one is set, and a second
  // replaces the first. The world keeps it until its objects are gone: they may still
  // unregister from it as they go.
  void SetClockHold(std::unique_ptr<ClockHold> hold) { hold_ = std::move(hold); }
  ClockHold* GetClockHold() const { return hold_.get(); }
  // The platform's vibration; one that has none until the application hands it another, which
  // must outlive the world.
  Haptics& GetHaptics() const { return *haptics_; }
  void SetHaptics(Haptics& haptics) { haptics_ = &haptics; }

  Vec2 ScreenSize() const { return screen_; }
  void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
  // The edges the UI keeps clear of (none but on a phone's screen), and the area it is laid
  // out in; the camera fits the main area inside them too.
  Insets SafeInsets() const { return insets_; }
  void SetSafeInsets(Insets pixels) { insets_ = pixels; }
  UiArea Area() const { return {screen_, insets_}; }
  // What the game's surroundings offer (quitting, lasting storage, a screen kept awake, files
  // to and from the player); a desktop's until the application hands the world another, which
  // must outlive it.
  Host& GetHost() const { return *host_; }
  void SetHost(Host& host) { host_ = &host; }
  Ref<Camera> MainCamera() const { return mainCamera_; }
  void SetMainCamera(Ref<Camera> camera) { mainCamera_ = camera; }
  Vec2 ScreenToWorld(Vec2 screen) const;

  // Pointer state as the game sees it.
  bool PointerDown() const { return pointerDown_; }
  // The button a press began on and is still held over, if any.
  Ref<Button> HeldButton() const;
  Vec2 PointerScreen() const { return pointerScreen_; }
  // Keys pressed during the current frame.
  bool KeyPressed(Key key) const;
  const InputFrame& CurrentInput() const { return *input_; }
  // What the keys' focus is on, for the renderer to show; set by the game, kept across scenes
  // (a button gone reads empty).
  FocusFrame& KeyFocus() { return *keyFocus_; }
  const FocusFrame& KeyFocus() const { return *keyFocus_; }

  // Sound requests of the current frame, for a backend with speakers.
  void PushAudio(AudioCommand command) { audio_.push_back(std::move(command)); }
  const std::vector<AudioCommand>& AudioCommands() const { return audio_; }

  // A PNG of the whole screen, saved by the backend once the frame is shown. Requests wait for
  // it across frames: a real-time loop may run several frames before it draws one.
  void RequestScreenshot(std::filesystem::path file) { screenshots_.push_back(std::move(file)); }
  // The waiting requests, oldest first; none are left.
  std::vector<std::filesystem::path> TakeScreenshotRequests() {
    return std::exchange(screenshots_, {});
  }

  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

 private:
  friend void links::Register(World& world, Component& component);
  friend void links::Renamed(World& world, GameObject& object, const std::string& oldName);
  friend void links::Retagged(World& world, GameObject& object, Tag oldTag);
  friend Transform* links::TransformOf(const World& world, ObjectId id);
  friend void links::Reparented(World& world, ObjectId id);
  struct Slot {
    std::uint32_t generation = 1;
    std::unique_ptr<GameObject> object;
  };

  using IdList = std::vector<ObjectId>;  // live objects in creation order
  using NameIndex = std::map<std::string, IdList, std::less<>>;

  // For transforms, which know their object only by id: a live object's transform, or null; and
  // the news that an object has a new parent, so that its activity follows the parent's.
  Transform* TransformOf(ObjectId id) const;
  void Reparented(ObjectId id);
  void Register(Component& component);
  void Renamed(GameObject& object, const std::string& oldName);
  void Retagged(GameObject& object, Tag oldTag);
  IdList& TagList(Tag tag);
  void IndexInsert(IdList& list, const GameObject& object) const;
  static void IndexErase(IdList& list, ObjectId id);
  void FinishBuild();
  void DispatchPointer(const InputFrame& input);
  void RunStarts();
  void RunUpdates();
  void ApplyRemovals();
  void ApplySceneLoad();
  void MarkTree(GameObject& object);
  void SendPointer(const ObjectRef& target, bool release);
  Ref<Button> ButtonAt(Vec2 screen) const;

  Services services_;
  std::vector<Slot> slots_;
  // Outlives every object (~World clears the table first): what they hold of it unregisters as
  // they go.
  std::unique_ptr<ClockHold> hold_;
  Haptics noHaptics_;
  Haptics* haptics_ = &noHaptics_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<ObjectId> order_;  // live objects in creation order
  std::uint64_t nextSerial_ = 1;
  std::size_t peakObjects_ = 0;
  std::map<Tag, std::size_t> removedByTag_;
  // Look-ups by name and by tag cost what they find, not the whole world.
  NameIndex byName_;
  std::vector<IdList> byTag_;  // by Tag::Index()
  bool removalsPending_ = false;
  std::vector<GameObject*> marked_;  // for removal at the end of the frame, each once

  std::vector<Component*> components_;  // creation order
  std::vector<Component*> pendingCreated_;
  std::vector<Component*> pendingStart_;
  int buildDepth_ = 0;

  SequenceRunner sequences_;
  std::unique_ptr<Physics> physics_;

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  bool sceneLoadPending_ = false;
  std::function<void(const std::string&)> sceneWatcher_;
  std::set<std::string, std::less<>> holdingScenes_;

  float timeScale_ = 1;
  float deltaTime_ = 0;
  std::uint64_t frame_ = 0;

  Vec2 screen_{1080, 2400};
  Insets insets_;
  Host desktop_;
  Host* host_ = &desktop_;
  Ref<Camera> mainCamera_;
  bool pointerDown_ = false;
  Vec2 pointerScreen_;
  ObjectRef pressed_;
  Ref<Button> pressedButton_;
  std::unique_ptr<FocusFrame> keyFocus_;
  const InputFrame* input_;
  InputFrame noInput_;
  bool quitRequested_ = false;
  std::vector<AudioCommand> audio_;
  std::vector<std::filesystem::path> screenshots_;
};

}  // namespace sw
