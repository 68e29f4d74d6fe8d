/*
 * Turns scene and template JSON into live game objects in two passes: the first creates objects
 * and components and records their ids, the second reads field values into them, so a reference
 * may name something listed later in its file. Scenes and templates share one Builder, which
 * recurses into children and nested templates and gives each template its own ids and its own list
 * of waiting fields. Problems are collected as text in the caller's error list, and a load
 * succeeds when that list has not grown. The same code serves the engine's scene loading and a
 * check of a whole content folder, which builds each template and scene and destroys the objects
 * again.
 */
#include "engine/assets/ContentLoader.h"

#include "engine/platform/AssetFile.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"

namespace hr {

namespace {

using reflect::Registry;
using reflect::TypeInfo;
using reflect::TypeKind;

constexpr int kMaxDepth = 64;          // nested children and templates together
constexpr int kMaxTemplateDepth = 16;  // templates inside templates

// The local ids of one file; templates nested in it have their own.
struct FileScope {
  std::string file;
  // Keyed by IdText and filled by Builder::Register, which is given game objects and components
  // and nothing else; OwnerOf relies on that when a reference is resolved.
  std::map<std::string, Object*> ids;
};

// Field values that wait until the objects of their file exist. The scope is a plain pointer, so
// the FileScope must outlive the list: callers declare the scope first and run Apply before either
// is gone. The target is a Ref because reading earlier entries may run code that destroys it.
struct PendingFields {
  FileScope* scope;
  Ref<Object> target;
  const TypeInfo* type;
  Json fields;
  std::string where;
};

// Gives numbers and strings one key space: the id 7 and the id "7" both become the text 7, so they
// count as the same id, both when registering and when looking up.
std::string IdText(const Json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); }

// A component stands for the object it sits on, so a reference may start from either kind. Null
// for any other Object.
GameObject* OwnerOf(Object* o) {
  if (auto* go = dynamic_cast<GameObject*>(o)) return go;
  if (auto* c = dynamic_cast<Component*>(o)) return &c->GetGameObject();
  return nullptr;
}

// The first component of go whose registered type is `type` or derives from it.
Component* FindComponent(GameObject& go, const TypeInfo& type) {
  // Goes in component order, so with several matches the earliest wins. Components whose own type
  // is not registered never match.
  for (const auto& c : go.Components()) {
    if (c->IsDestroyed()) continue;
    const TypeInfo* t = Registry::Instance().OfObject(*c);
    if (t && t->IsA(type)) return c.get();
  }
  return nullptr;
}

// Resolves {"ref": id, "path": "Child/Leaf", "component": "Type"} against one file's ids.
class FileReadContext : public reflect::ReadContext {
 public:
  explicit FileReadContext(FileScope& scope) : scope_(scope) { strict = true; }

 protected:
  // Works in steps: the id gives an object or component, "path" moves to a descendant of its game
  // object, "component" then picks a component there. For example {"ref": 3, "path": "Arm/Hand",
  // "component": "T"} finds id 3, goes to Arm/Hand below it and returns the T on that object. Each
  // failure returns null with error set.
  Object* ResolveLocal(const Json& ref, std::string& error) override {
    for (auto it = ref.begin(); it != ref.end(); ++it)
      if (it.key() != "ref" && it.key() != "path" && it.key() != "component") {
        error = "unknown key '" + it.key() + "' in a reference (use \"ref\", \"path\" and \"component\")";
        return nullptr;
      }
    // Read without a test for its presence, so the caller must pass an object that has the "ref"
    // key.
    const Json& id = ref["ref"];
    if (!id.is_number_integer() && !id.is_string()) {
      error = "\"ref\" must be an id (a number or a string), got " + reflect::Describe(id);
      return nullptr;
    }
    auto it = scope_.ids.find(IdText(id));
    if (it == scope_.ids.end() || !it->second || it->second->IsDestroyed()) {
      error = "dangling reference: no object or component has the id " + id.dump() + " in this file";
      return nullptr;
    }
    Object* o = it->second;
    // An empty path still has an effect: it turns a reference to a component into one to the game
    // object that owns it.
    if (auto p = ref.find("path"); p != ref.end()) {
      if (!p->is_string()) {
        error = "\"path\" must be a string, got " + reflect::Describe(*p);
        return nullptr;
      }
      GameObject* go = OwnerOf(o);
      const std::string path = p->get<std::string>();
      Transform* t = path.empty() ? &go->GetTransform() : go->GetTransform().Find(path);
      if (!t) {
        error = "dangling reference: '" + go->Name() + "' (id " + id.dump() + ") has no child '" + path + "'";
        return nullptr;
      }
      o = &t->GetGameObject();
    }
    if (auto c = ref.find("component"); c != ref.end()) {
      if (!c->is_string()) {
        error = "\"component\" must be a type name, got " + reflect::Describe(*c);
        return nullptr;
      }
      const TypeInfo* type = Registry::Instance().Find(c->get<std::string>(), TypeKind::Component, error);
      if (!type) return nullptr;
      // Without a "path" this looks on the object that owns the id, so an id given to one
      // component can also lead to a sibling component.
      GameObject* go = OwnerOf(o);
      Component* comp = FindComponent(*go, *type);
      if (!comp) {
        error = "dangling reference: '" + go->Path() + "' has no " + type->Name() + " component";
        return nullptr;
      }
      o = comp;
    }
    return o;
  }

 private:
  FileScope& scope_;
};

// Holds what one load shares: the caller's error list, the current engine and the stack of
// templates being built. Errors are only ever added, so a method can tell whether its own part
// failed by comparing the list's size before and after.
class Builder {
 public:
  explicit Builder(std::vector<std::string>& errors) : errors_(errors), engine_(Engine::Current()) {}

  // A template and everything in it, its own fields applied. Null (nothing left) on error.
  GameObject* BuildTemplate(const Prefab& prefab, Transform* parent, Scene* scene, int depth) {
    // This key must be the same text that BuildInstance searches templates_ for, which is the
    // asset path. The file path takes its place for a template that has none.
    const std::string key = prefab.AssetPath().empty() ? prefab.File().string() : prefab.AssetPath();
    FileScope scope{prefab.File().string(), {}};
    const size_t before = errors_.size();
    templates_.push_back(key);
    std::vector<PendingFields> pending;
    GameObject* root = BuildEntry(prefab.Root(), scope, parent, scene, pending, depth);
    // The template's own fields are read here, while its scope still exists and before the
    // caller's overrides, which sit in the caller's list. That order is what lets an override win
    // over the template's value.
    if (root) Apply(pending);
    templates_.pop_back();
    // Any error from inside the template, nested ones included, discards the whole instance, so a
    // caller gets either a complete template or nothing. A null root always comes with an error,
    // so it ends here too.
    if (errors_.size() > before) {
      if (root) engine_.DestroyImmediate(root);
      return nullptr;
    }
    return root;
  }

  // One entry of "objects" or "children": a plain object or a template instance.
  GameObject* BuildEntry(const Json& e, FileScope& fs, Transform* parent, Scene* scene,
                         std::vector<PendingFields>& pending, int depth) {
    // Used in messages for failures that happen before the object exists and has a path of its
    // own.
    const std::string under = parent ? " under '" + parent->GetGameObject().Path() + "'" : "";
    if (!e.is_object()) {
      Fail(fs, "an object" + under, "expected an object {\"name\": ...}, got " + reflect::Describe(e));
      return nullptr;
    }
    // Counting starts at 0 for the top entries of a scene and for the root of a template built by
    // BuildPrefab, so depths 0 to 64 pass and 65 is refused. This also bounds the recursion.
    if (depth > kMaxDepth) {
      Fail(fs, "an object" + under, "the hierarchy is nested more than " + std::to_string(kMaxDepth) + " levels deep");
      return nullptr;
    }
    std::string name = "GameObject";
    if (auto n = e.find("name"); n != e.end()) {
      if (!n->is_string()) {
        Fail(fs, "an object" + under, "field 'name': expected a string, got " + reflect::Describe(*n));
        return nullptr;
      }
      name = n->get<std::string>();
    }
    const bool isInstance = e.contains("prefab");
    static const std::set<std::string, std::less<>> objectKeys = {"id",     "name",      "tag",        "layer",
                                                                  "active", "transform", "components", "children"};
    GameObject* go = nullptr;
    if (isInstance) {
      go = BuildInstance(e, fs, parent, scene, name, under, depth);
      if (!go) return nullptr;
      // The name is set only when the entry gives one; otherwise the default "GameObject" would
      // replace the name from the template.
      if (e.contains("name")) go->SetName(name);
    } else {
      // A parent decides the scene, whatever scene was passed in; the argument counts only for
      // objects without a parent.
      go = &engine_.CreateGameObject(name, parent ? parent->GetGameObject().GetScene() : scene);
      if (parent) go->GetTransform().SetParent(parent, false);
    }
    // Computed after naming and parenting, so messages show the object's final path.
    const std::string where = "object '" + go->Path() + "'";
    // "overrides" is accepted only next to "prefab"; on a plain object it is reported as unknown.
    // An unknown key does not stop the build, so further problems of the same entry are still
    // found.
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      if (objectKeys.count(k) || (isInstance && (k == "prefab" || k == "overrides"))) continue;
      Fail(fs, where, "unknown key '" + k + "'");
    }
    // An instance's id goes into the scope of the file that places it. Ids inside the template are
    // not visible there; the outer file reaches inner objects with this id plus a "path".
    if (auto id = e.find("id"); id != e.end()) Register(fs, where, *id, go);
    ApplyObjectSettings(e, fs, *go, where);
    if (auto t = e.find("transform"); t != e.end()) BuildTransform(*t, fs, *go, where, pending);
    if (auto cs = e.find("components"); cs != e.end()) {
      if (!cs->is_array()) {
        Fail(fs, where, "field 'components': expected a list, got " + reflect::Describe(*cs));
      } else {
        for (size_t i = 0; i < cs->size(); ++i) BuildComponent((*cs)[i], fs, *go, where, i, pending);
      }
    }
    if (auto ch = e.find("children"); ch != e.end()) {
      if (!ch->is_array()) {
        Fail(fs, where, "field 'children': expected a list, got " + reflect::Describe(*ch));
      } else {
        // A child that fails returns null and leaves its error in the list, while its siblings are
        // still built. On an instance these children are added beside those the template brought.
        for (const Json& c : *ch) BuildEntry(c, fs, &go->GetTransform(), scene, pending, depth + 1);
      }
    }
    // Overrides come last for two reasons: their paths can also find the children added just
    // above, and their fields are queued after this entry's own, so they are applied later and
    // win.
    if (isInstance)
      if (auto ov = e.find("overrides"); ov != e.end()) ApplyOverrides(*ov, fs, *go, where, pending);
    return go;
  }

  // Runs when the objects of the file have been created, in the order the fields were queued; when
  // two entries set the same field, the later one stays. Bad fields are reported with file, object
  // and field name, and reading goes on with the next entry.
  void Apply(std::vector<PendingFields>& pending) {
    for (PendingFields& p : pending) {
      Object* target = p.target.Get();
      if (!target) continue;
      FileReadContext ctx(*p.scope);
      reflect::ReadFields(*p.type, p.type->FromObject(target), p.fields, ctx);
      for (const auto& err : ctx.Errors())
        errors_.push_back(p.scope->file + ": " + p.where + (err.field.empty() ? "" : ", field '" + err.field + "'") +
                          ": " + err.message);
    }
    pending.clear();
  }

 private:
  void Fail(const FileScope& fs, const std::string& where, const std::string& message) {
    errors_.push_back(fs.file + ": " + where + ": " + message);
  }

  void Register(FileScope& fs, const std::string& where, const Json& id, Object* o) {
    if (!id.is_number_integer() && !id.is_string()) {
      Fail(fs, where, "field 'id': expected a number or a string, got " + reflect::Describe(id));
      return;
    }
    // emplace does not overwrite, so with a duplicate the first holder keeps the id and the second
    // use becomes an error.
    auto [it, added] = fs.ids.emplace(IdText(id), o);
    if (!added) Fail(fs, where, "field 'id': the id " + id.dump() + " is used twice in this file");
  }

  // Loads the template through the current store and builds it below parent. Null comes with an
  // error in the placing file's name, in addition to errors reported for the template's own file.
  GameObject* BuildInstance(const Json& e, FileScope& fs, Transform* parent, Scene* scene, const std::string& name,
                            const std::string& under, int depth) {
    const std::string where = "object '" + (parent ? parent->GetGameObject().Path() + "/" : std::string()) + name + "'";
    const Json& p = e["prefab"];
    if (!p.is_string()) {
      Fail(fs, where, "field 'prefab': expected a template path, got " + reflect::Describe(p));
      return nullptr;
    }
    std::string error;
    Prefab* prefab = AssetStore::Current().LoadPrefab(p.get<std::string>(), error);
    if (!prefab) {
      Fail(fs, where, "field 'prefab': " + error);
      return nullptr;
    }
    const std::string key = prefab->AssetPath();
    // templates_ holds just the templates now being built, so this finds loops: when A holds B and
    // B holds A, the list is A, B when A comes up again. Using one template twice side by side is
    // fine, since it is taken off the list after each build.
    if (std::find(templates_.begin(), templates_.end(), key) != templates_.end()) {
      Fail(fs, where, "field 'prefab': the template '" + key + "' contains itself");
      return nullptr;
    }
    // With 16 templates open, the next one inside them is refused. A scene file does not count,
    // while a template built by BuildPrefab is the first on the list.
    if (static_cast<int>(templates_.size()) >= kMaxTemplateDepth) {
      Fail(fs, where, "field 'prefab': templates are nested more than " + std::to_string(kMaxTemplateDepth) + " deep");
      return nullptr;
    }
    (void)under;
    // The template's root counts one level deeper than the entry placing it: an instance at depth
    // 3 has its root at 4 and the root's children at 5.
    GameObject* go = BuildTemplate(*prefab, parent, scene, depth + 1);
    if (!go) Fail(fs, where, "field 'prefab': the template '" + key + "' could not be built (see its errors)");
    return go;
  }

  // Shared by plain entries, instances and overrides. These values are set at once, not queued, so
  // they are in place before any fields of the same file are read. A key that is absent leaves the
  // current value, which for an instance is the template's.
  void ApplyObjectSettings(const Json& e, FileScope& fs, GameObject& go, const std::string& where) {
    if (auto t = e.find("tag"); t != e.end()) {
      if (t->is_string())
        go.SetTag(t->get<std::string>());
      else
        Fail(fs, where, "field 'tag': expected a string, got " + reflect::Describe(*t));
    }
    if (auto l = e.find("layer"); l != e.end()) {
      if (l->is_number_integer() && l->get<int64_t>() >= 0 && l->get<int64_t>() <= 31)
        go.SetLayer(static_cast<int>(l->get<int64_t>()));
      else
        Fail(fs, where, "field 'layer': expected a layer number 0 to 31, got " + reflect::Describe(*l));
    }
    if (auto a = e.find("active"); a != e.end()) {
      if (a->is_boolean())
        go.SetActive(a->get<bool>());
      else
        Fail(fs, where, "field 'active': expected true or false, got " + reflect::Describe(*a));
    }
  }

  void BuildTransform(const Json& t, FileScope& fs, GameObject& go, const std::string& where,
                      std::vector<PendingFields>& pending) {
    if (!t.is_object()) {
      Fail(fs, where, "field 'transform': expected an object, got " + reflect::Describe(t));
      return;
    }
    // A copy, because "type" picks the transform's class and has to be removed before the rest is
    // read as fields.
    Json fields = t;
    const TypeInfo* type = Registry::Instance().OfObject(go.GetTransform());
    if (auto ty = t.find("type"); ty != t.end()) {
      fields.erase("type");
      std::string error;
      const TypeInfo* wanted =
          ty->is_string() ? Registry::Instance().Find(ty->get<std::string>(), TypeKind::Component, error) : nullptr;
      if (!ty->is_string()) error = "expected a type name, got " + reflect::Describe(*ty);
      if (wanted && !wanted->IsTransform()) error = wanted->Name() + " is not a transform type";
      // Relies on Find setting error whenever it returns null; past this point wanted is used
      // without another test.
      if (!error.empty()) {
        Fail(fs, where, "transform, field 'type': " + error);
        return;
      }
      // Puts the wanted transform type on the object before the components are built. If that
      // fails, the fields are still queued against the old type, so mistakes in them are reported
      // too.
      if (wanted->AddTo(go))
        type = wanted;
      else
        Fail(fs, where, "transform, field 'type': " + wanted->Name() + " cannot be created");
    }
    if (!type) {
      Fail(fs, where, "the transform type is not registered");
      return;
    }
    // The transform is fetched again here, after a possible change of type, so the Ref points at
    // the one the object has now.
    pending.push_back({&fs, Ref<Object>(&go.GetTransform()), type, std::move(fields), where + ", transform"});
  }

  // Creates the component now and queues its fields for later. The index appears in messages until
  // the type name is known. A failure skips this component alone, though the error still makes the
  // whole load fail.
  void BuildComponent(const Json& c, FileScope& fs, GameObject& go, const std::string& where, size_t index,
                      std::vector<PendingFields>& pending) {
    const std::string at = where + ", component " + std::to_string(index);
    if (!c.is_object()) {
      Fail(fs, at, "expected an object {\"type\": name, \"fields\": {...}}, got " + reflect::Describe(c));
      return;
    }
    auto ty = c.find("type");
    if (ty == c.end() || !ty->is_string()) {
      Fail(fs, at, "field 'type': expected a component type name");
      return;
    }
    const std::string typeName = ty->get<std::string>();
    const std::string here = where + ", component '" + typeName + "'";
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" && it.key() != "fields")
        Fail(fs, here, "unknown key '" + it.key() + "' (a component has \"type\", \"id\", \"enabled\" and \"fields\")");
    std::string error;
    const TypeInfo* type = Registry::Instance().Find(typeName, TypeKind::Component, error);
    if (!type) {
      Fail(fs, here, error);
      return;
    }
    if (type->GetKind() != reflect::TypeKind::Component) {
      Fail(fs, here, type->Name() + " is not a component type");
      return;
    }
    if (type->IsTransform()) {
      Fail(fs, here, "a transform is described by the object's \"transform\"");
      return;
    }
    if (!type->CanCreate()) {
      Fail(fs, here, type->Name() + " is abstract and cannot be created");
      return;
    }
    Component* comp = nullptr;
    // Creation can run a component's own code, so both a failed call and a null result are treated
    // as an ordinary content error.
    if (!SafeCall("component creation", [&] { comp = type->AddTo(go); }) || !comp) {
      Fail(fs, here, "the component could not be created");
      return;
    }
    if (auto id = c.find("id"); id != c.end()) Register(fs, here, *id, comp);
    // Set before the component's fields are read, since those wait for Apply.
    if (auto en = c.find("enabled"); en != c.end()) {
      if (en->is_boolean())
        comp->SetEnabled(en->get<bool>());
      else
        Fail(fs, here, "field 'enabled': expected true or false, got " + reflect::Describe(*en));
    }
    if (auto f = c.find("fields"); f != c.end()) pending.push_back({&fs, Ref<Object>(comp), type, *f, here});
  }

  // Changes objects inside a built template instance. Names, tags, layers and active flags change
  // at once, fields and transform values are queued. A bad entry is skipped and the rest are still
  // handled.
  void ApplyOverrides(const Json& ov, FileScope& fs, GameObject& root, const std::string& where,
                      std::vector<PendingFields>& pending) {
    if (!ov.is_array()) {
      Fail(fs, where, "field 'overrides': expected a list, got " + reflect::Describe(ov));
      return;
    }
    for (size_t i = 0; i < ov.size(); ++i) {
      const Json& o = ov[i];
      const std::string at = where + ", override " + std::to_string(i);
      if (!o.is_object()) {
        Fail(fs, at, "expected an object {\"path\": ..., \"component\": ..., \"fields\": {...}}");
        continue;
      }
      for (auto it = o.begin(); it != o.end(); ++it) {
        static const std::set<std::string, std::less<>> keys = {"path", "component", "fields", "name",
                                                                "tag",  "layer",     "active", "transform"};
        if (!keys.count(it.key())) Fail(fs, at, "unknown key '" + it.key() + "'");
      }
      std::string path;
      if (auto p = o.find("path"); p != o.end()) {
        if (!p->is_string()) {
          Fail(fs, at, "field 'path': expected a string, got " + reflect::Describe(*p));
          continue;
        }
        path = p->get<std::string>();
      }
      // Paths are looked up one override at a time, so an earlier rename counts: if override 0
      // renames "Arm" to "Wing", override 1 has to say "Wing". An empty path means the root of the
      // instance.
      Transform* t = path.empty() ? &root.GetTransform() : root.GetTransform().Find(path);
      if (!t) {
        Fail(fs, at, "field 'path': the template has no object '" + path + "'");
        continue;
      }
      GameObject& target = t->GetGameObject();
      // Taken before a rename, so messages about this override show the name the content author
      // used to find the object.
      const std::string targetWhere = "object '" + target.Path() + "'";
      if (auto n = o.find("name"); n != o.end()) {
        if (n->is_string())
          target.SetName(n->get<std::string>());
        else
          Fail(fs, targetWhere, "field 'name': expected a string, got " + reflect::Describe(*n));
      }
      ApplyObjectSettings(o, fs, target, targetWhere);
      if (auto tr = o.find("transform"); tr != o.end()) BuildTransform(*tr, fs, target, targetWhere, pending);
      auto f = o.find("fields");
      auto c = o.find("component");
      if (c == o.end()) {
        if (f != o.end()) Fail(fs, at, "field 'fields': an override of fields names its \"component\"");
        // An override without "component" is valid for name, tag, layer, active and transform
        // alone.
        continue;
      }
      std::string error;
      const TypeInfo* type =
          c->is_string() ? Registry::Instance().Find(c->get<std::string>(), TypeKind::Component, error) : nullptr;
      if (!c->is_string()) error = "expected a component type name, got " + reflect::Describe(*c);
      if (!type) {
        Fail(fs, at, "field 'component': " + error);
        continue;
      }
      // The named type may be a base type. The fields are then read with the component's actual
      // type, so an override that names the base can still set fields of the derived one.
      Component* comp = FindComponent(target, *type);
      if (!comp) {
        Fail(fs, at, "field 'component': '" + target.Path() + "' has no " + type->Name() + " component");
        continue;
      }
      if (f != o.end())
        pending.push_back({&fs, Ref<Object>(comp), Registry::Instance().OfObject(*comp), *f,
                           targetWhere + ", component '" + type->Name() + "'"});
    }
  }

  std::vector<std::string>& errors_;
  Engine& engine_;
  std::vector<std::string> templates_;
};

}  // namespace

// Objects built before an error stay in the scene when this returns false; removing them is up to
// the caller. The list may already hold messages, since success is judged by growth and not by
// emptiness.
bool LoadSceneText(std::string_view text, const std::string& file, Scene& scene, std::vector<std::string>& errors) {
  const size_t before = errors.size();
  Json doc;
  std::string parseError;
  if (!reflect::ParseJson(text, doc, parseError)) {
    errors.push_back(file + ": " + parseError);
    return false;
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    errors.push_back(file + ": a scene file holds {\"objects\": [...]}");
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "objects") errors.push_back(file + ": unknown key '" + it.key() + "'");
  Builder b(errors);
  FileScope scope{file, {}};
  std::vector<PendingFields> pending;
  for (const Json& e : doc["objects"]) b.BuildEntry(e, scope, nullptr, &scene, pending, 0);
  // A single call after the last top-level entry, so that references between different root
  // objects resolve in either direction.
  b.Apply(pending);
  return errors.size() == before;
}

bool LoadSceneFile(const std::filesystem::path& file, Scene& scene, std::vector<std::string>& errors) {
  std::string text, error;
  if (!ReadTextFile(file, text, error)) {
    errors.push_back(error);
    return false;
  }
  return LoadSceneText(text, file.string(), scene, errors);
}

// Starts a fresh Builder, so depth and the list of open templates begin at zero. Returns null with
// the reasons added to errors, and nothing of the template is left.
GameObject* BuildPrefab(const Prefab& prefab, Transform* parent, std::vector<std::string>& errors) {
  Builder b(errors);
  return b.BuildTemplate(prefab, parent, parent ? parent->GetGameObject().GetScene() : nullptr, 0);
}

// The store and the hooks are set up before the provider can run. The provider keeps a plain
// pointer to the engine, so it must not be called after the engine is gone.
void InstallContentLoader(Engine& engine) {
  InstallAssetHooks();
  engine.GetOrAddSubsystem<AssetStore>();
  Engine* e = &engine;
  engine.Scenes().SetContentProvider([e](Scene& scene, std::string& error) {
    // The root is asked for at each load, so a later change of root takes effect. A scene named
    // "Game" is read from scenes/Game.json; without that file the registered builder makes the
    // scene.
    const auto file = Assets::Root() / "scenes" / (scene.Name() + ".json");
    if (!AssetFile::Exists(file)) return e->Scenes().RunBuilder(scene, error);
    if (e->Scenes().HasBuilder(scene.Name()))
      Log::Errorf("scene '{}' has both {} and a builder; the file is used", scene.Name(), file.string());
    std::vector<std::string> errors;
    if (LoadSceneFile(file, scene, errors)) return true;
    // The provider's interface has one error string, so the messages are joined, each on its own
    // indented line.
    error.clear();
    for (const auto& m : errors) error += "\n  " + m;
    return false;
  });
}

namespace {
// The .json files below dir, sorted. A .json entry that is not a file, or a folder that cannot be
// walked, is an error: content the game would look for there would be missing.
std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& dir, std::vector<std::string>& errors) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  // A missing folder gives an empty list and no error; a caller that needs the folder has to check
  // for it.
  if (!std::filesystem::is_directory(dir, ec)) return out;
  auto it = std::filesystem::recursive_directory_iterator(dir, ec);
  for (; !ec && it != std::filesystem::end(it); it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    // Separate from ec, which controls the loop: trouble with one entry is reported without ending
    // the walk.
    std::error_code fileEc;
    if (it->is_regular_file(fileEc))
      out.push_back(it->path());
    else
      errors.push_back(it->path().string() + ": is not a regular file");
  }
  if (ec) errors.push_back(dir.string() + ": cannot be read (" + ec.message() + ")");
  // Directory order differs between systems; sorting keeps the order of checks and messages
  // stable.
  std::sort(out.begin(), out.end());
  return out;
}

// Breaks a message of several lines into one entry per line and drops empty ones: "a\n\nb" gives a
// and b. The test uses <= so that a text ending in a newline does one last pass, where substr at
// the very end yields an empty string.
void Split(const std::string& text, std::vector<std::string>& out) {
  size_t start = 0;
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty()) out.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}
}  // namespace

// Returns the problems found, empty when there are none, beginning with those of the type
// registry. Content is checked by really loading and building it in the current engine, with the
// asset root pointed at the folder for the duration and put back at the end.
std::vector<std::string> ValidateAssets(const std::filesystem::path& root) {
  std::vector<std::string> errors = Registry::Instance().Problems();
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    errors.push_back(root.string() + ": the content folder does not exist");
    return errors;
  }
  // Only this folder is required. Missing prefabs or scenes folders simply give no files below.
  if (!std::filesystem::is_directory(root / "resources", ec))
    errors.push_back((root / "resources").string() + ": the resources folder is missing");
  Engine& engine = Engine::Current();
  InstallAssetHooks();
  const std::filesystem::path previous = Assets::Root();
  Assets::SetRoot(root);
  AssetStore& store = engine.GetOrAddSubsystem<AssetStore>();
  for (const auto& f : JsonFilesUnder(root / "resources", errors)) {
    // resources/Debug/DebugInterstitial.json becomes "Debug/DebugInterstitial", the form
    // LoadResource takes. Template paths further down are relative to the root instead and keep
    // their folder, as in "prefabs/Ball".
    std::string name = f.lexically_relative(root / "resources").replace_extension().generic_string();
    std::string error;
    // Plain data read by name elsewhere only has to be well-formed.
    std::string text;
    Json doc;
    if (ReadTextFile(f, text, error) && reflect::ParseJson(text, doc, error) && AssetStore::IsUntypedData(doc, name))
      continue;
    // A file that could not be read or parsed also gets here. Its message is dropped because the
    // load below meets the same problem and reports it, which avoids listing it twice.
    error.clear();
    // A record named by type (a transition, a shake) is a shared record, not an engine object.
    const reflect::TypeInfo* record = nullptr;
    if (doc.is_object() && doc.contains("type") && doc["type"].is_string())
      record = Registry::Instance().Find(doc["type"].get<std::string>(), reflect::TypeKind::Record, error);
    // Not finding a record type is normal for an ordinary asset, so that message must not leak
    // into the result of the load.
    error.clear();
    if (record ? !store.LoadRecord(name, *record, error) : !store.LoadResource(name, error)) Split(error, errors);
  }
  for (const auto& f : JsonFilesUnder(root / "prefabs", errors)) {
    std::string path = f.lexically_relative(root).replace_extension().generic_string();
    std::string error;
    Prefab* p = store.LoadPrefab(path, error);
    if (!p) {
      Split(error, errors);
      continue;
    }
    Engine::Batch batch(engine);
    // A failed build has already added its errors and left nothing behind, so only a finished
    // object needs destroying.
    if (GameObject* go = BuildPrefab(*p, nullptr, errors)) engine.DestroyImmediate(go);
  }
  for (const auto& f : JsonFilesUnder(root / "scenes", errors)) {
    // The prefix keeps the scratch scene's name apart from the plain name of the scene being
    // checked.
    Scene& scene = engine.Scenes().CreateScene("(checking) " + f.stem().string());
    Engine::Batch batch(engine);
    (void)LoadSceneFile(f, scene, errors);  // what is wrong with it is in errors
    // Runs whether or not the load succeeded, because a failed load leaves the objects it had
    // built.
    for (GameObject* go : scene.GetRootGameObjects()) engine.DestroyImmediate(go);
  }
  Assets::SetRoot(previous);
  return errors;
}

}  // namespace hr
