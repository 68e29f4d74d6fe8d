// Counts the heap allocations the process makes, so a benchmark or a test can hold a frame to
// "allocates nothing". Every form of operator new is counted, and so are the allocations of
// libraries that report them here (Bullet's, through the physics module). In sanitizer builds the
// sanitizer's allocator reports every malloc as well, so counts there are stricter, never looser.
#pragma once

#include <cstdint>

namespace hr::heap {

// Allocations since the program started.
uint64_t Allocations();

// Records one allocation made by a library's own allocator (which calls malloc, not operator new).
void NoteLibraryAllocation();

// Allocations made while it lives: `heap::Scope s; Work(); s.Count()`.
class Scope {
 public:
  Scope() : start_(Allocations()) {}
  uint64_t Count() const { return Allocations() - start_; }

 private:
  uint64_t start_;
};

}  // namespace hr::heap
