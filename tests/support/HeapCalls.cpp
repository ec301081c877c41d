/*
 * Counts heap calls made by an armed thread by replacing every global operator new and delete, and
 * with glibc also malloc and its relatives. Every path calls noteHeapCall before reaching the real
 * allocator. That function adds to one shared atomic total, but only when the calling thread's
 * flag is set. A CountHeapCalls object resets the total and sets the flag on construction, and
 * clears the flag when destroyed. Callers therefore build one, run the code under test, and read
 * count() while it still lives.
 */
#include "support/HeapCalls.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Because the flag is per thread, allocations on other threads running at the same time leave the
// total alone.
thread_local bool countingArmed = false;
// The total is shared by all threads, so two threads armed at once add into one number, and each
// new CountHeapCalls resets it for both.
std::atomic<int> heapCallsWhileArmed { 0 };

// This is noexcept because it is reached from operator delete and free, which must not throw.
void noteHeapCall() noexcept
{
    if (countingArmed)
        ++heapCallsWhileArmed;
}

void* allocate (std::size_t size)
{
    noteHeapCall();
    // Asking for 1 byte when 0 is requested gives a distinct non-null pointer, which operator new
    // must return even for size 0, where malloc may return null.
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteHeapCall();
    void* memory = nullptr;
    // posix_memalign rejects alignments smaller than sizeof (void*), so std::max raises a
    // requested 4 to 8 on a 64-bit target.
    if (posix_memalign (&memory, std::max (sizeof (void*), (std::size_t) alignment), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return memory;
}

void release (void* memory) noexcept
{
    // Deleting or freeing null is a no-op and is not counted, so code that deletes empty pointers
    // on a counted path adds nothing.
    if (memory != nullptr)
        noteHeapCall();
    std::free (memory);
}
} // namespace

namespace testing_support
{
CountHeapCalls::CountHeapCalls()
{
    // The total is reset before arming so that a count covers only calls made since this object
    // was built.
    heapCallsWhileArmed = 0;
    countingArmed = true;
}

CountHeapCalls::~CountHeapCalls()
{
    // Only the flag is cleared; the total keeps its value until the next CountHeapCalls resets it.
    countingArmed = false;
}

int CountHeapCalls::count() const
{
    return heapCallsWhileArmed.load();
}
} // namespace testing_support

#if KLOMPAR_COUNT_MALLOC
// The C allocator, counted, on top of glibc's own entry points.
extern "C"
{
// These are glibc's internal entry points, which the replacements forward to; calling malloc from
// inside the replacement malloc would recurse into itself.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size) { noteHeapCall(); return __libc_malloc (size); }
void* calloc (std::size_t count, std::size_t size) { noteHeapCall(); return __libc_calloc (count, size); }
void* realloc (void* memory, std::size_t size) { noteHeapCall(); return __libc_realloc (memory, size); }
void* aligned_alloc (std::size_t alignment, std::size_t size) { noteHeapCall(); return __libc_memalign (alignment, size); }
void* memalign (std::size_t alignment, std::size_t size) { noteHeapCall(); return __libc_memalign (alignment, size); }
int posix_memalign (void** memory, std::size_t alignment, std::size_t size)
{
    noteHeapCall();
    *memory = __libc_memalign (alignment, size);
    // On failure, *memory is left null and the error is returned, since posix_memalign reports
    // errors through its result rather than errno.
    return *memory != nullptr ? 0 : 12; // ENOMEM
}
void free (void* memory) { if (memory != nullptr) noteHeapCall(); __libc_free (memory); }
}
#endif

// Every replaceable form routes to the three helpers. The sized and aligned deletes ignore their
// extra arguments because std::free accepts any pointer from malloc or posix_memalign.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
// The nothrow forms turn the bad_alloc thrown by allocate into nullptr, as their contract
// requires.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* memory) noexcept { release (memory); }
void operator delete[] (void* memory) noexcept { release (memory); }
void operator delete (void* memory, std::size_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { release (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { release (memory); }
