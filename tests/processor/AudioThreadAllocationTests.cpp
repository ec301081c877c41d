#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// processBlock must never touch the heap. This file replaces the global operator new and delete
// for the whole test program, and with glibc also malloc and its relatives (not under the
// address or thread sanitizer, which own them there); they count only while the current thread has armed
// the counter, so every other test allocates as usual.
namespace
{
thread_local bool countingArmed = false;
std::atomic<int> heapCallsWhileArmed { 0 };

void noteHeapCall() noexcept
{
    if (countingArmed)
        ++heapCallsWhileArmed;
}

void* allocate (std::size_t size)
{
    noteHeapCall();
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteHeapCall();
    void* memory = nullptr;
    if (posix_memalign (&memory, std::max (sizeof (void*), (std::size_t) alignment), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return memory;
}

void release (void* memory) noexcept
{
    if (memory != nullptr)
        noteHeapCall();
    std::free (memory);
}

// Arms the counter for the current thread for the lifetime of the object.
struct CountHeapCalls
{
    CountHeapCalls() { heapCallsWhileArmed = 0; countingArmed = true; }
    ~CountHeapCalls() { countingArmed = false; }
    int count() const { return heapCallsWhileArmed.load(); }
};
} // namespace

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

#if KLOMPAR_COUNT_MALLOC
// The C allocator, counted, on top of glibc's own entry points.
extern "C"
{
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
    return *memory != nullptr ? 0 : 12; // ENOMEM
}
void free (void* memory) { if (memory != nullptr) noteHeapCall(); __libc_free (memory); }
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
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

namespace
{
using namespace audio_test;
namespace ids = ParameterIds;

// Per block, every parameter takes the next value of its row, so ramps, filter cut-offs,
// designs, limiter modes, channel-mode hand-overs and the delay all move all the time.
struct Automation
{
    const char* id;
    float values[4];
};

const Automation automation[] = {
    { ids::bypassOn, { 0.0f, 0.0f, 1.0f, 0.0f } },
    { ids::inputGain, { 0.0f, 30.0f, -30.0f, 6.0f } },
    { ids::outputGain, { 0.0f, -12.0f, 30.0f, 3.0f } },
    { ids::klmpPedalSensitivity, { 5.0f, 10.0f, 0.0f, 7.5f } },
    { ids::klmpPedalKlmp, { 50.0f, 100.0f, 0.0f, 75.0f } },
    { ids::klmpPedalOutput, { 0.0f, 16.0f, -16.0f, 4.0f } },
    { ids::limiterButton, { 0.0f, 1.0f, 2.0f, 1.0f } },
    { ids::channelMode, { 0.0f, 1.0f, 0.0f, 1.0f } },
    { ids::hpfHz, { 0.0f, 80.0f, 20000.0f, 300.0f } },
    { ids::lpfHz, { 20001.0f, 12000.0f, 10.0f, 2000.0f } },
    { ids::filterButton, { 0.0f, 1.0f, 1.0f, 0.0f } },
    { ids::wetPolarity, { 0.0f, 1.0f, 0.0f, 1.0f } },
    { ids::msDelayForPhase, { 0.0f, 6.0f, 1.5f, 0.25f } },
    { ids::globalMix, { 100.0f, 70.0f, 0.0f, 35.0f } },
};

TEST (AudioThreadAllocations, ProcessBlockNeverTouchesTheHeapWhileEverythingIsAutomated)
{
    KlomparAudioProcessor processor;
    prepare (processor, 48000.0, 256);

    // Every buffer exists before counting starts: stereo, mono, a block longer than prepared
    // (processed in pieces) and one with NaN, infinity and overflowing values.
    auto stereo = noise (2, 256, 0.8f, 21);
    auto mono = noise (1, 256, 0.8f, 22);
    auto longBlock = noise (2, 1000, 0.5f, 23);
    auto hostile = noise (2, 256, 3e38f, 24);
    hostile.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    hostile.setSample (1, 9, std::numeric_limits<float>::infinity());
    juce::AudioBuffer<float>* blocks[] = { &stereo, &mono, &longBlock, &hostile };
    juce::MidiBuffer midi;

    int heapCalls = 0;
    {
        CountHeapCalls counter;
        for (int block = 0; block < 400; ++block)
        {
            for (const auto& parameter : automation)
                setRaw (processor, parameter.id, parameter.values[(block / 3) % 4]);
            processor.processBlock (*blocks[block % 4], midi);
        }
        heapCalls = counter.count();
    }
    EXPECT_EQ (heapCalls, 0);
}

TEST (AudioThreadAllocations, TheCounterSeesAnAllocation)
{
    int heapCalls = 0;
    {
        CountHeapCalls counter;
        auto* value = new int (7);
        delete value;
        heapCalls = counter.count();
    }
    EXPECT_GE (heapCalls, 2);

#if KLOMPAR_COUNT_MALLOC
    {
        CountHeapCalls counter;
        auto* volatile memory = std::malloc (16);
        std::free (memory);
        heapCalls = counter.count();
    }
    EXPECT_EQ (heapCalls, 2);
#endif
}
} // namespace
