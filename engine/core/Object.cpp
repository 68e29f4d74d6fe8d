/*
 * Gives each object a rising id and a liveness slot, emptied on destruction.
 */
#include "engine/core/Object.h"

namespace hr {

namespace {
uint64_t g_nextId = 1;
}

Object::Object() : slot_(std::make_shared<ObjectSlot>()), id_(g_nextId++) { slot_->object = this; }

Object::~Object() { slot_->object = nullptr; }

}  // namespace hr
