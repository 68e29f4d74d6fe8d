// The engine's log: three levels plus exceptions, listeners receiving (text, stack trace, type),
// and a console sink.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace hr {

enum class LogType { Error, Assert, Warning, Log, Exception };

const char* ToString(LogType t);

namespace Log {

using Listener = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

void Write(LogType type, std::string_view text, std::string_view stackTrace = {});
inline void Info(std::string_view text) { Write(LogType::Log, text); }
inline void Warning(std::string_view text) { Write(LogType::Warning, text); }
inline void Error(std::string_view text) { Write(LogType::Error, text); }
// "TypeName: message", of type Exception.
void Exception(std::string_view typeName, std::string_view message, std::string_view where = {});

template <class... A>
void Infof(fmt::format_string<A...> f, A&&... a) {
  Write(LogType::Log, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warningf(fmt::format_string<A...> f, A&&... a) {
  Write(LogType::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Errorf(fmt::format_string<A...> f, A&&... a) {
  Write(LogType::Error, fmt::format(f, std::forward<A>(a)...));
}

// Listeners are called in the order added; a listener that logs does not re-enter the listeners.
int AddListener(Listener listener);
void RemoveListener(int id);
void RemoveAllListeners();

// The console sink (stderr). On by default.
void SetConsoleEnabled(bool enabled);
bool ConsoleEnabled();

}  // namespace Log
}  // namespace hr
