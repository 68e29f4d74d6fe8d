// Counts the heap allocations the process makes, so a benchmark or a test can hold a frame to
// "allocates nothing". On glibc the C allocator itself is replaced (malloc, calloc, realloc and the
// aligned forms, forwarding to glibc's own), so every allocation is seen: operator new, Bullet, and
// the C libraries (SDL, the sound decoders, the GL driver). In sanitizer builds the sanitizer's
// allocator reports every malloc, which is the same. Elsewhere only operator new is counted, plus
// what libraries report through NoteLibraryAllocation.
#pragma once

#include <cstdint>

namespace hr::heap {

// Allocations since the program started.
uint64_t Allocations();

// True when C libraries' own allocations are counted (not only operator new).
bool SeesCAllocations();

// Records one allocation made by a library's own allocator (which calls malloc, not operator new).
// Does nothing where malloc is counted already.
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
