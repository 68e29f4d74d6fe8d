// Process-wide state (singleton instances, static events and records, clocks, platform settings)
// outlives any one engine. Whoever owns such state registers how to forget it, once; ResetProcessState
// runs every registered reset, so a new run (each test, a restart) starts as a fresh launch would.
//
// A module with state in a .cpp registers from there:
//   namespace { const bool kReset = hr::OnProcessReset("Screen", &ResetScreen); }
// A class template registers the first time its state is touched (see Singleton<T>).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hr {

// Adds a reset; returns true so it can initialise a static. The name is for diagnostics.
bool OnProcessReset(std::string name, std::function<void()> reset);
// Runs every registered reset, in registration order; one that throws is logged and the rest run.
void ResetProcessState();
// The names registered so far.
std::vector<std::string> ProcessStateNames();

}  // namespace hr
