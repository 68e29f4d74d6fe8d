/*
 * Reads and writes fields and calls methods by name, with Json as the form of every value passed
 * in or out. The overloads taking an Object look up its dynamic type in the Registry, convert the
 * pointer to that type and hand both to the TypeInfo overloads, which do the work. Those need obj
 * to point at exactly the type given, because the accessors cast it back from void*. An unknown
 * name throws when getting or invoking, while SetField reports it through its result.
 */
#include "engine/reflect/Reflect.h"

#include "engine/reflect/Json.h"

namespace hr::reflect {

std::string NormalizeTypeName(std::string_view cppName) {
  std::string s;
  for (char c : cppName)
    if (c != ' ') s += c;
  while (s.rfind("::", 0) == 0) s.erase(0, 2);
  // Only one leading hr:: is dropped: ::hr::reflect::Param becomes reflect.Param.
  if (s.rfind("hr::", 0) == 0) s.erase(0, 4);
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

Json GetField(const TypeInfo& type, const void* obj, std::string_view field) {
  const FieldInfo* f = type.FindField(field);
  if (!f) throw KeyNotFoundException("'" + std::string(field) + "' is not a field of " + type.Name());
  Json out;
  WriteContext w;
  f->write(obj, out, w);
  return out;
}

bool SetField(const TypeInfo& type, void* obj, std::string_view field, const Json& value, std::string* error) {
  const FieldInfo* f = type.FindField(field);
  if (!f) {
    if (error) *error = "'" + std::string(field) + "' is not a field of " + type.Name();
    return false;
  }
  ReadContext ctx;
  // Starts the error path with the field's name, so a message about a value nested deeper still
  // says which field it belongs to.
  ReadContext::Scope s(ctx, std::string(field));
  // stage decodes into a copy and returns the store as a function. An empty function means the
  // value did not fit, and obj is still as it was.
  auto commit = f->stage(obj, value, ctx);
  if (!commit) {
    if (error && ctx.HasErrors()) *error = ctx.Errors().front().field + ": " + ctx.Errors().front().message;
    return false;
  }
  commit();
  return true;
}

namespace {
const TypeInfo& TypeOf(const Object& obj) {
  const TypeInfo* t = Registry::Instance().OfObject(obj);
  if (!t)
    throw InvalidOperationException("the type " + NormalizeTypeName(Demangle(typeid(obj).name())) + " of '" +
                                    obj.Name() + "' is not registered");
  return *t;
}
}  // namespace

Json GetField(const Object& obj, std::string_view field) {
  const TypeInfo& t = TypeOf(obj);
  return GetField(t, t.FromObject(&obj), field);
}

bool SetField(Object& obj, std::string_view field, const Json& value, std::string* error) {
  const TypeInfo* t = Registry::Instance().OfObject(obj);
  if (!t) {
    if (error) *error = "the type of '" + obj.Name() + "' is not registered";
    return false;
  }
  return SetField(*t, t->FromObject(&obj), field, value, error);
}

Json Invoke(const TypeInfo& type, void* obj, std::string_view method, const std::vector<Json>& args) {
  const MethodInfo* m = type.FindMethod(method);
  if (!m) throw KeyNotFoundException("'" + std::string(method) + "' is not a method of " + type.Name());
  if (args.size() > m->params.size())
    throw ArgumentException(type.Name() + "." + m->name + " takes " + std::to_string(m->params.size()) +
                            " argument(s), " + std::to_string(args.size()) + " given");
  // With parameters a and b = 3, args [1] becomes [1, 3]; empty args throw, because a has no
  // default.
  std::vector<Json> full = args;
  for (size_t i = args.size(); i < m->params.size(); ++i) {
    if (!m->params[i].defaultValue.HasValue())
      throw ArgumentException(type.Name() + "." + m->name + ": argument '" + m->params[i].name + "' is missing");
    full.push_back(m->params[i].defaultValue.Get());
  }
  // Stays null when the method returns void.
  Json result;
  m->invoke(obj, full, result);
  return result;
}

Json Invoke(Object& obj, std::string_view method, const std::vector<Json>& args) {
  const TypeInfo& t = TypeOf(obj);
  return Invoke(t, t.FromObject(&obj), method, args);
}

Json Invoke(const TypeInfo& type, void* obj, std::string_view method) { return Invoke(type, obj, method, {}); }
Json Invoke(Object& obj, std::string_view method) { return Invoke(obj, method, {}); }

void SetMeta(JsonValue& meta, const std::string& key, const Json& value) { meta.Set()[key] = value; }

// The value holds only an id, which ReadContext::ResolveInstance looks up when it is read, so it
// does not keep the object alive.
Json ObjectArg(const Object* o) {
  if (!o) return Json();
  return Json{{"instanceID", static_cast<int64_t>(o->GetInstanceID())}};
}

}  // namespace hr::reflect
