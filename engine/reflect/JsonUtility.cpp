#include "engine/reflect/JsonUtility.h"

#include "engine/reflect/Json.h"

#include <algorithm>
#include <cctype>

namespace hr::JsonUtility {

std::string ToJson(const reflect::TypeInfo& type, const void* obj, bool prettyPrint) {
  Json out;
  reflect::WriteContext ctx;
  reflect::WriteFields(type, obj, out, ctx);
  return prettyPrint ? out.dump(4) : out.dump();
}

namespace {
// The document of a text to overwrite from; false with the reason when it is malformed or not an object.
bool ParseObject(std::string_view text, Json& doc, std::string* error) {
  std::string parseError;
  if (!reflect::ParseJson(text, doc, parseError)) {
    if (error) *error = parseError;
    return false;
  }
  if (!doc.is_object()) {
    if (error) *error = "expected a JSON object, got " + reflect::Describe(doc);
    return false;
  }
  return true;
}

std::string FirstError(const reflect::ReadContext& ctx) {
  const auto& e = ctx.Errors().front();
  return "field '" + e.field + "': " + e.message;
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}
}  // namespace

bool FromJsonOverwrite(std::string_view text, const reflect::TypeInfo& type, void* obj, std::string* error) {
  if (IsBlank(text)) return true;
  Json doc;
  if (!ParseObject(text, doc, error)) return false;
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
    if (error) *error = FirstError(ctx);
    return false;
  }
  for (auto& c : commits) c();
  return true;
}

bool FromJsonOverwriteEach(std::string_view text, const reflect::TypeInfo& type, void* obj,
                           std::vector<std::string>& memberErrors, std::string* error) {
  if (IsBlank(text)) return true;
  Json doc;
  if (!ParseObject(text, doc, error)) return false;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const reflect::FieldInfo* f = type.FindField(it.key());
    if (!f) continue;
    // Each member on its own: a member that does not read is left whole, the others still land.
    reflect::ReadContext ctx;
    reflect::ReadContext::Scope s(ctx, it.key());
    auto commit = f->stage(obj, it.value(), ctx);
    if (ctx.HasErrors())
      memberErrors.push_back(FirstError(ctx));
    else if (commit)
      commit();
  }
  return true;
}

}  // namespace hr::JsonUtility
