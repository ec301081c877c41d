#include "host/HostTestSupport.h"
#include "support/HeapCalls.h"

// The VST3 SDK's interfaces, as a host sees them (their headers predate this project's warnings).
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <thread>
#include <vector>

namespace
{
using testing_support::CountHeapCalls;
using namespace Steinberg;

constexpr int blockSize = 256;

// The interface objects below live on the test's stack: no reference counting, no other interfaces.
template <typename Interface>
struct StackObject : public Interface
{
    tresult PLUGIN_API queryInterface (const TUID, void** object) override { *object = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// A host's automation: one point per parameter and block, each parameter on a course of its own.
class Automation final : public StackObject<Vst::IParameterChanges>
{
public:
    explicit Automation (juce::AudioPluginInstance& plugin)
    {
        for (auto* parameter : plugin.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                queues.emplace_back ((Vst::ParamID) hosted->getParameterID().getLargeIntValue());
    }

    void moveTo (int block)
    {
        for (size_t index = 0; index < queues.size(); ++index)
            queues[index].value = std::fmod (0.37 * (double) index + 0.29 * (double) (block / 3), 1.0);
    }

    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override { return &queues[(size_t) index]; }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

private:
    struct Point final : public StackObject<Vst::IParamValueQueue>
    {
        explicit Point (Vst::ParamID idToUse) : id (idToUse) {}

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return 1; }
        tresult PLUGIN_API getPoint (int32, int32& sampleOffset, Vst::ParamValue& pointValue) override
        {
            sampleOffset = 0;
            pointValue = value;
            return kResultOk;
        }
        tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

        Vst::ParamID id;
        Vst::ParamValue value = 0.0;
    };

    std::vector<Point> queues;
};

// The plug-in's own VST3 component, under JUCE's hosting.
Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct FindComponent final : public juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;

    plugin.getExtensions (visitor);
    return visitor.component;
}

// Calls the plug-in's own IAudioProcessor::process on a thread of its own, as a host's audio
// thread does, with every parameter automated, and counts the heap calls made inside the measured
// calls only: the process data lives here, so JUCE's hosting side, which would build it around
// each call, is not measured.
int heapCallsWhileProcessing (juce::AudioPluginInstance& plugin, int channels, int warmUpBlocks, int measuredBlocks)
{
    FUnknownPtr<Vst::IAudioProcessor> processor (componentOf (plugin));
    if (processor == nullptr)
    {
        ADD_FAILURE() << "the plug-in has no IAudioProcessor";
        return -1;
    }

    juce::AudioBuffer<float> input (channels, blockSize), output (channels, blockSize);
    for (int channel = 0; channel < channels; ++channel)
        for (int sample = 0; sample < blockSize; ++sample)
            input.setSample (channel, sample, 0.5f * std::sin (0.05f * (float) sample));

    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = outputBus.numChannels = channels;
    inputBus.channelBuffers32 = const_cast<float**> (input.getArrayOfWritePointers());
    outputBus.channelBuffers32 = const_cast<float**> (output.getArrayOfWritePointers());

    Vst::ProcessContext context {};
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
    context.sampleRate = 48000.0;
    context.tempo = 120.0;

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = blockSize;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.processContext = &context;
    Automation automation (plugin);
    data.inputParameterChanges = &automation;

    int heapCalls = 0, refusedBlocks = 0;
    std::thread audioThread ([&]
    {
        for (int block = 0; block < warmUpBlocks + measuredBlocks; ++block)
        {
            automation.moveTo (block);
            context.projectTimeSamples = block * blockSize;
            for (int channel = 0; channel < channels; ++channel)
                juce::FloatVectorOperations::clear (outputBus.channelBuffers32[channel], blockSize);
            if (block < warmUpBlocks)
            {
                processor->process (data);
                continue;
            }

            tresult result = kResultOk;
            {
                CountHeapCalls counter;
                result = processor->process (data);
                heapCalls += counter.count();
            }
            refusedBlocks += result == kResultOk ? 0 : 1;
        }
    });
    audioThread.join();

    EXPECT_EQ (refusedBlocks, 0);
    EXPECT_GT (output.getMagnitude (0, blockSize), 0.0f) << "the plug-in wrote no sound";
    return heapCalls;
}

TEST (HostAudioThread, TheVst3sProcessCallsNeverTouchTheHeap)
{
    for (const auto& layout : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        SCOPED_TRACE (layout.getDescription());
        auto plugin = host_support::loadKlompar (48000.0, blockSize);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->setBusesLayout ({ { layout }, { layout } }));
        plugin->prepareToPlay (48000.0, blockSize);

        // The warm-up covers one-off work on a new audio thread, such as the C library setting
        // up the plug-in's thread-local storage on its first use.
        EXPECT_EQ (heapCallsWhileProcessing (*plugin, layout.size(), 16, 400), 0);
        plugin->releaseResources();
    }
}

// A stream that takes every byte and keeps none, so that writing to it allocates nothing.
struct DiscardingStream final : public StackObject<IBStream>
{
    tresult PLUGIN_API read (void*, int32, int32*) override { return kResultFalse; }
    tresult PLUGIN_API write (void*, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64, int32, int64* result) override { if (result != nullptr) *result = 0; return kResultOk; }
    tresult PLUGIN_API tell (int64* position) override { if (position != nullptr) *position = 0; return kResultOk; }
};

TEST (HostAudioThread, TheCounterSeesAllocationsInsideTheVst3)
{
    // Saving its state builds the plug-in's XML on the heap, inside the plug-in's library: the
    // library's allocations must reach this program's counting allocator, or the test above
    // would pass without seeing anything.
    auto plugin = host_support::loadKlompar();
    ASSERT_NE (plugin, nullptr);
    auto* component = componentOf (*plugin);
    ASSERT_NE (component, nullptr);
    DiscardingStream stream;
    int heapCalls = 0;
    {
        CountHeapCalls counter;
        EXPECT_EQ (component->getState (&stream), kResultOk);
        heapCalls = counter.count();
    }
    EXPECT_GT (heapCalls, 0);
}
} // namespace
