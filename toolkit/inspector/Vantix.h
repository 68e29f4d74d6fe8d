// The inspector's registry: the live components that have members marked with Vantix::Command,
// each with its marked fields and methods. A member is marked at its type's registration, next to
// the class:
//
//   HR_REFLECT(UAHand) {
//     HR_FIELD(size).Attribute(Vantix::Command(0.0f, 20.0f));  // a slider from 0 to 20
//     HR_METHOD(Change).Attribute(Vantix::Command("Change the aspect of the hand."));
//   }
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Types.h"

namespace CorvaneTools::Vantix {

class Vantix {
 public:
  // How a marked member is shown: a description (methods), a step (a counter) or a range (a slider).
  struct Command {
    std::string description;
    int32_t stepInt = 0;
    std::pair<int32_t, int32_t> rangeInt{0, 0};
    float stepFloat = 0;
    std::pair<float, float> rangeFloat{0, 0};

    explicit Command(std::string description);
    explicit Command(const char* description) : Command(std::string(description)) {}
    explicit Command(int32_t step);
    Command(int32_t min, int32_t max);
    explicit Command(float step);
    Command(float min, float max);
  };

  struct FieldReference {
    std::string field;
    Command attribute;
  };
  struct MethodReference {
    const hr::reflect::MethodInfo* info;
    Command attribute;
    // "Name(type name, ...)", for messages.
    std::string ToString() const;
  };
  struct Minion {
    hr::Ref<hr::Component> mono;
    std::vector<FieldReference> fields;
    std::vector<MethodReference> methods;
  };

  // The records of the last scan, in the order the components were given.
  static std::vector<Minion>& minions();

  // Rebuilds the records from the given components: for each, its marked methods, then its marked
  // fields (base types' members included). A component with no marked member gets no record.
  static void Scan(const std::vector<hr::Component*>& components);
  static void Field(hr::Component& mono, std::string name, Command attribute);
  static void Method(hr::Component& mono, const hr::reflect::MethodInfo& info, Command attribute);
  // The record of mono (found by identity), made and appended when it has none.
  static Minion& GetMinion(hr::Component& mono);
  // Every live script component of the loaded scenes (active and enabled).
  static std::vector<hr::Component*> LiveComponents();
};

}  // namespace CorvaneTools::Vantix
