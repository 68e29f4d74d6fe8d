// Typed errors for what a managed engine would throw. Thrown at few sites; caught, logged and survived
// at every callback, routine step, tween callback and event handler boundary (see SafeCall).
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hr {

class EngineException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* TypeName() const noexcept { return "EngineException"; }
};

#define HR_DECLARE_EXCEPTION(Name)                                   \
  class Name : public EngineException {                              \
   public:                                                           \
    using EngineException::EngineException;                          \
    const char* TypeName() const noexcept override { return #Name; } \
  };

HR_DECLARE_EXCEPTION(NullReferenceException)
HR_DECLARE_EXCEPTION(IndexOutOfRangeException)
HR_DECLARE_EXCEPTION(ArgumentException)
HR_DECLARE_EXCEPTION(InvalidOperationException)
HR_DECLARE_EXCEPTION(KeyNotFoundException)
HR_DECLARE_EXCEPTION(InvalidCastException)
HR_DECLARE_EXCEPTION(FormatException)
HR_DECLARE_EXCEPTION(IOException)
#undef HR_DECLARE_EXCEPTION

// The name of an exception's type for the log: the engine's own name, or the demangled C++ type.
std::string ExceptionTypeName(const std::exception& e);

// Logs the exception in flight as an error with its type; `where` names the boundary.
void LogCurrentException(std::string_view where) noexcept;

// Runs f, catching and logging anything it throws. Returns false when it threw.
template <class F>
bool SafeCall(std::string_view where, F&& f) noexcept {
  try {
    f();
    return true;
  } catch (...) {
    LogCurrentException(where);
    return false;
  }
}

}  // namespace hr
