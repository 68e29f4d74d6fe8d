// Animator parameters, transitions and cross-fades, the built-in controllers' procedural clips, and
// the animator's content fields.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/ranges.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

namespace hr {

namespace {
// One full turn in radians, so std::sin(time * kTwoPi * f) runs f cycles per second.
constexpr float kTwoPi = 2.0f * Mathf::PI;
// CurrentStateName() returns a reference, so its "no state" answer needs a string that outlives
// the call.
const std::string kNoState;

const char* TypeLabel(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float:
      return "Float";
    case AnimatorParameterType::Int:
      return "Int";
    case AnimatorParameterType::Bool:
      return "Bool";
    case AnimatorParameterType::Trigger:
      return "Trigger";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "?";
}
}  // namespace

// Blends each component separately and does not clamp t. Euler angles are mixed as plain numbers,
// not along the shortest arc: 350 to 10 at t = 0.5 gives 180, not 0.
AnimatorPose AnimatorPose::Lerp(const AnimatorPose& a, const AnimatorPose& b, float t) {
  return {a.position + (b.position - a.position) * t, a.euler + (b.euler - a.euler) * t,
          a.scale + (b.scale - a.scale) * t};
}

// ---------------------------------------------------------------------------------------------
// Controllers

const AnimatorParameter* AnimatorController::FindParameter(std::string_view n) const {
  // The first match wins. The pointer is into `parameters`, so it lasts only until that vector
  // changes; ConditionHolds and ConsumeTriggers subtract data() from it to get the index into
  // values_.
  for (const AnimatorParameter& p : parameters)
    if (p.name == n) return &p;
  return nullptr;
}

// The first match wins, so a later state of the same name cannot be reached by name. Problems()
// relies on this to spot duplicates.
int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

namespace {
// The character's clips.
AnimatorPose Idle(const ClipContext& ctx) {
  // Slow breathing: a small rise and a swell of the chest.
  const float b = std::sin(ctx.time * kTwoPi * 0.5f);
  // At half a cycle per second one breath takes 2 seconds, the length the Idle state has in
  // Character(), so its loops join without a jump.
  AnimatorPose p;
  p.position.y = 0.02f * b;
  p.scale = {1.0f + 0.01f * b, 1.0f + 0.02f * b, 1.0f + 0.01f * b};
  return p;
}
AnimatorPose Move(const ClipContext& ctx) {
  // HasParameter is asked first because GetFloat logs a warning for an unknown name, which would
  // repeat on each evaluation. With no animator or no such parameter the clip plays at full
  // stride.
  const float s = ctx.animator && ctx.animator->HasParameter("moveSpeed")
                      ? Mathf::Clamp01(ctx.animator->GetFloat("moveSpeed"))
                      : 1.0f;
  // A stride that quickens and deepens with speed, leaning into the walk.
  const float stride = std::sin(ctx.time * kTwoPi * (1.0f + 1.5f * s));
  AnimatorPose walk;
  // The absolute value lifts the body twice per stride cycle, once per step, while the roll in
  // euler.z keeps its sign and sways left and right.
  walk.position.y = 0.08f * std::abs(stride);
  walk.euler = {10.0f, 0.0f, 4.0f * stride};
  // The speed is also the blend weight: at 0 the pose is exactly Idle, at 0.5 halfway, at 1 the
  // full walk.
  return AnimatorPose::Lerp(Idle(ctx), walk, s);
}
AnimatorPose Shoot(const ClipContext& ctx) {
  // Half a sine wave: 0 at the start, 1 in the middle, back to 0 at the end, so the clip begins
  // and ends on the rest pose. With the 0.4 second Shoot state the peak comes at 0.2 seconds.
  const float k = std::sin(Mathf::Clamp01(ctx.normalizedTime) * Mathf::PI);
  AnimatorPose p;
  p.euler.x = -15.0f * k;  // lean back into the throw
  p.scale = {1.0f - 0.05f * k, 1.0f + 0.12f * k, 1.0f - 0.05f * k};
  return p;
}
AnimatorPose Jump(const ClipContext& ctx) {
  // Squash climbs from 0 to 1 over the first quarter and is back at 0 by the half; stretch starts
  // at the quarter and peaks at 0.625. So at n = 0.25 the height is 0.8 and the width 1.1, and at
  // n = 0.625 the height is 1.1 and the width 0.96.
  const float n = Mathf::Clamp01(ctx.normalizedTime);
  // Crouch, then stretch on the way up, then settle.
  const float squash = n < 0.25f ? n / 0.25f : std::max(0.0f, 1.0f - (n - 0.25f) / 0.25f);
  const float stretch = n < 0.25f ? 0.0f : std::sin(Mathf::Clamp01((n - 0.25f) / 0.75f) * Mathf::PI);
  AnimatorPose p;
  p.scale = {1.0f + 0.1f * squash - 0.04f * stretch, 1.0f - 0.2f * squash + 0.1f * stretch,
             1.0f + 0.1f * squash - 0.04f * stretch};
  return p;
}

// A function-local static is built on first use, so Register also works from another file's static
// initialiser, before main. The std::less<> comparator lets Find look up a string_view without
// making a string.
std::map<std::string, AnimatorClip, std::less<>>& Clips() {
  static std::map<std::string, AnimatorClip, std::less<>> clips = {
      {"Character.Idle", Idle}, {"Character.Move", Move}, {"Character.Shoot", Shoot}, {"Character.Jump", Jump}};
  return clips;
}
}  // namespace

namespace AnimatorClips {
// An existing clip of the same name is replaced. States that were already resolved keep the copy
// they took earlier.
void Register(std::string name, AnimatorClip clip) { Clips()[std::move(name)] = std::move(clip); }
// Returns a copy. An empty function, which tests false, means there is no such clip, and callers
// must test it before calling.
AnimatorClip Find(std::string_view name) {
  auto it = Clips().find(name);
  return it == Clips().end() ? AnimatorClip() : it->second;
}
// The names come out sorted, since the map is ordered by key.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& [n, c] : Clips()) names.push_back(n);
  return names;
}
}  // namespace AnimatorClips

void AnimatorController::ResolveClips() {
  // Only an empty `clip` is filled, so a second call on a shared controller changes nothing that
  // was resolved, and clips set in code win over names. An unknown name leaves `clip` empty, and
  // PoseOf then falls back to the state's fixed pose.
  for (AnimatorState& s : states)
    if (!s.clip && !s.clipName.empty()) s.clip = AnimatorClips::Find(s.clipName);
}

// Only reports. SetControllerName logs these lines and still uses the controller, so the playing
// code has to cope with each of these cases itself.
std::vector<std::string> AnimatorController::Problems() const {
  std::vector<std::string> out;
  if (states.empty()) out.push_back("states: a controller needs at least one state (the first is the entry)");
  // Each pair of equal names gives a line, so a name listed three times is reported three times.
  for (size_t i = 0; i < parameters.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (parameters[j].name == parameters[i].name)
        out.push_back(fmt::format("parameters[{}]: the parameter '{}' is listed twice", i, parameters[i].name));
  for (size_t i = 0; i < states.size(); ++i) {
    // FindState gives the first index of a name, so any other index is a repeat: for states A, B,
    // A the last one finds 0 instead of 2.
    if (FindState(states[i].name) != static_cast<int>(i))
      out.push_back(fmt::format("states[{}]: the state '{}' is listed twice", i, states[i].name));
    if (!states[i].clipName.empty() && !AnimatorClips::Find(states[i].clipName))
      out.push_back(fmt::format("states[{}] '{}': no clip '{}' (known: {})", i, states[i].name, states[i].clipName,
                                fmt::join(AnimatorClips::Names(), ", ")));
  }
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    // An empty `from` is valid and means any state, whereas `to` must name a state.
    if (!t.from.empty() && FindState(t.from) < 0)
      out.push_back(fmt::format("transitions[{}]: 'from' names no state: '{}'", i, t.from));
    if (FindState(t.to) < 0) out.push_back(fmt::format("transitions[{}]: 'to' names no state: '{}'", i, t.to));
    for (size_t c = 0; c < t.conditions.size(); ++c)
      if (!FindParameter(t.conditions[c].parameter))
        out.push_back(
            fmt::format("transitions[{}].conditions[{}]: no parameter '{}'", i, c, t.conditions[c].parameter));
  }
  return out;
}

// Each call builds a new controller, so changing one result does not affect animators that use
// another.
std::shared_ptr<AnimatorController> AnimatorController::Character() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Character";
  c->parameters = {{"moveSpeed", AnimatorParameterType::Float},
                   {"shoot", AnimatorParameterType::Trigger},
                   {"jump", AnimatorParameterType::Trigger}};
  // Clips are given as code as well as by name, so ResolveClips finds nothing to do here. The
  // first entry, Idle, is where an animator starts.
  c->states = {{"Idle", Idle, 2.0f, true, "Character.Idle", {}},
               {"Move", Move, 1.0f, true, "Character.Move", {}},
               {"Shoot", Shoot, 0.4f, false, "Character.Shoot", {}},
               {"Jump", Jump, 0.5f, false, "Character.Jump", {}}};
  using M = AnimatorCondition::Mode;
  // The order is the priority. If shoot and jump are both set, Shoot fires first and jump stays
  // set until the next evaluation, which then enters Jump. Both speed comparisons are strict, so a
  // moveSpeed of exactly 0.01 keeps the state it is in. The one-shots have no conditions and leave
  // on exit time alone.
  c->transitions = {
      {"", "Shoot", {{"shoot", M::If, 0}}, false, 0, 0.05f, true},
      {"", "Jump", {{"jump", M::If, 0}}, false, 0, 0.05f, true},
      {"Idle", "Move", {{"moveSpeed", M::Greater, 0.01f}}, false, 0, 0.15f, false},
      {"Move", "Idle", {{"moveSpeed", M::Less, 0.01f}}, false, 0, 0.25f, false},
      {"Shoot", "Idle", {}, true, 1.0f, 0.1f, false},
      {"Jump", "Idle", {}, true, 1.0f, 0.1f, false},
  };
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::ShowHide(std::string parameter, AnimatorPose hidden,
                                                                 AnimatorPose shown, float duration) {
  auto c = std::make_shared<AnimatorController>();
  c->name = "ShowHide";
  c->parameters = {{parameter, AnimatorParameterType::Bool}};
  // With no clip and no clip name, PoseOf returns each state's fixed pose. The parameter starts
  // out false and Hidden is listed first, so the animator begins hidden.
  c->states = {{"Hidden", {}, 1.0f, true, "", hidden}, {"Shown", {}, 1.0f, true, "", shown}};
  using M = AnimatorCondition::Mode;
  c->transitions = {{"Hidden", "Shown", {{parameter, M::If, 0}}, false, 0, duration, false},
                    {"Shown", "Hidden", {{parameter, M::IfNot, 0}}, false, 0, duration, false}};
  return c;
}

// ---------------------------------------------------------------------------------------------
// Animator

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  // The clips are resolved in the shared controller itself, so other animators using it see them
  // too.
  controller_ = std::move(controller);
  if (controller_) controller_->ResolveClips();
  values_.clear();
  // The clocks and fade start over, but the captured rest pose is kept. Capturing it again here
  // would take the pose left by the last clip as the new rest, and the offsets would pile up.
  state_ = previous_ = -1;
  stateTime_ = previousTime_ = fadeTime_ = fadeDuration_ = 0;
  if (!controller_) return;
  // values_ runs parallel to the controller's parameters, entry i holding the value of parameter
  // i. Adding, removing or reordering parameters after this point would break the index lookups.
  for (const AnimatorParameter& p : controller_->parameters)
    values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  if (!controller_->states.empty()) state_ = 0;
}

void Animator::SetControllerName(const std::string& name) {
  if (name.empty()) {
    SetController(nullptr);
    return;
  }
  const auto& hooks = reflect::GetAssetHooks();
  const reflect::TypeInfo* type = reflect::Registry::Instance().Of<AnimatorController>();
  // This text is reported when no load hook is installed or the type is not registered, as then
  // nothing else fills in the error.
  std::string error = "controllers cannot be loaded here";
  std::shared_ptr<void> record =
      hooks.loadRecord && type ? hooks.loadRecord("Animators/" + name, *type, error) : nullptr;
  if (!record) {
    Log::Errorf("Animator.controller: no controller \"{}\" for {}: {}", name, DebugPath(), error);
    SetController(nullptr);
    return;
  }
  // The aliasing constructor shares ownership with the record while pointing at it as a
  // controller. The cast is valid because the record was requested as an AnimatorController, and
  // the pointer returned is to that type.
  auto controller = std::shared_ptr<AnimatorController>(record, static_cast<AnimatorController*>(record.get()));
  // The name is not among the controller's reflected fields, so it comes from the file name.
  // ControllerName() then gives back the string that was passed in.
  controller->name = name;
  for (const std::string& p : controller->Problems())
    Log::Errorf("Animator.controller \"{}\" for {}: {}", name, DebugPath(), p);
  SetController(std::move(controller));
}

std::vector<std::string> Animator::CheckControllers(const std::filesystem::path& assetsRoot) {
  std::vector<std::string> out;
  const std::filesystem::path dir = assetsRoot / "resources" / "Animators";
  std::error_code ec;
  // A project without this folder simply has no controllers to check, so that is not a problem to
  // report.
  if (!std::filesystem::is_directory(dir, ec)) return out;
  const auto& hooks = reflect::GetAssetHooks();
  const reflect::TypeInfo* type = reflect::Registry::Instance().Of<AnimatorController>();
  if (!hooks.loadRecord || !type) return {"animator controllers cannot be checked without the asset store"};
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::string error;
    std::shared_ptr<void> record = hooks.loadRecord("Animators/" + file.stem().string(), *type, error);
    if (!record) {
      // The loader's message is passed on as worded, while Problems() knows nothing of files and
      // gets the path put in front below.
      out.push_back(error);
      continue;
    }
    for (const std::string& p : static_cast<const AnimatorController*>(record.get())->Problems())
      out.push_back(file.string() + ": " + p);
  }
  return out;
}

void Animator::SetTarget(Transform* target) {
  // The old target is left in whatever pose it last had. Dropping the rest pose makes the next
  // ApplyPose capture the new target's own.
  target_ = target;
  hasRest_ = false;
}

Transform& Animator::Target() const { return target_ ? *target_.Get() : GetTransform(); }

// The common gate of the typed getters and setters. A result of 0 or more is a valid index into
// values_, and -1 means a warning has been logged. `what` is the public method's name, used only
// in that warning. To probe for a parameter without logging, use HasParameter.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type, const char* what) const {
  if (!controller_) {
    Log::Warningf("Animator.{}: {} has no controller", what, DebugPath());
    return -1;
  }
  const auto& ps = controller_->parameters;
  for (size_t i = 0; i < ps.size(); ++i) {
    if (ps[i].name != name) continue;
    if (ps[i].type != type) {
      Log::Warningf("Animator.{}: parameter \"{}\" of {} is a {}, not a {}", what, name, DebugPath(),
                    TypeLabel(ps[i].type), TypeLabel(type));
      return -1;
    }
    return static_cast<int>(i);
  }
  Log::Warningf("Animator.{}: parameter \"{}\" does not exist on {}", what, name, DebugPath());
  return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
  // A NaN would fail Greater, Less and Equals alike and could flow through a clip into the
  // transform, so non-finite values become 0.
  if (const int i = ParameterIndex(name, AnimatorParameterType::Float, "SetFloat"); i >= 0)
    values_[static_cast<size_t>(i)].f = std::isfinite(value) ? value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (const int i = ParameterIndex(name, AnimatorParameterType::Int, "SetInteger"); i >= 0)
    values_[static_cast<size_t>(i)].i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (const int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool"); i >= 0)
    values_[static_cast<size_t>(i)].b = value;
}
// The trigger stays set across frames until a transition that names it fires or ResetTrigger
// clears it. Setting it twice before then still counts once.
void Animator::SetTrigger(std::string_view name) {
  if (const int i = ParameterIndex(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
    values_[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (const int i = ParameterIndex(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
    values_[static_cast<size_t>(i)].b = false;
}
float Animator::GetFloat(std::string_view name) const {
  const int i = ParameterIndex(name, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
  const int i = ParameterIndex(name, AnimatorParameterType::Int, "GetInteger");
  return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}
bool Animator::GetBool(std::string_view name) const {
  const int i = ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}
bool Animator::GetTrigger(std::string_view name) const {
  const int i = ParameterIndex(name, AnimatorParameterType::Trigger, "GetTrigger");
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}
bool Animator::HasParameter(std::string_view name) const { return controller_ && controller_->FindParameter(name); }

const std::string& Animator::CurrentStateName() const {
  if (!controller_ || state_ < 0) return kNoState;
  return controller_->states[static_cast<size_t>(state_)].name;
}

float Animator::CurrentStateNormalizedTime() const {
  if (!controller_ || state_ < 0) return 0;
  const float len = controller_->states[static_cast<size_t>(state_)].length;
  // For a looping state this keeps growing: 2.5 means halfway through the third play. A state
  // without a positive length counts as finished, so an exit time of 1 or less is met at once.
  return len > 0 ? stateTime_ / len : 1.0f;
}

bool Animator::Play(std::string_view state) {
  const int s = controller_ ? controller_->FindState(state) : -1;
  if (s < 0) {
    Log::Warningf("Animator.Play: state \"{}\" does not exist on {}", state, DebugPath());
    return false;
  }
  // A fade of 0 switches without blending. Playing the current state again restarts it from 0, and
  // pending triggers are left set.
  Enter(s, 0);
  return true;
}

// Brings every parameter type to a float so that ConditionHolds needs one set of comparisons. Ints
// above 2^24 lose precision on the way: 16777217 compares equal to 16777216. The index must be
// valid for both vectors.
float Animator::NumericValue(int index) const {
  const auto& p = controller_->parameters[static_cast<size_t>(index)];
  const Value& v = values_[static_cast<size_t>(index)];
  switch (p.type) {
    case AnimatorParameterType::Float:
      return v.f;
    case AnimatorParameterType::Int:
      return static_cast<float>(v.i);
    default:
      return v.b ? 1.0f : 0.0f;
  }
}

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
  const AnimatorParameter* p = controller_->FindParameter(c.parameter);
  // A condition on an unknown parameter never holds, not even IfNot, so its transition cannot
  // fire.
  if (!p) return false;
  const int index = static_cast<int>(p - controller_->parameters.data());
  const float v = NumericValue(index);
  using M = AnimatorCondition::Mode;
  switch (c.mode) {
    case M::If:
      return v != 0.0f;
    case M::IfNot:
      return v == 0.0f;
    case M::Greater:
      return v > c.threshold;
    case M::Less:
      return v < c.threshold;
    case M::Equals:
      return v == c.threshold;
    case M::NotEqual:
      return v != c.threshold;
  }
  return false;
}

// Clears the triggers named by the transition that fired and leaves others pending. Without this
// the any-state Shoot transition, which may re-enter its own state, would restart the clip on each
// evaluation.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    const AnimatorParameter* p = controller_->FindParameter(c.parameter);
    if (p && p->type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(p - controller_->parameters.data())].b = false;
  }
}

// Any-state transitions first, then the current state's, in the order written; the first that
// holds fires and uses up its triggers.
void Animator::CheckTransitions() {
  const auto& ts = controller_->transitions;
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : ts) {
      const bool any = t.from.empty();
      // Pass 0 keeps only any-state transitions and pass 1 only those with a named source, so an
      // any-state transition wins even when it is listed last.
      if (any != (pass == 0)) continue;
      if (!any && t.from != CurrentStateName()) continue;
      const int to = controller_->FindState(t.to);
      // An unknown target is skipped rather than entered. The self check stops an any-state
      // transition whose condition stays true from restarting its state over and over.
      if (to < 0 || (to == state_ && !t.canTransitionToSelf)) continue;
      // Compares the current state's time as the previous evaluation left it. For loops that time
      // passes 1 and goes on rising, so an exit time of 1 holds from the end of the first play
      // onwards.
      if (t.hasExitTime && CurrentStateNormalizedTime() < t.exitTime) continue;
      // all_of is true for an empty list, so a transition without conditions depends only on its
      // exit time.
      if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) { return ConditionHolds(c); }))
        continue;
      ConsumeTriggers(t);
      Enter(to, t.duration);
      // At most one transition fires per evaluation, so a chain of states takes one evaluation per
      // step.
      return;
    }
  }
}

// The state being left keeps its own clock, so it goes on moving while it fades out. Re-entering
// the same state therefore blends the old play into the new one. With no previous state there is
// nothing to blend from, and the fade is 0.
void Animator::Enter(int state, float fade) {
  previous_ = state_;
  previousTime_ = stateTime_;
  state_ = state;
  stateTime_ = 0;
  fadeTime_ = 0;
  fadeDuration_ = previous_ >= 0 ? std::max(0.0f, fade) : 0.0f;
}

AnimatorPose Animator::PoseOf(int state, float time) const {
  const AnimatorState& s = controller_->states[static_cast<size_t>(state)];
  if (!s.clip) return s.pose;
  ClipContext ctx;
  ctx.animator = this;
  // Keeps the divisions below away from a zero or negative length.
  const float len = s.length > 0 ? s.length : 1.0f;
  // Loops receive the running time and wrap only normalizedTime: length 2 at 5 seconds gives 0.5.
  // One-shots stop at their end: length 0.4 at 0.6 seconds gives time 0.4 and normalizedTime 1, so
  // the last pose is held.
  ctx.time = s.loop ? time : std::min(time, len);
  ctx.normalizedTime = s.loop ? std::fmod(time, len) / len : std::min(time / len, 1.0f);
  return s.clip(ctx);
}

void Animator::ApplyPose(const AnimatorPose& pose) {
  Transform& t = Target();
  // The rest pose is captured once, just before the first write. Each later pose is an offset from
  // it rather than from the current transform, so offsets do not accumulate, and position,
  // rotation or scale set by other code is overwritten at the next evaluation.
  if (!hasRest_) {
    restPosition_ = t.LocalPosition();
    restRotation_ = t.LocalRotation();
    restScale_ = t.LocalScale();
    hasRest_ = true;
  }
  t.SetLocalPosition(restPosition_ + pose.position);
  t.SetLocalRotation(restRotation_ * Quat::Euler(pose.euler));
  t.SetLocalScale(restScale_ * pose.scale);
}

void Animator::Evaluate(float dt) {
  if (!controller_ || state_ < 0) return;
  // Tested before ApplyPose asks for Target(), so nothing is posed once the chosen target is gone.
  if (target_.WasDestroyed()) return;
  // A negative or non-finite step becomes 0: the clocks stand still, but transitions are still
  // checked and the pose is still applied.
  dt = std::isfinite(dt) ? std::max(0.0f, dt) * speed : 0.0f;
  // Transitions decided on what was set before this frame, then every clock moves on.
  CheckTransitions();
  stateTime_ += dt;
  if (previous_ >= 0) previousTime_ += dt;
  fadeTime_ += dt;
  AnimatorPose pose = PoseOf(state_, stateTime_);
  // The weight is the share of the fade already run: 0.02 seconds into a 0.05 second fade gives
  // 0.4 of the new state. IsInTransition() is true only for a positive duration, which also guards
  // the division. previous_ stays set after the fade and is simply ignored.
  if (IsInTransition() && previous_ >= 0)
    pose = AnimatorPose::Lerp(PoseOf(previous_, previousTime_), pose, fadeTime_ / fadeDuration_);
  ApplyPose(pose);
}

void Animator::Update() { Evaluate(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

}  // namespace hr

HR_REFLECT(hr::AnimatorParameter) {
  HR_FIELD(name);
  HR_FIELD(type);
  HR_FIELD(defaultFloat);
  HR_FIELD(defaultInt);
  HR_FIELD(defaultBool);
}

HR_REFLECT(hr::AnimatorPose) {
  HR_FIELD(position);
  HR_FIELD(euler);
  HR_FIELD(scale);
}

HR_REFLECT(hr::AnimatorState) {
  HR_FIELD(name);
  // Content writes "clip" as a name, which goes to clipName; the `clip` member is a function and
  // is filled in later by ResolveClips.
  t.Field("clip", &hr::AnimatorState::clipName);
  HR_FIELD(pose);
  HR_FIELD(length);
  HR_FIELD(loop);
}

HR_REFLECT(hr::AnimatorCondition) {
  HR_FIELD(parameter);
  HR_FIELD(mode);
  HR_FIELD(threshold);
}

HR_REFLECT(hr::AnimatorTransition) {
  HR_FIELD(from);
  HR_FIELD(to);
  HR_FIELD(conditions);
  HR_FIELD(hasExitTime);
  HR_FIELD(exitTime);
  HR_FIELD(duration);
  HR_FIELD(canTransitionToSelf);
}

HR_REFLECT(hr::AnimatorController) {
  HR_FIELD(parameters);
  HR_FIELD(states);
  HR_FIELD(transitions);
}

// Runs during static initialisation. The strings are the spellings content files use, so renaming
// one breaks the files that contain it.
static const bool kParameterTypes = hr::reflect::RegisterEnum<hr::AnimatorParameterType>(
    "AnimatorParameterType", {{"Float", hr::AnimatorParameterType::Float},
                              {"Int", hr::AnimatorParameterType::Int},
                              {"Bool", hr::AnimatorParameterType::Bool},
                              {"Trigger", hr::AnimatorParameterType::Trigger}});
static const bool kConditionModes = hr::reflect::RegisterEnum<hr::AnimatorCondition::Mode>(
    "AnimatorCondition.Mode", {{"If", hr::AnimatorCondition::Mode::If},
                               {"IfNot", hr::AnimatorCondition::Mode::IfNot},
                               {"Greater", hr::AnimatorCondition::Mode::Greater},
                               {"Less", hr::AnimatorCondition::Mode::Less},
                               {"Equals", hr::AnimatorCondition::Mode::Equals},
                               {"NotEqual", hr::AnimatorCondition::Mode::NotEqual}});

HR_REFLECT(hr::Animator) {
  HR_BASE(hr::Behaviour);
  // Goes through the getter and setter instead of a plain field, so reading the name from content
  // loads the controller. The target and the playing state are not listed here.
  HR_PROPERTY(controller, ControllerName, SetControllerName);
  HR_FIELD(unscaledTime);
  HR_FIELD(speed);
}
