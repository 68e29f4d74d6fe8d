/*
 * Turns log calls into console lines and listener calls. Write is where they all meet: it prints
 * to a stderr logger built on first use, then hands text, stack trace and type to the registered
 * listeners. The listeners, the console switch and the nesting depth sit in one LogState shared by
 * the functions here. The exception helpers reduce a caught exception to a type name and message
 * and send that the same way.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cxxabi.h>

#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "engine/core/Exceptions.h"

namespace hr {

const char* ToString(LogType t) {
  switch (t) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  return "Log";
}

namespace {
struct LogState {
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;
  bool console = true;
  int depth = 0;
  std::shared_ptr<spdlog::logger> logger;
};

LogState& State() {
  static LogState s;
  return s;
}

spdlog::logger& Console() {
  auto& s = State();
  if (!s.logger) {
    s.logger = std::make_shared<spdlog::logger>("hooprun", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    s.logger->set_pattern("%^[%L]%$ %v");
    s.logger->set_level(spdlog::level::trace);
  }
  return *s.logger;
}
}  // namespace

namespace Log {

void Write(LogType type, std::string_view text, std::string_view stackTrace) {
  auto& s = State();
  // The console comes before the depth check, so a message written by a listener still shows
  // there.
  if (s.console) {
    switch (type) {
      case LogType::Log:
        Console().info("{}", text);
        break;
      case LogType::Warning:
        Console().warn("{}", text);
        break;
      // Error, Assert and Exception all print at error level; the stack trace goes to listeners
      // only.
      default:
        Console().error("{}", text);
        break;
    }
  }
  if (s.depth > 0) return;  // a listener logging must not recurse into the listeners
  ++s.depth;
  const std::string t(text), st(stackTrace);
  // Iterating a copy lets a listener add or remove listeners; one removed midway still gets this
  // message.
  const auto snapshot = s.listeners;
  for (const auto& [id, fn] : snapshot) {
    try {
      fn(t, st, type);
    } catch (...) {
      // A failing listener cannot report through the log it listens to.
      if (s.console) Console().error("log listener {} threw", id);
    }
  }
  --s.depth;
}

void Exception(std::string_view typeName, std::string_view message, std::string_view where) {
  Write(LogType::Exception, fmt::format("{}: {}", typeName, message), where);
}

int AddListener(Listener listener) {
  auto& s = State();
  const int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void RemoveListener(int id) {
  auto& l = State().listeners;
  std::erase_if(l, [id](const auto& p) { return p.first == id; });
}

void RemoveAllListeners() { State().listeners.clear(); }
void SetConsoleEnabled(bool enabled) { State().console = enabled; }
bool ConsoleEnabled() { return State().console; }

}  // namespace Log

std::string ExceptionTypeName(const std::exception& e) {
  if (auto* ee = dynamic_cast<const EngineException*>(&e)) return ee->TypeName();
  int status = 0;
  const char* mangled = typeid(e).name();
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; on failure the
  // mangled name is used.
  std::unique_ptr<char, void (*)(void*)> dem(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && dem ? std::string(dem.get()) : std::string(mangled);
}

// Call only from inside a catch handler: the bare throw rethrows the exception being handled, and
// with none it terminates. The inner try blocks swallow failures in logging itself, which would
// otherwise leave a noexcept function.
void LogCurrentException(std::string_view where) noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    try {
      Log::Exception(ExceptionTypeName(e), e.what(), where);
    } catch (...) {
    }
  } catch (...) {
    try {
      Log::Exception("UnknownException", "non-standard exception", where);
    } catch (...) {
    }
  }
}

}  // namespace hr
