#pragma once

// The test program replaces the global operator new and delete, and with glibc also malloc and
// its relatives (not under the address or thread sanitizer, which own them there). They count
// calls only while the current thread has armed the counter, so everything else allocates as
// usual. Libraries the program loads, such as a plug-in, allocate through them too.

#include <cstdlib> // defines __GLIBC__ with glibc

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define KLOMPAR_COUNT_MALLOC 0
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define KLOMPAR_COUNT_MALLOC 0
 #endif
#endif
#if ! defined (KLOMPAR_COUNT_MALLOC)
 #if defined (__GLIBC__)
  #define KLOMPAR_COUNT_MALLOC 1
 #else
  #define KLOMPAR_COUNT_MALLOC 0
 #endif
#endif

namespace testing_support
{
// Arms the counter for the current thread for the lifetime of the object.
class CountHeapCalls
{
public:
    CountHeapCalls();
    ~CountHeapCalls();
    CountHeapCalls (const CountHeapCalls&) = delete;
    CountHeapCalls& operator= (const CountHeapCalls&) = delete;

    int count() const;
};
} // namespace testing_support
