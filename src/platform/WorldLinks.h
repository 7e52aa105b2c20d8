#pragma once

// What objects, their transforms and their components ask of the world they live in. World.h
// knows all of them, so their own code includes this instead and no include runs back up. World.cpp
// defines them.

#include <string>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Tag.h"

namespace sw {

class Camera;
class Component;
class Physics;
class Transform;

namespace links {

// An object's: the table, and the look-up indexes kept up to date as it changes.
GameObject* Get(const World& world, ObjectId id);
void Register(World& world, Component& component);
void Renamed(World& world, GameObject& object, const std::string& oldName);
void Retagged(World& world, GameObject& object, Tag oldTag);

// A transform's, which knows its object only by id: a live object's transform, or null; and the
// news that an object has a new parent, so that its activity follows the parent's.
Transform* TransformOf(const World& world, ObjectId id);
void Reparented(World& world, ObjectId id);

// A component's: physics, the screen and the camera. The frame time and the sequences it reads
// through the addresses the world hands it when it registers.
Physics& GetPhysics(World& world);
Vec2 ScreenSize(const World& world);
Ref<Camera> MainCamera(const World& world);
void SetMainCamera(World& world, Ref<Camera> camera);

}  // namespace links
}  // namespace sw
