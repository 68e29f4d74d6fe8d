/*
 * Copies live hierarchies and builds instances of templates. For a live original, CloneTree first
 * creates the whole copy and records each source and its copy in the CloneContext map; Clone then
 * copies the fields, so a reference into the hierarchy can be mapped whichever way it points.
 * Templates go through BuildPrefab instead. Both paths hold an Engine::Batch until they return, so
 * the copies wake with their final fields, name and pose.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"

namespace hr {

namespace {

using reflect::Registry;

// A source component and its copy, in creation order. The copy is held by Ref so that one
// destroyed before its fields are copied can be skipped.
struct ClonePair {
  const Component* src;
  Ref<Component> dst;
};

// Creates objects and components only; no field values are copied here, because the map isn't
// complete until the recursion ends.
GameObject& CloneTree(Engine& engine, const GameObject& src, Transform* parent, reflect::CloneContext& ctx,
                      std::vector<ClonePair>& pairs) {
  GameObject& dst = engine.CreateGameObject(src.Name(), parent ? parent->GetGameObject().GetScene() : nullptr);
  if (parent) dst.GetTransform().SetParent(parent, false);
  ctx.map[&src] = &dst;
  dst.SetTag(src.Tag());
  dst.SetLayer(src.Layer());
  const Transform& st = src.GetTransform();
  Transform* dt = &dst.GetTransform();
  // A new object already has a plain Transform, so only a different registered type has to be
  // added. If that fails, dt stays the plain one and the copy goes on.
  if (const auto* tt = Registry::Instance().OfObject(st); tt && tt->CppType() != typeid(Transform))
    if (auto* c = dynamic_cast<Transform*>(tt->AddTo(dst))) dt = c;
  ctx.map[&st] = dt;
  pairs.push_back({&st, Ref<Component>(dt)});
  for (const auto& c : src.Components()) {
    // The transform is listed among the components but has been paired above; without this test it
    // would be added twice.
    if (c.get() == &st || c->IsDestroyed()) continue;
    const reflect::TypeInfo* type = Registry::Instance().OfObject(*c);
    if (!type || !type->CanCreate()) {
      const Component& comp = *c;
      Log::Warningf("Instantiate: the component {} of '{}' is of a type that is not registered; it is not copied",
                    reflect::NormalizeTypeName(reflect::Demangle(typeid(comp).name())), src.Path());
      continue;
    }
    Component* nc = nullptr;
    SafeCall("Instantiate", [&] { nc = type->AddTo(dst); });
    // A component that can't be created gets no map entry and no pair, and the rest of the object
    // is still copied.
    if (!nc) continue;
    ctx.map[c.get()] = nc;
    pairs.push_back({c.get(), Ref<Component>(nc)});
  }
  for (Transform* child : st.Children()) CloneTree(engine, child->GetGameObject(), dt, ctx, pairs);
  return dst;
}

// position and rotation are given together or both null, as rotation is dereferenced whenever
// position is set.
GameObject* Clone(const GameObject& original, Transform* parent, bool worldSpace, const Vector3* position,
                  const Quaternion* rotation, reflect::CloneContext& ctx) {
  Engine& engine = Engine::Current();
  Engine::Batch batch(engine);
  std::vector<ClonePair> pairs;
  GameObject& root = CloneTree(engine, original, parent, ctx, pairs);
  for (const ClonePair& p : pairs) {
    Component* dst = p.dst.Get();
    if (!dst) continue;
    const reflect::TypeInfo* type = Registry::Instance().OfObject(*p.src);
    if (type) reflect::CopyFields(*type, type->FromObject(dst), type->FromObject(p.src), ctx);
    dst->SetEnabled(p.src->Enabled());
  }
  // Activity last, so the copy of an inactive original never wakes up.
  std::vector<std::pair<const GameObject*, GameObject*>> objects;
  for (const auto& [src, dst] : ctx.map)
    if (auto* g = dynamic_cast<const GameObject*>(src)) objects.emplace_back(g, static_cast<GameObject*>(dst));
  // The pairs were first gathered from the map, which also holds components, so SetActive doesn't
  // run while the map is being walked.
  for (auto& [src, dst] : objects) dst->SetActive(src->ActiveSelf());
  root.SetName(original.Name() + "(Clone)");
  // The pose is set after the fields, since copying the transform's fields would otherwise
  // overwrite it. An explicit position wins over worldSpace, and without a parent worldSpace
  // changes nothing.
  if (position)
    root.GetTransform().SetPositionAndRotation(*position, *rotation);
  else if (worldSpace && parent)
    root.GetTransform().SetPositionAndRotation(original.GetTransform().Position(), original.GetTransform().Rotation());
  return &root;
}

GameObject* FromPrefab(const Prefab& original, Transform* parent, const Vector3* position, const Quaternion* rotation) {
  Engine& engine = Engine::Current();
  // Opened before BuildPrefab, which relies on its caller to hold back Awake and OnEnable.
  Engine::Batch batch(engine);
  std::vector<std::string> errors;
  GameObject* root = BuildPrefab(original, parent, errors);
  if (!root) {
    Log::Errorf("Instantiate: the template '{}' has content errors:", original.AssetPath());
    for (const auto& e : errors) Log::Error(e);
    return nullptr;
  }
  root->SetName(root->Name() + "(Clone)");
  if (position) root->GetTransform().SetPositionAndRotation(*position, *rotation);
  return root;
}

}  // namespace

GameObject* Instantiate(const Prefab& original, Transform* parent) {
  return FromPrefab(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const Prefab& original, Vector3 position, Quaternion rotation, Transform* parent) {
  return FromPrefab(original, parent, &position, &rotation);
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
  reflect::CloneContext ctx;
  return Clone(original, parent, instantiateInWorldSpace, nullptr, nullptr, ctx);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  reflect::CloneContext ctx;
  return Clone(original, parent, false, &position, &rotation, ctx);
}

Component* InstantiateComponent(const Component& original, Transform* parent, bool instantiateInWorldSpace) {
  reflect::CloneContext ctx;
  if (!Clone(original.GetGameObject(), parent, instantiateInWorldSpace, nullptr, nullptr, ctx)) return nullptr;
  // Clone left its map in ctx, so the original component can be looked up there to find its copy.
  // The const_cast only fits Remap's parameter type.
  return dynamic_cast<Component*>(ctx.Remap(const_cast<Component*>(&original)));
}

}  // namespace hr
