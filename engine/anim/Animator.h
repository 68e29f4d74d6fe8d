// The animator: named parameters (float, int, bool, trigger) driving a small state machine whose
// states are procedural clips posing a transform relative to its rest pose. Controllers are shared
// definitions, content like the rest: resources/Animators/<Name>.json lists the parameters, the
// states (each a built-in clip by name, or a fixed pose) and the transitions, and an Animator names
// its controller by <Name>. The clips are code (AnimatorClips): the character's "Character.Idle",
// "Character.Move" (its stride by the float "moveSpeed"), "Character.Shoot" and "Character.Jump".
// Depends on engine/core.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace hr {

class Animator;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// An offset from the rest pose: position added, Euler degrees applied after the rest rotation,
// scale multiplied.
struct AnimatorPose {
  Vector3 position{0};
  Vector3 euler{0};
  Vector3 scale{1};
  static AnimatorPose Lerp(const AnimatorPose& a, const AnimatorPose& b, float t);
};

// What a clip sees: seconds and normalised time in its state, and the animator's parameters.
struct ClipContext {
  float time = 0;
  float normalizedTime = 0;
  const Animator* animator = nullptr;
};
using AnimatorClip = std::function<AnimatorPose(const ClipContext&)>;

struct AnimatorState {
  std::string name;
  AnimatorClip clip;  // none: `pose`
  float length = 1;   // seconds of one play of the clip
  bool loop = true;
  // In content: the built-in clip by name (empty: the fixed pose), resolved when a controller is
  // given to an animator.
  std::string clipName;
  AnimatorPose pose;
};

// The procedural clips content names.
namespace AnimatorClips {
void Register(std::string name, AnimatorClip clip);
// None when there is no clip of that name.
AnimatorClip Find(std::string_view name);
std::vector<std::string> Names();
}  // namespace AnimatorClips

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  std::string parameter;
  Mode mode = Mode::If;  // If: bool true or trigger set; IfNot: bool false
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;                // normalised time of the source state after which it may fire
  float duration = 0.1f;             // cross-fade, seconds
  bool canTransitionToSelf = false;  // for any-state transitions
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;  // the first is the entry state
  std::vector<AnimatorTransition> transitions;

  const AnimatorParameter* FindParameter(std::string_view n) const;
  int FindState(std::string_view n) const;  // -1 when absent
  // Gives each state named by its clip the clip's code (once; the controller is shared).
  void ResolveClips();
  // One line per problem: no state, a state or parameter named twice, a clip that does not exist,
  // a transition or condition naming a state or parameter the controller lacks.
  std::vector<std::string> Problems() const;

  // Idle and Move (Move blends its stride by "moveSpeed" 0..1), one-shot Shoot and Jump on the
  // triggers "shoot" and "jump".
  static std::shared_ptr<AnimatorController> Character();
  // States "Hidden" and "Shown" switched by a bool parameter, cross-fading over `duration`.
  static std::shared_ptr<AnimatorController> ShowHide(std::string parameter = "show",
                                                      AnimatorPose hidden = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                                                      AnimatorPose shown = {}, float duration = 0.25f);
};

class Animator : public Behaviour {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<AnimatorController> controller) { SetController(std::move(controller)); }

  // Replaces the controller: parameters take their defaults, the entry state plays from 0.
  void SetController(std::shared_ptr<AnimatorController> controller);
  const std::shared_ptr<AnimatorController>& Controller() const { return controller_; }
  // The controller of resources/Animators/<name>.json, as content files give it ("Character",
  // "ShowHide"), or "" for none. A name without a readable file is logged and leaves no controller.
  void SetControllerName(const std::string& name);
  std::string ControllerName() const { return controller_ ? controller_->name : std::string(); }

  // The transform posed (this object's by default). Its pose when first animated is the rest pose.
  void SetTarget(Transform* target);
  Transform& Target() const;

  // Parameters by name. An unknown name or a wrong type is logged as a warning and ignored.
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  bool GetTrigger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // The state playing (the destination while cross-fading); "" without a controller.
  const std::string& CurrentStateName() const;
  float CurrentStateTime() const { return stateTime_; }
  float CurrentStateNormalizedTime() const;
  bool IsInTransition() const { return fadeDuration_ > 0 && fadeTime_ < fadeDuration_; }
  // Jumps to a state at once; false (logged) when it does not exist.
  bool Play(std::string_view state);

  // Runs on real time when set (menus keep animating at time scale 0).
  bool unscaledTime = false;
  float speed = 1;

  // Advances by dt seconds and poses the target (Update calls it with the frame's delta).
  void Evaluate(float dt);

  void Update() override;

  // The problems of every controller file under <assetsRoot>/resources/Animators, each line naming
  // its file (for the content check).
  static std::vector<std::string> CheckControllers(const std::filesystem::path& assetsRoot);

 private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  int ParameterIndex(std::string_view name, AnimatorParameterType type, const char* what) const;
  float NumericValue(int index) const;
  bool ConditionHolds(const AnimatorCondition& c) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void CheckTransitions();
  void Enter(int state, float fade);
  AnimatorPose PoseOf(int state, float time) const;
  void ApplyPose(const AnimatorPose& pose);

  std::shared_ptr<AnimatorController> controller_;
  std::vector<Value> values_;
  Ref<Transform> target_;
  bool hasRest_ = false;
  Vector3 restPosition_{0};
  Quaternion restRotation_{1, 0, 0, 0};
  Vector3 restScale_{1};
  int state_ = -1;
  float stateTime_ = 0;
  int previous_ = -1;
  float previousTime_ = 0;
  float fadeTime_ = 0;
  float fadeDuration_ = 0;
};

}  // namespace hr
