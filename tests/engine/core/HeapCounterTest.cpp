// The allocation counter sees what C code allocates, not only operator new: a frame held to
// "allocates nothing" must not pass because the allocation happened inside a C library.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/HeapCounter.h"

namespace hr::test {
namespace {

// Through a volatile pointer, so the compiler cannot see the allocation and drop it.
template <class F>
F* Opaque(F* f) {
  F* volatile p = f;
  return p;
}

TEST(HeapCounterTest, CountsEveryWayOfAllocating) {
  if (!heap::SeesCAllocations()) GTEST_SKIP() << "this C library's allocator is not replaceable";
  const struct {
    const char* name;
    std::function<void()> allocate;
  } cases[] = {
      {"malloc", [] { std::free(Opaque(&std::malloc)(24)); }},
      {"calloc", [] { std::free(Opaque(&std::calloc)(3, 8)); }},
      {"realloc from null", [] { std::free(Opaque(&std::realloc)(nullptr, 40)); }},
      {"strdup (inside the C library)", [] { std::free(Opaque(&strdup)("a string the C library copies")); }},
      {"posix_memalign",
       [] {
         void* p = nullptr;
         ASSERT_EQ(Opaque(&posix_memalign)(&p, 64, 100), 0);
         EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
         std::free(p);
       }},
      {"fopen's buffer (inside the C library)",
       [] {
         if (std::FILE* f = Opaque(&std::fopen)("/proc/self/stat", "r")) std::fclose(f);
       }},
      {"operator new", [] { std::make_unique<std::string>(100, 'x'); }},
  };
  for (const auto& c : cases) {
    heap::Scope scope;
    c.allocate();
    EXPECT_GE(scope.Count(), 1u) << c.name;
  }
}

TEST(HeapCounterTest, FreeingAndReallocatingToNothingAreNoAllocations) {
  if (!heap::SeesCAllocations()) GTEST_SKIP() << "this C library's allocator is not replaceable";
  void* p = std::malloc(32);
  void* q = std::malloc(32);
  heap::Scope scope;
  std::free(p);
  std::free(Opaque(&std::realloc)(q, 0));  // frees q (and returns null)
  EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
}  // namespace hr::test
