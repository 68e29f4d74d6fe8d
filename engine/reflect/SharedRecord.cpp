/*
 * Turns Json into a shared record and back for fields that may hold any kind of a base type.
 * Reading picks the form by its keys, settles the concrete type, fills a new record and returns it
 * as a pointer to its base part, so the record held before is never modified. Writing tries the
 * asset name first and otherwise writes the fields, adding the type name where reading would need
 * it.
 */
#include "engine/reflect/SharedRecord.h"

#include "engine/reflect/Json.h"

namespace hr::reflect {

namespace {
// "Pop" when that short name finds the type among the kinds of base, else the full name.
std::string ContentName(const TypeInfo& type, const TypeInfo& base) {
  // The short name is looked up exactly as reading will do it. If two kinds of base share it, or
  // it is another kind's full name, the lookup does not give this type and the full name is
  // written.
  std::string error;
  return Registry::Instance().FindKindOf(type.ShortName(), base, error) == &type ? type.ShortName() : type.Name();
}

// The result shares ownership of the whole record but points at its base part, which may lie at
// another address. Without a path to base it is null and the record is released.
std::shared_ptr<void> AsBase(std::shared_ptr<void> record, const TypeInfo& type, const TypeInfo& base) {
  void* p = UpcastTo(type, record.get(), base);
  return p ? std::shared_ptr<void>(std::move(record), p) : nullptr;
}

bool OnlyKeys(const Json& in, std::initializer_list<const char*> keys, const char* form, ReadContext& ctx) {
  for (auto it = in.begin(); it != in.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) {
      ctx.Error("unknown key '" + it.key() + "' (" + form + ")");
      return false;
    }
  }
  return true;
}
}  // namespace

std::shared_ptr<void> ReadSharedRecord(const TypeInfo& base, const void* current, const TypeInfo* currentType,
                                       const Json& in, ReadContext& ctx) {
  if (!in.is_object()) {
    ctx.Error("expected a " + base.Name() + " ({...}, {\"type\": name, \"fields\": {...}} or {\"asset\": name}), got " +
              Describe(in));
    return nullptr;
  }
  if (in.contains("asset")) {
    if (!OnlyKeys(in, {"asset"}, "a named record is {\"asset\": name}", ctx)) return nullptr;
    if (!in["asset"].is_string()) {
      ctx.Error("expected the name of a record in resources/, got " + Describe(in["asset"]));
      return nullptr;
    }
    const auto& hooks = GetAssetHooks();
    if (!hooks.loadRecord) {
      ctx.Error("named records cannot be loaded here (no asset store)");
      return nullptr;
    }
    std::string error;
    // The record is passed on as it is, not copied, so all users of the name share it. The hook
    // must return a pointer to the base part, because the codec casts it straight to the field's
    // type.
    std::shared_ptr<void> named = hooks.loadRecord(in["asset"].get<std::string>(), base, error);
    if (!named) ctx.Error(error);
    return named;
  }
  const TypeInfo* type = nullptr;
  const Json* fields = &in;
  static const Json kNoFields = Json::object();
  if (in.contains("type")) {
    if (!OnlyKeys(in, {"type", "fields"}, "a record of a chosen type is {\"type\": name, \"fields\": {...}}", ctx))
      return nullptr;
    ReadContext::Scope s(ctx, "type");
    if (!in["type"].is_string()) {
      ctx.Error("expected a type name, got " + Describe(in["type"]));
      return nullptr;
    }
    std::string error;
    type = Registry::Instance().FindKindOf(in["type"].get<std::string>(), base, error);
    if (!type) {
      ctx.Error(error);
      return nullptr;
    }
    // {"type": "Pop"} alone is valid: a new Pop keeps its defaults, and a field already holding a
    // Pop keeps its values.
    fields = in.contains("fields") ? &in["fields"] : &kNoFields;
  } else {
    // The kind the field holds now, or the field's own type.
    type = currentType ? currentType : &base;
  }
  if (!type->CanMakeShared()) {
    ctx.Error(type->Name() + " cannot be made: write {\"type\": name, \"fields\": {...}} with one of its kinds");
    return nullptr;
  }
  std::shared_ptr<void> fresh = type->MakeShared();
  // Starting from the current values lets the text name only the fields it changes. When the kind
  // changes, the record starts from its defaults instead.
  if (current && type == currentType) {
    CloneContext clone;
    CopyFields(*type, fresh.get(), current, clone);
  }
  if (!ReadFields(*type, fresh.get(), *fields, ctx)) return nullptr;
  return AsBase(std::move(fresh), *type, base);
}

void WriteSharedRecord(const TypeInfo& base, const TypeInfo& type, const void* p, Json& out, WriteContext& ctx) {
  const auto& hooks = GetAssetHooks();
  if (hooks.recordName) {
    // The hook is given the base part, the same pointer loading hands out. An empty name means the
    // record is not a named one.
    const std::string name = hooks.recordName(base, UpcastTo(type, const_cast<void*>(p), base));
    if (!name.empty()) {
      out = Json{{"asset", name}};
      return;
    }
  }
  Json fields;
  WriteFields(type, p, fields, ctx);
  // The field's own, creatable type needs no name; a kind of it does.
  if (&type == &base && base.CanMakeShared())
    out = std::move(fields);
  else
    out = Json{{"type", ContentName(type, base)}, {"fields", std::move(fields)}};
}

}  // namespace hr::reflect
