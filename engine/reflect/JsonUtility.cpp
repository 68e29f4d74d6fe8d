#include "engine/reflect/JsonUtility.h"

#include <algorithm>
#include <cctype>

namespace hr::JsonUtility {

std::string ToJson(const reflect::TypeInfo& type, const void* obj, bool prettyPrint) {
  Json out;
  reflect::WriteContext ctx;
  reflect::WriteFields(type, obj, out, ctx);
  return prettyPrint ? out.dump(4) : out.dump();
}

bool FromJsonOverwrite(std::string_view text, const reflect::TypeInfo& type, void* obj, std::string* error) {
  if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) return true;
  Json doc;
  std::string parseError;
  if (!reflect::ParseJson(text, doc, parseError)) {
    if (error) *error = parseError;
    return false;
  }
  if (!doc.is_object()) {
    if (error) *error = "expected a JSON object, got " + reflect::Describe(doc);
    return false;
  }
  // Every member is read into a copy first; nothing is stored unless all of them fit.
  reflect::ReadContext ctx;
  std::vector<std::function<void()>> commits;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const reflect::FieldInfo* f = type.FindField(it.key());
    if (!f) continue;
    reflect::ReadContext::Scope s(ctx, it.key());
    if (auto c = f->stage(obj, it.value(), ctx)) commits.push_back(std::move(c));
  }
  if (ctx.HasErrors()) {
    if (error) {
      const auto& e = ctx.Errors().front();
      *error = "field '" + e.field + "': " + e.message;
    }
    return false;
  }
  for (auto& c : commits) c();
  return true;
}

}  // namespace hr::JsonUtility
