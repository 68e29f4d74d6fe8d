/*
 * Converts single values between JSON and C++: numbers, strings, colours, curves, enums, object
 * references, event calls and whole records. A reader that refuses its input reports through
 * ctx.Error and returns false, while ReadContext::Scope names the element being read. Readers of
 * composite values go through ReadFloatArray, ReadInteger and ReadObjectRef, so range checks and
 * messages stay the same everywhere. Most leave their output alone on failure; the two array
 * readers and ReadObjectRef do not. Records are looked up in the Registry by type and handed to
 * ReadFields, WriteFields or CopyFields.
 */
#include "engine/reflect/Codec.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"

namespace hr::reflect {

void WriteNull(Json& out) { out = nullptr; }
void WriteBool(bool v, Json& out) { out = v; }
void WriteInt(int64_t v, Json& out) { out = v; }
void WriteUInt(uint64_t v, Json& out) { out = v; }
void WriteFloat(float v, Json& out) { out = FloatToJson(v); }
void WriteDouble(double v, Json& out) { out = DoubleToJson(v); }
void WriteString(const std::string& v, Json& out) { out = v; }

void WriteFloats(const float* v, int n, Json& out) {
  out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(FloatToJson(v[i]));
}

void WriteInts(const int64_t* v, int n, Json& out) {
  out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(v[i]);
}

void WriteArray(Json& out) { out = Json::array(); }

// The reference points into the array's own storage, so fill the element before appending another:
// growth can move it.
Json& AppendNull(Json& array) {
  array.push_back(Json());
  return array.back();
}

// A null pointer becomes JSON null, which ReadObjectRef takes back as no object, without an error.
void WriteObjectRef(const Object* o, Json& out, WriteContext& ctx) {
  if (o)
    out = ctx.WriteRef(*o);
  else
    out = nullptr;
}

bool IsNull(const Json& in) { return in.is_null(); }

bool ReadBool(const Json& in, bool& out, ReadContext& ctx) {
  if (!in.is_boolean()) {
    ctx.Error(fmt::format("expected true or false, got {}", Describe(in)));
    return false;
  }
  out = in.get<bool>();
  return true;
}

bool ReadString(const Json& in, std::string& out, ReadContext& ctx) {
  if (!in.is_string()) {
    ctx.Error(fmt::format("expected a string, got {}", Describe(in)));
    return false;
  }
  out = in.get<std::string>();
  return true;
}

bool ExpectList(const Json& in, ReadContext& ctx) {
  if (in.is_array()) return true;
  ctx.Error(fmt::format("expected a list, got {}", Describe(in)));
  return false;
}

// This overload also fixes the length, for targets that hold exactly n elements.
bool ExpectList(const Json& in, size_t n, ReadContext& ctx) {
  if (in.is_array() && in.size() == n) return true;
  ctx.Error(fmt::format("expected a list of {} values, got {}", n, Describe(in)));
  return false;
}

// ListSize and ListElement check nothing themselves: call ExpectList first and keep i below the
// size. ArgAt is different and throws std::out_of_range on a bad index.
size_t ListSize(const Json& in) { return in.size(); }
const Json& ListElement(const Json& in, size_t i) { return in[i]; }
const Json& ArgAt(const std::vector<Json>& args, size_t i) { return args.at(i); }

// Used for messages: the registered name of a class or enum when there is one, else the demangled
// C++ name.
std::string TypeNameOf(std::type_index t) {
  if (const TypeInfo* ti = Registry::Instance().Find(t)) return ti->Name();
  if (const EnumInfo* e = Registry::Instance().FindEnum(t)) return e->name;
  return NormalizeTypeName(Demangle(t.name()));
}

// JSON has no literals for infinity and NaN, so they come as three exact words. These are taken
// before the range check and pass whatever lo and hi are. Any other string, "1.5" included, is
// refused as not a number.
bool ReadFloat(const Json& in, double lo, double hi, double& out, ReadContext& ctx) {
  if (in.is_string()) {
    const auto& s = in.get_ref<const std::string&>();
    if (s == "Infinity") {
      out = INFINITY;
      return true;
    }
    if (s == "-Infinity") {
      out = -INFINITY;
      return true;
    }
    if (s == "NaN") {
      out = NAN;
      return true;
    }
  }
  if (!in.is_number()) {
    ctx.Error("expected a number, got " + Describe(in));
    return false;
  }
  const double d = in.get<double>();
  // Both bounds are allowed. With float limits, 1e39 is refused here and never reaches the
  // caller's cast to float.
  if (d < lo || d > hi) {
    ctx.Error("the number " + in.dump() + " is out of range");
    return false;
  }
  out = d;
  return true;
}

// Fills only one of the two outputs: uout when isUnsigned is set, else out. The bounds are
// inclusive and must fit the chosen output, since the value is cast to it after the check.
bool ReadInteger(const Json& in, long double lo, long double hi, int64_t& out, uint64_t& uout, bool isUnsigned,
                 ReadContext& ctx) {
  if (!in.is_number()) {
    ctx.Error("expected a whole number, got " + Describe(in));
    return false;
  }
  long double v;
  if (in.is_number_unsigned())
    v = static_cast<long double>(in.get<uint64_t>());
  else if (in.is_number_integer())
    v = static_cast<long double>(in.get<int64_t>());
  else {
    // A number written with a fraction part still counts when it is whole: 3.0 reads as 3, 3.5 is
    // refused.
    const double d = in.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d) {
      ctx.Error("expected a whole number, got " + Describe(in));
      return false;
    }
    v = static_cast<long double>(d);
  }
  if (v < lo || v > hi) {
    ctx.Error("the number " + in.dump() + " is out of range (" + fmt::format("{:.0f}", static_cast<double>(lo)) +
              " to " + fmt::format("{:.0f}", static_cast<double>(hi)) + ")");
    return false;
  }
  // Integers are fetched again from the JSON, not cast from v: where long double is no wider than
  // double, 9007199254740993 would come back as 9007199254740992.
  if (isUnsigned)
    uout = in.is_number_unsigned() ? in.get<uint64_t>() : static_cast<uint64_t>(v);
  else
    out = in.is_number_integer() ? in.get<int64_t>() : static_cast<int64_t>(v);
  return true;
}

// Takes a list of exactly n numbers or an object keyed by names, which must hold n entries.
// Elements are written as they are read, and the loop goes on after a bad one so that one pass
// reports them all. On false, out may therefore be partly changed, and callers that must keep the
// old value read into a local array. Object keys outside names are ignored.
bool ReadFloatArray(const Json& in, float* out, int n, const char* const* names, const char* what, ReadContext& ctx) {
  // Keeps every finite number within what a float can hold before it is narrowed.
  const double lim = static_cast<double>(std::numeric_limits<float>::max());
  if (in.is_array()) {
    if (static_cast<int>(in.size()) != n) {
      ctx.Error(std::string("expected ") + what + " of " + std::to_string(n) + " numbers, got " + Describe(in));
      return false;
    }
    bool ok = true;
    for (int i = 0; i < n; ++i) {
      double d = 0;
      ReadContext::Scope s(ctx, names[i]);
      if (ReadFloat(in[static_cast<size_t>(i)], -lim, lim, d, ctx))
        out[i] = static_cast<float>(d);
      else
        ok = false;
    }
    return ok;
  }
  if (in.is_object()) {
    bool ok = true;
    for (int i = 0; i < n; ++i) {
      auto it = in.find(names[i]);
      if (it == in.end()) continue;  // a missing component keeps its value
      double d = 0;
      ReadContext::Scope s(ctx, names[i]);
      if (ReadFloat(*it, -lim, lim, d, ctx))
        out[i] = static_cast<float>(d);
      else
        ok = false;
    }
    return ok;
  }
  ctx.Error(std::string("expected ") + what + " of " + std::to_string(n) + " numbers, got " + Describe(in));
  return false;
}

// Like the float version, reports each bad element by index and may leave out partly written on
// false. There is no object form.
bool ReadIntArray(const Json& in, int* out, int n, const char* what, ReadContext& ctx) {
  if (!in.is_array() || static_cast<int>(in.size()) != n) {
    ctx.Error(std::string("expected ") + what + " of " + std::to_string(n) + " whole numbers, got " + Describe(in));
    return false;
  }
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    int64_t s = 0;
    uint64_t u = 0;
    ReadContext::Scope sc(ctx, "[" + std::to_string(i) + "]");
    if (ReadInteger(in[static_cast<size_t>(i)], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), s, u,
                    false, ctx))
      out[i] = static_cast<int>(s);
    else
      ok = false;
  }
  return ok;
}

bool ReadQuaternion(const Json& in, Quaternion& out, ReadContext& ctx) {
  static const char* const names[4] = {"x", "y", "z", "w"};
  // The length of the list picks the meaning: three numbers are Euler angles, four are quaternion
  // components. An object always means components, even with only x, y and z.
  if (in.is_array() && in.size() == 3) {
    float e[3];
    if (!ReadFloatArray(in, e, 3, names, "Euler angles", ctx)) return false;
    out = Quat::Euler(e[0], e[1], e[2]);
    return true;
  }
  // Starts from the current rotation, so an object such as {"y": 0} changes one component and
  // keeps the other three.
  float q[4] = {out.x, out.y, out.z, out.w};
  if (!in.is_array() && !in.is_object()) {
    ctx.Error("expected a rotation ([x, y, z, w], or Euler angles [x, y, z] in degrees), got " + Describe(in));
    return false;
  }
  if (in.is_array() && in.size() != 4) {
    ctx.Error("expected a rotation ([x, y, z, w], or Euler angles [x, y, z] in degrees), got " + Describe(in));
    return false;
  }
  if (!ReadFloatArray(in, q, 4, names, "a quaternion", ctx)) return false;
  // The constructor takes w first while the JSON order is x, y, z, w: [0, 0, 0, 1] becomes
  // Quaternion(1, 0, 0, 0), the identity.
  out = Quaternion(q[3], q[0], q[1], q[2]);
  return true;
}

bool ReadColor(const Json& in, Color& out, ReadContext& ctx) {
  if (in.is_string()) {
    if (auto c = Color::FromHex(in.get<std::string>())) {
      out = *c;
      return true;
    }
    ctx.Error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " + Describe(in));
    return false;
  }
  static const char* const names[4] = {"r", "g", "b", "a"};
  // The present colour is the starting point for the object form: {"a": 0.5} changes the alpha and
  // keeps red, green and blue.
  float c[4] = {out.r, out.g, out.b, out.a};
  if (in.is_array() && in.size() == 3) {
    // Three numbers mean an opaque colour, whatever alpha out had before.
    c[3] = 1;
    if (!ReadFloatArray(in, c, 3, names, "a colour", ctx)) return false;
  } else if (in.is_array() || in.is_object()) {
    if (!ReadFloatArray(in, c, 4, names, "a colour", ctx)) return false;
  } else {
    ctx.Error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " + Describe(in));
    return false;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

// Accepts a preset word, null for a default-constructed curve, a bare list of keys, or an object
// holding that list under "keys". out is replaced only when every key was read.
bool ReadCurve(const Json& in, AnimationCurve& out, ReadContext& ctx) {
  if (in.is_string()) {
    const auto& s = in.get_ref<const std::string&>();
    if (s == "linear") {
      out = AnimationCurve::Linear(0, 0, 1, 1);
      return true;
    }
    if (s == "easeInOut") {
      out = AnimationCurve::EaseInOut(0, 0, 1, 1);
      return true;
    }
    ctx.Error(
        "expected a curve (a list of keys [time, value, inTangent, outTangent], \"linear\" or \"easeInOut\"), got " +
        Describe(in));
    return false;
  }
  if (in.is_null()) {
    out = AnimationCurve();
    return true;
  }
  const Json* keys = &in;
  if (in.is_object() && in.contains("keys")) keys = &in["keys"];
  if (!keys->is_array()) {
    ctx.Error(
        "expected a curve (a list of keys [time, value, inTangent, outTangent], \"linear\" or \"easeInOut\"), got " +
        Describe(in));
    return false;
  }
  std::vector<Keyframe> ks;
  bool ok = true;
  static const char* const names[4] = {"time", "value", "inTangent", "outTangent"};
  for (size_t i = 0; i < keys->size(); ++i) {
    ReadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
    const Json& k = (*keys)[i];
    // Parts not given are zero: [0.5, 1] is a key at time 0.5 with value 1 and both tangents 0,
    // and an object may likewise leave parts out.
    float v[4] = {0, 0, 0, 0};
    if (k.is_array() && k.size() == 2) {
      // The read stands before "&& ok" so that it still runs, and reports, after an earlier key
      // has failed.
      ok = ReadFloatArray(k, v, 2, names, "a key", ctx) && ok;
    } else if (k.is_array() || k.is_object()) {
      ok = ReadFloatArray(k, v, 4, names, "a key", ctx) && ok;
    } else {
      ctx.Error("expected a key [time, value, inTangent, outTangent], got " + Describe(k));
      ok = false;
    }
    ks.emplace_back(v[0], v[1], v[2], v[3]);
  }
  // A bad key was added to ks as well, so the whole list is dropped here.
  if (!ok) return false;
  out = AnimationCurve(std::move(ks));
  return true;
}

// Writes all four numbers of each key, in the order ReadCurve expects. A curve read from a preset
// word is written as its keys, not as the word.
void WriteCurve(const AnimationCurve& c, Json& out) {
  out = Json::array();
  for (const Keyframe& k : c.Keys())
    out.push_back(
        Json::array({FloatToJson(k.time), FloatToJson(k.value), FloatToJson(k.inTangent), FloatToJson(k.outTangent)}));
}

// info may be null for an enum that is not registered: a name is then an error, and a number needs
// only to lie between lo and hi.
bool ReadEnum(const Json& in, const EnumInfo* info, long double lo, long double hi, int64_t& out, ReadContext& ctx) {
  auto names = [&] {
    std::string s;
    if (info)
      for (const auto& v : info->values) s += (s.empty() ? "" : ", ") + v.first;
    return s;
  };
  if (in.is_string()) {
    if (info)
      if (const auto* v = info->FindByName(in.get<std::string>())) {
        out = v->second;
        return true;
      }
    ctx.Error("unknown value " + in.dump() + (info ? " of " + info->name + " (one of " + names() + ")" : ""));
    return false;
  }
  int64_t s = 0;
  uint64_t u = 0;
  if (!ReadInteger(in, lo, hi, s, u, false, ctx)) return false;
  // A number must also be one of the listed values: with only 0 and 1 listed, 2 is refused even if
  // it is in range. An enum registered with no values skips this test.
  if (info && !info->values.empty() && !info->FindByValue(s)) {
    ctx.Error("the number " + in.dump() + " is not a value of " + info->name + " (one of " + names() + ")");
    return false;
  }
  out = s;
  return true;
}

// o is cleared first, so a failed read leaves null and not the old object. Failure is judged by
// the error text, not by the pointer: a null result without an error passes as no object.
bool ReadObjectRef(const Json& in, Object*& o, ReadContext& ctx) {
  o = nullptr;
  if (in.is_null()) return true;
  std::string error;
  o = ctx.Resolve(in, error);
  if (!error.empty()) {
    ctx.Error(error);
    return false;
  }
  return true;
}

// Only reports the mismatch; it changes nothing, so the caller still has to reject the reference.
// The object's actual class is named, through its C++ name if it is not registered.
void RefTypeError(const Object& o, std::type_index expected, ReadContext& ctx) {
  const TypeInfo* actual = Registry::Instance().OfObject(o);
  const std::string what = actual ? actual->Name() : NormalizeTypeName(Demangle(typeid(o).name()));
  ctx.Error("refers to '" + o.Name() + "', a " + what + ", which is not a " + TypeNameOf(expected));
}

// All or nothing: calls are gathered aside and replace out.calls only if each one passed. A bad
// entry is skipped and the rest are still checked, so one read reports the errors of the whole
// list.
bool ReadEventList(const Json& in, EventList& out, ReadContext& ctx) {
  if (!in.is_array()) {
    ctx.Error("expected a list of calls [{\"target\": ..., \"method\": name, \"argument\": value}], got " +
              Describe(in));
    return false;
  }
  std::vector<PersistentCall> calls;
  bool ok = true;
  for (size_t i = 0; i < in.size(); ++i) {
    ReadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
    const Json& c = in[i];
    if (!c.is_object() || !c.contains("method") || !c["method"].is_string()) {
      ctx.Error("expected a call {\"target\": ..., \"method\": name, \"argument\": value}, got " + Describe(c));
      ok = false;
      continue;
    }
    PersistentCall call;
    call.method = c["method"].get<std::string>();
    // A missing argument and an explicit null both count as no argument below.
    if (auto a = c.find("argument"); a != c.end()) call.argument = JsonValue(*a);
    Object* target = nullptr;
    {
      ReadContext::Scope t(ctx, "target");
      // A missing target reads as null, which is allowed. Such a call is kept with its method name
      // and argument unchecked, as there is no type to check them against.
      if (!ReadObjectRef(c.contains("target") ? c["target"] : Json(), target, ctx)) {
        ok = false;
        continue;
      }
    }
    if (target) {
      // Checked now, so a misspelt method is a content error rather than a silent no-op later.
      const TypeInfo* type = Registry::Instance().OfObject(*target);
      const MethodInfo* m = type ? type->FindMethod(call.method) : nullptr;
      // An object given where its component has the method: the first component that has it, as a
      // designer picks the object of a screen and then its Show.
      if (auto* go = dynamic_cast<GameObject*>(target); !m && go) {
        for (const auto& comp : go->Components()) {
          const TypeInfo* ct = Registry::Instance().OfObject(*comp);
          if (const MethodInfo* cm = ct ? ct->FindMethod(call.method) : nullptr) {
            // The call is bound to the component itself, so the stored target, and what
            // WriteEventList later writes, is the component and not the object named in the input.
            target = comp.get();
            type = ct;
            m = cm;
            break;
          }
        }
      }
      bool callOk = true;
      {
        ReadContext::Scope ms(ctx, "method");
        if (!m) {
          ctx.Error("'" + call.method + "' is not a method of " + (type ? type->Name() : std::string("that object")) +
                    (dynamic_cast<GameObject*>(target) ? " or of its components" : ""));
          callOk = false;
        } else {
          // A call carries at most one argument, so given is 0 or 1. A method with two parameters
          // and no defaults is refused either way (1 < 2), while one whose second parameter has a
          // default accepts a single argument.
          size_t required = 0;
          for (const auto& p : m->params)
            if (!p.defaultValue.HasValue()) ++required;
          const size_t given = call.argument.Get().is_null() ? 0 : 1;
          if (given > m->params.size() || given < required) {
            ctx.Error("'" + call.method + "' takes " + std::to_string(m->params.size()) + " argument(s), " +
                      std::to_string(given) + " given");
            callOk = false;
          }
        }
      }
      if (callOk && !call.argument.Get().is_null()) {
        ReadContext::Scope as(ctx, "argument");
        // params[0] exists here: a non-null argument made given 1, and the count check has refused
        // methods with no parameters.
        callOk = m->params[0].check(call.argument.Get(), ctx);
      }
      if (!callOk) {
        ok = false;
        continue;
      }
    }
    call.target = Ref<Object>(target);
    calls.push_back(std::move(call));
  }
  if (ok) out.calls = std::move(calls);
  return ok;
}

// Writes the form ReadEventList reads: an empty target as null, and "argument" only when there is
// one.
void WriteEventList(const EventList& e, Json& out, WriteContext& ctx) {
  out = Json::array();
  for (const PersistentCall& c : e.calls) {
    Json j = Json::object();
    j["target"] = c.target ? ctx.WriteRef(*c.target.Get()) : Json();
    j["method"] = c.method;
    if (!c.argument.Get().is_null()) j["argument"] = c.argument.Get();
    out.push_back(std::move(j));
  }
}

// obj must really be an object of type t, since nothing can check a void pointer. cppName serves
// only the error message.
bool ReadRecord(std::type_index t, const char* cppName, void* obj, const Json& in, ReadContext& ctx) {
  const TypeInfo* type = Registry::Instance().Find(t);
  if (!type) {
    ctx.Error("the record type " + NormalizeTypeName(Demangle(cppName)) + " is not registered");
    return false;
  }
  return ReadFields(*type, obj, in, ctx);
}

// An unregistered type is written as an empty object, with no error, unlike in ReadRecord.
void WriteRecord(std::type_index t, const void* obj, Json& out, WriteContext& ctx) {
  if (const TypeInfo* type = Registry::Instance().Find(t))
    WriteFields(*type, obj, out, ctx);
  else
    out = Json::object();
}

// dst and src must both be of type t. If t is not registered, dst stays as it was.
void CopyRecord(std::type_index t, void* dst, const void* src, CloneContext& ctx) {
  if (const TypeInfo* type = Registry::Instance().Find(t)) CopyFields(*type, dst, src, ctx);
}

}  // namespace hr::reflect
