/*
 * Runs the game world: a slot table owns the objects, and lists of ids and component pointers
 * beside it give creation order and look-ups by name and tag. New components queue for `Created`,
 * then for `Start`, and take part in updates once started. Step drives a frame and defers
 * destruction: Remove just marks objects, and ApplyRemovals clears every list that mentions them
 * before it frees their slots. A scene load uses the same path, then runs the scene's builder as
 * one Build.
 */
#include "platform/World.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Settings.h"
#include "platform/Template.h"
#include "platform/Transform.h"
#include "platform/Ui.h"

namespace sw {
namespace {

// A coroutine: the handle is taken by value, so its copy lives in the frame across the wait, and
// Remove does nothing if it reads empty by then.
Sequence RemoveAfter(World& world, ObjectRef object, float seconds) {
  co_await Wait(seconds);
  world.Remove(object);
}

}  // namespace

// An ObjectRef only reads the table; the world decides whether the id still names an object.
GameObject* ObjectRef::Get() const {
  return world_ ? world_->Get(id_) : nullptr;
}

// What objects, transforms and components ask of their world (platform/WorldLinks.h).
namespace links {

GameObject* Get(const World& world, ObjectId id) { return world.Get(id); }
void Register(World& world, Component& component) { world.Register(component); }
void Renamed(World& world, GameObject& object, const std::string& oldName) {
  world.Renamed(object, oldName);
}
void Retagged(World& world, GameObject& object, Tag oldTag) { world.Retagged(object, oldTag); }
Transform* TransformOf(const World& world, ObjectId id) { return world.TransformOf(id); }
void Reparented(World& world, ObjectId id) { world.Reparented(id); }
Physics& GetPhysics(World& world) { return world.GetPhysics(); }
Vec2 ScreenSize(const World& world) { return world.ScreenSize(); }
Ref<Camera> MainCamera(const World& world) { return world.MainCamera(); }
void SetMainCamera(World& world, Ref<Camera> camera) { world.SetMainCamera(camera); }

}  // namespace links

// `input_` starts on the empty frame, and Step puts it back there, so KeyPressed and CurrentInput
// have something to read between frames.
World::World(Services services)
    : services_(services),
      physics_(std::make_unique<Physics>()),
      keyFocus_(std::make_unique<FocusFrame>()),
      input_(&noInput_) {}

World::~World() {
  // Sequence frames may refer to components: end them while the objects still exist.
  sequences_.EndAll();
  // One object at a time, the table intact: a destructor that looks an object up finds it or
  // finds it gone, never a half-cleared table.
  for (Slot& slot : slots_) slot.object.reset();
  slots_.clear();
}

// --- objects -----------------------------------------------------------------------------------

ObjectRef World::Create(std::string name) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Taken after the table has grown, since `emplace_back` may move the slots.
  Slot& slot = slots_[index];
  const ObjectId id{index, slot.generation};
  // Slot indices are reused but serials are not, so the serial is what tells creation order.
  slot.object = std::make_unique<GameObject>(*this, id, std::move(name), nextSerial_++);
  order_.push_back(id);
  // The newest object is last in creation order: appending keeps the lists sorted.
  byName_[slot.object->Name()].push_back(id);
  TagList(slot.object->GetTag()).push_back(id);
  peakObjects_ = std::max(peakObjects_, order_.size());
  return ObjectRef(this, id);
}

Transform* World::TransformOf(ObjectId id) const {
  GameObject* o = Get(id);
  return o ? &o->transform : nullptr;
}

void World::Reparented(ObjectId id) {
  if (GameObject* o = Get(id)) o->RefreshActiveInHierarchy();
}

// The component reads frame time and sequences through these addresses, so both must stay members
// at a fixed place. Registration order becomes the order of `Created`, `Start` and `Update`.
void World::Register(Component& component) {
  component.deltaTime_ = &deltaTime_;
  component.sequences_ = &sequences_;
  components_.push_back(&component);
  pendingCreated_.push_back(&component);
  pendingStart_.push_back(&component);
}

// Growing the table may move every list, so a reference from an earlier call must not be kept
// across a call with a new tag.
World::IdList& World::TagList(Tag tag) {
  if (tag.Index() >= byTag_.size()) byTag_.resize(tag.Index() + 1);
  return byTag_[tag.Index()];
}

// Puts a renamed or retagged object back in its place by age: serial 7 goes into 2, 5, 9 just
// before 9. The search reads each object it compares, so the list may hold live ids only.
void World::IndexInsert(IdList& list, const GameObject& object) const {
  const auto at = std::upper_bound(
      list.begin(), list.end(), object.Serial(),
      [this](std::uint64_t serial, ObjectId id) { return serial < Get(id)->Serial(); });
  list.insert(at, object.Id());
}

void World::IndexErase(IdList& list, ObjectId id) {
  if (auto it = std::find(list.begin(), list.end(), id); it != list.end()) list.erase(it);
}

// The object already bears its new name here, which is why the old one is passed in. A name whose
// last object leaves is dropped from the index.
void World::Renamed(GameObject& object, const std::string& oldName) {
  if (auto it = byName_.find(oldName); it != byName_.end()) {
    IndexErase(it->second, object.Id());
    if (it->second.empty()) byName_.erase(it);
  }
  IndexInsert(byName_[object.Name()], object);
}

void World::Retagged(GameObject& object, Tag oldTag) {
  IndexErase(TagList(oldTag), object.Id());
  IndexInsert(TagList(object.GetTag()), object);
}

// Builds nest: a Spawn inside a scene builder takes the depth from 1 to 2 and back, and `Created`
// waits until the outer build brings it to 0. Parts of a scene can thus find each other in
// `Created`.
ObjectRef World::Build(const std::function<ObjectRef(World&)>& build) {
  ++buildDepth_;
  ObjectRef root = build(*this);
  --buildDepth_;
  if (buildDepth_ == 0) FinishBuild();
  return root;
}

void World::FinishBuild() {
  // `Created` may build more objects; their own `Created` follows in the same loop.
  while (!pendingCreated_.empty()) {
    std::vector<Component*> batch;
    // Swapped out so that components added by a `Created` go to a fresh list, not the one being
    // walked. A Build made inside a `Created` starts at depth 0 and runs its own FinishBuild
    // before it returns.
    batch.swap(pendingCreated_);
    for (Component* c : batch) {
      if (c->created_) continue;
      c->created_ = true;
      c->Created();
    }
  }
}

ObjectRef World::Spawn(const Template& tmpl, Vec3 position, float rotation) {
  if (!tmpl) return {};
  // The root is placed inside the build, so `Created` already sees the final position and
  // rotation.
  return Build([&](World& world) {
    ObjectRef root = tmpl.Build(world);
    if (root) {
      root->transform.SetPosition(position);
      root->transform.SetRotation(rotation);
    }
    return root;
  });
}

// An object already marked is not listed again, but its children are still walked, so a second
// Remove also catches those attached since the first.
void World::MarkTree(GameObject& object) {
  if (!object.removing_) marked_.push_back(&object);
  object.removing_ = true;
  for (ObjectId child : object.transform.children_)
    if (GameObject* c = Get(child)) MarkTree(*c);
}

void World::Remove(const ObjectRef& object) {
  GameObject* o = object.Get();
  if (!o || &o->GetWorld() != this) return;
  MarkTree(*o);
  removalsPending_ = true;
}

void World::Remove(const ObjectRef& object, float delaySeconds) {
  if (delaySeconds <= 0) return Remove(object);
  if (!object) return;
  // The sequence is owned by the object itself: if that is removed sooner, ApplyRemovals ends the
  // wait.
  sequences_.Start(object.Id(), nullptr, RemoveAfter(*this, object, delaySeconds));
}

void World::KeepOnLoad(const ObjectRef& object) {
  if (GameObject* o = object.Get()) o->keepOnLoad_ = true;
}

ObjectRef World::Find(std::string_view name) const {
  const auto it = byName_.find(name);
  if (it == byName_.end()) return {};
  for (ObjectId id : it->second) {
    GameObject* o = Get(id);
    if (o && o->ActiveInHierarchy()) return o->Ref();
  }
  return {};
}

std::vector<ObjectRef> World::FindAllWithTag(std::string_view tag) const {
  std::vector<ObjectRef> found;
  ForEachWithTag(Tag::Of(tag), [&](GameObject& o) { found.push_back(o.Ref()); });
  return found;
}

std::vector<ObjectRef> World::Objects() const {
  std::vector<ObjectRef> all;
  all.reserve(order_.size());
  for (ObjectId id : order_) all.push_back(Get(id)->Ref());
  return all;
}

// --- scenes ------------------------------------------------------------------------------------

void World::RegisterScene(std::string name, SceneBuilder builder) {
  scenes_[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const {
  return scenes_.find(name) != scenes_.end();
}

// An unknown name leaves an earlier request standing; a second valid one in the same frame
// replaces the first.
void World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    GetLog().Write("engine: no scene named '" + std::string(name) + "'; load ignored");
    return;
  }
  pendingScene_ = name;
  sceneLoadPending_ = true;
}

bool World::KeptOnLoad(const GameObject& object) const {
  for (const GameObject* p = &object; p; p = Get(p->transform.parent_))
    if (p->keepOnLoad_) return true;
  return false;
}

void World::OpenScene(std::string_view name) {
  LoadScene(name);
  ApplySceneLoad();
}

void World::ApplySceneLoad() {
  if (!sceneLoadPending_) return;
  // Cleared before anything is built, so a LoadScene called by the watcher, the builder or a
  // `Created` stays pending for a later frame.
  sceneLoadPending_ = false;
  for (ObjectId id : order_) {
    GameObject* o = Get(id);
    if (!o || o->Removing()) continue;
    if (!KeptOnLoad(*o)) {
      o->removing_ = true;
      marked_.push_back(o);
      removalsPending_ = true;
    }
  }
  ApplyRemovals();
  // Set after the removals: a destructor of the old scene still reads the old name from
  // ActiveScene.
  activeScene_ = pendingScene_;
  // Let in what other copies stored between the two scenes, then hold it out if the new one asks.
  services_.settings.HoldOthers(false);
  services_.settings.HoldOthers(holdingScenes_.contains(activeScene_));
  if (sceneWatcher_) sceneWatcher_(activeScene_);
  // The name was checked when the load was asked for and scenes are not unregistered, so the
  // look-up succeeds. Map entries stay put if the builder registers further scenes.
  const SceneBuilder& builder = scenes_.find(activeScene_)->second;
  Build([&](World& world) {
    builder(world);
    return ObjectRef();
  });
}

// --- the frame ---------------------------------------------------------------------------------

void World::Step(const InputFrame& input) {
  if (hold_) hold_->Advance(kFrameSeconds);  // a hold runs on real time
  input_ = &input;
  if (input.quit) Quit();
  audio_.clear();
  // Counted before the pointer is handled, so a button's `clickedFrame` equals FrameCount for the
  // rest of this frame.
  ++frame_;
  DispatchPointer(input);
  // Taken after the input, so a click that pauses the game stops this very frame. At scale 0.5 the
  // step is 1/120 s, under a hold 0.
  deltaTime_ = kFrameSeconds * EffectiveTimeScale();
  sequences_.Advance(deltaTime_);
  RunStarts();
  RunUpdates();
  sequences_.RunDue([this](ObjectId id) { return Exists(id); });
  physics_->Step(deltaTime_);
  ApplyRemovals();
  ApplySceneLoad();
  // One game action's writes land together, after everything that frame has done.
  services_.settings.Commit();
  // The caller's frame may be gone after this call, so the pointer to it must not outlast it.
  input_ = &noInput_;
}

void World::RunStarts() {
  FinishBuild();  // objects made outside any build get `Created` before they start
  std::vector<Component*> batch;
  batch.swap(pendingStart_);
  std::vector<Component*> waiting;
  for (Component* c : batch) {
    if (c->started_) continue;
    if (!c->object_->ActiveInHierarchy()) {
      waiting.push_back(c);  // starts when its object is first active
      continue;
    }
    // Set before the call, so a component counts as started during its own `Start`.
    c->started_ = true;
    c->Start();
  }
  // Components added during these Starts wait for the next frame, behind the inactive ones.
  waiting.insert(waiting.end(), pendingStart_.begin(), pendingStart_.end());
  pendingStart_.swap(waiting);
}

void World::RunUpdates() {
  // Index loop up to the count at entry: components added now have not started anyway.
  const std::size_t count = components_.size();
  // By index, because an Update may add components and make the vector reallocate. Nothing is
  // erased meanwhile: removals wait for ApplyRemovals.
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->object_->ActiveInHierarchy()) c->Update();
  }
}

// Works in two stages. First every list drops the doomed while all of them still exist, since the
// sweeps read `removing_` through the objects; then the objects are destroyed and their slots
// freed. Destroying any earlier would leave the sweeps with null or dangling pointers.
void World::ApplyRemovals() {
  if (!removalsPending_) return;
  removalsPending_ = false;

  // The marked ones in creation order, as a walk over every object would find them.
  std::vector<GameObject*> doomed;
  doomed.swap(marked_);
  std::sort(doomed.begin(), doomed.end(),
            [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
  // Children attached since their parent was marked go with it.
  for (std::size_t i = 0; i < doomed.size(); ++i)
    for (ObjectId child : doomed[i]->transform.children_)
      if (GameObject* c = Get(child); c && !c->removing_) {
        c->removing_ = true;
        // Appending here makes the outer loop reach the child's own children too, which is why it
        // runs by index.
        doomed.push_back(c);
      }

  for (GameObject* o : doomed) {
    ++removedByTag_[o->GetTag()];
    sequences_.EndOwnedBy(o->Id());
    for (const auto& c : o->components_)
      if (auto* collider = dynamic_cast<Collider*>(c.get())) physics_->Remove(*collider);
    // A doomed parent keeps its list, as it goes as well; only a surviving one has to forget the
    // child.
    if (GameObject* parent = Get(o->transform.parent_); parent && !parent->removing_)
      std::erase(parent->transform.children_, o->Id());
  }
  auto gone = [](Component* c) { return c->object_->removing_; };
  std::erase_if(components_, gone);
  std::erase_if(pendingStart_, gone);
  std::erase_if(pendingCreated_, gone);
  std::erase_if(order_, [this](ObjectId id) { return Get(id)->removing_; });
  {
    // Each list the doomed appear in is swept once, however many of them it holds.
    const auto doomedId = [this](ObjectId id) { return Get(id)->removing_; };
    std::vector<IdList*> tagLists;
    std::vector<NameIndex::iterator> nameLists;
    for (GameObject* o : doomed) {
      // The tag got its list when the object was created or retagged, so TagList does not grow
      // here and the collected pointers stay valid.
      tagLists.push_back(&TagList(o->GetTag()));
      nameLists.push_back(byName_.find(o->Name()));
    }
    std::sort(tagLists.begin(), tagLists.end());
    tagLists.erase(std::unique(tagLists.begin(), tagLists.end()), tagLists.end());
    for (IdList* list : tagLists) std::erase_if(*list, doomedId);
    // Map iterators have no order of their own, so they are sorted by node address. Duplicates
    // must go: a node erased below would otherwise be visited again through a dead iterator.
    // Erasing one leaves the others valid.
    const auto byNode = [](NameIndex::iterator a, NameIndex::iterator b) {
      return std::less<>()(&*a, &*b);
    };
    std::sort(nameLists.begin(), nameLists.end(), byNode);
    nameLists.erase(std::unique(nameLists.begin(), nameLists.end()), nameLists.end());
    for (NameIndex::iterator it : nameLists) {
      std::erase_if(it->second, doomedId);
      if (it->second.empty()) byName_.erase(it);
    }
  }

  for (GameObject* o : doomed) {
    const std::uint32_t index = o->Id().index;
    Slot& slot = slots_[index];
    slot.object.reset();
    // Handles to the old object stop matching before the slot is offered again: after {3, 1} is
    // removed, index 3 returns as {3, 2}. On overflow 0 is skipped, so no slot carries generation
    // 0.
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(index);
  }
}

// Removed objects count under the tag they had when they went; the live ones are those
// FindAllWithTag returns, the active ones.
std::size_t World::CountEverTagged(std::string_view tag) const {
  const auto it = removedByTag_.find(Tag::Of(tag));
  return (it == removedByTag_.end() ? 0 : it->second) + FindAllWithTag(tag).size();
}

// --- input -------------------------------------------------------------------------------------

Vec2 World::ScreenToWorld(Vec2 screen) const {
  if (Camera* camera = mainCamera_.Get()) return camera->ScreenToWorld(screen);
  // Without a camera the view is 20 units high, centred on the origin with y up. On a 1080 x 2400
  // screen a pixel is 1/120 unit, so the top right corner maps to (4.5, 10). The floor of one
  // pixel avoids a division by zero.
  const float unit = 20.0f / std::max(screen_.y, 1.0f);
  return {(screen.x - screen_.x * 0.5f) * unit, (screen_.y * 0.5f - screen.y) * unit};
}

bool World::KeyPressed(Key key) const {
  return input_->keys.Has(key);
}

void World::SendPointer(const ObjectRef& target, bool release) {
  GameObject* o = target.Get();
  // A release reaches an object that has gone inactive since the press, so a drag it began can
  // still end; drags do not.
  if (!o || (!release && !o->ActiveInHierarchy())) return;
  const Pointer p{pointerScreen_, ScreenToWorld(pointerScreen_)};
  const auto& components = o->Components();
  // The size is read afresh each pass, as a handler may add components.
  for (std::size_t k = 0; k < components.size(); ++k) {
    Component& c = *components[k];
    if (!c.Started()) continue;
    if (release)
      c.Release(p);
    else
      c.Drag(p);
  }
}

Ref<Button> World::ButtonAt(Vec2 screen) const {
  // The highest layer wins; within a layer the last made lies on top.
  Ref<Button> best;
  int bestLayer = 0;
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    GameObject* o = Get(*it);
    if (!o || !o->ActiveInHierarchy()) continue;
    for (const auto& c : o->Components()) {
      auto* b = dynamic_cast<Button*>(c.get());
      if (!b || !b->Started() || !Place(b->rect, Area()).Contains(screen)) continue;
      // Strictly greater, as the walk runs from newest to oldest: the first hit on a layer is the
      // one made last. Testing `best` first lets a button on a negative layer win when it is
      // alone.
      if (!best || b->rect.layer > bestLayer) {
        best = Ref<Button>(o->Ref(), b);
        bestLayer = b->rect.layer;
      }
    }
  }
  return best;
}

// Sliding off the button reads empty, but the press is remembered until the release, so sliding
// back on makes it held again.
Ref<Button> World::HeldButton() const {
  Button* b = pressedButton_.Get();
  if (!b || !pointerDown_ || !Place(b->rect, Area()).Contains(pointerScreen_)) return {};
  return pressedButton_;
}

void World::DispatchPointer(const InputFrame& input) {
  for (const PointerEvent& e : input.pointer) {
    pointerScreen_ = e.screen;
    switch (e.kind) {
      case PointerEvent::Kind::Down: {
        pointerDown_ = true;
        pressedButton_ = ButtonAt(e.screen);
        // A button shields what lies under it: the colliders are tried only when no button was
        // hit.
        Collider* hit = pressedButton_ ? nullptr : physics_->HitTest(ScreenToWorld(e.screen));
        pressed_ = hit ? hit->Self() : ObjectRef();
        break;
      }
      case PointerEvent::Kind::Move:
        break;
      case PointerEvent::Kind::Up:
        pointerDown_ = false;
        SendPointer(pressed_, true);
        pressed_.Reset();
        // A click is a press and a release on the same button.
        if (Button* b = pressedButton_.Get();
            b && b->Object().ActiveInHierarchy() && Place(b->rect, Area()).Contains(e.screen)) {
          // Stamped before the call, so the click's handler can already read it.
          b->clickedFrame = frame_;
          b->Click();
        }
        pressedButton_.Reset();
        break;
    }
  }
  // One drag per frame at the last position, however many moves came in, the frame of the press
  // included. A press and release within one frame sends the release without a drag.
  if (pointerDown_) SendPointer(pressed_, false);
}

}  // namespace sw
