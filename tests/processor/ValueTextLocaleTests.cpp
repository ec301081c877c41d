#include "processor/KlomparAudioProcessor.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

// Hosts on Linux may run under the user's locale, where LC_NUMERIC can make the C library write
// and read "12,5" instead of "12.5". Typed values and value texts must not change with it.
namespace
{
// Sets LC_NUMERIC while it lives and restores the previous setting afterwards.
class ScopedNumericLocale
{
public:
    ScopedNumericLocale() : previous (std::setlocale (LC_NUMERIC, nullptr)) {}
    ~ScopedNumericLocale() { std::setlocale (LC_NUMERIC, previous.c_str()); }

    bool set (const char* name) { return std::setlocale (LC_NUMERIC, name) != nullptr; }

private:
    std::string previous;
};

bool decimalPointIsComma()
{
    return std::localeconv()->decimal_point == std::string (",");
}

// A comma-decimal locale, compiled into a temporary folder with localedef when the machine has
// none installed; glibc finds it there through LOCPATH.
class CommaDecimalLocale
{
public:
    static constexpr const char* name = "de_DE.UTF-8";

    CommaDecimalLocale()
    {
        if (canUse())
            return;

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("klompar-locales", {});
        if (! folder.createDirectory())
            return;

        juce::ChildProcess localedef;
        if (localedef.start (juce::StringArray { "localedef", "-i", "de_DE", "-f", "UTF-8",
                                                 folder.getChildFile (name).getFullPathName() },
                             0))
            localedef.waitForProcessToFinish (localedefTimeoutMs);

        if (const auto* old = std::getenv ("LOCPATH"))
            previousLocPath = old;
        ::setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~CommaDecimalLocale()
    {
        if (previousLocPath.has_value())
            ::setenv ("LOCPATH", previousLocPath->c_str(), 1);
        else if (folder != juce::File())
            ::unsetenv ("LOCPATH");

        folder.deleteRecursively();
    }

    static bool canUse()
    {
        ScopedNumericLocale probe;
        return probe.set (name) && decimalPointIsComma();
    }

private:
    static constexpr int localedefTimeoutMs = 60000;
    juce::File folder;
    std::optional<std::string> previousLocPath;
};

struct TypedValue
{
    const char* id;
    const char* text;
    float expected; // in the parameter's own units
};

constexpr TypedValue typedValues[] = {
    { "inputGain", "12.5", 12.5f },
    { "outputGain", "-0.75 dB", -0.75f },
    { "msDelayForPhase", "1.25 ms", 1.25f },
    { "globalMix", "42.4%", 42.4f },
    { "hpfHz", "150.6 Hz", 151.0f },
    { "lpfHz", "2000.4", 2000.0f },
    { "klmpPedalSensitivity", "2.5", 2.5f },
    { "klmpPedalOutput", "-3.25", -3.25f },
    { "bypassOn", " 1 ", 1.0f },
    { "wetPolarity", "1", 1.0f },
};

struct WrittenText
{
    const char* id;
    float value;
    const char* expected;
};

constexpr WrittenText writtenTexts[] = {
    { "inputGain", -21.82f, "-21.82 dB" },
    { "msDelayForPhase", 1.25f, "1.25 ms" },
    { "globalMix", 42.0f, "42%" },
    { "hpfHz", 150.0f, "150 Hz" },
    { "klmpPedalKlmp", 62.5f, "62.50" },
};

// Reads and writes through the parameters, as a host does.
void expectLocaleIndependentTexts()
{
    KlomparAudioProcessor processor;

    for (const auto& c : typedValues)
    {
        auto* parameter = processor.parameters.getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValueForText (c.text)), c.expected, 1.0e-3f)
            << c.id << " \"" << c.text << "\"";
    }

    for (const auto& c : writtenTexts)
    {
        auto* parameter = processor.parameters.getParameter (c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.value), 100), juce::String (c.expected)) << c.id;
    }
}

TEST (ValueTextLocale, TypedAndWrittenNumbersUseADecimalPointUnderTheCLocale)
{
    ScopedNumericLocale locale;
    ASSERT_TRUE (locale.set ("C"));
    expectLocaleIndependentTexts();
}

TEST (ValueTextLocale, TypedAndWrittenNumbersUseADecimalPointUnderACommaDecimalLocale)
{
    const CommaDecimalLocale available;
    ScopedNumericLocale locale;
    if (! locale.set (CommaDecimalLocale::name) || ! decimalPointIsComma())
        GTEST_SKIP() << "No comma-decimal locale: " << CommaDecimalLocale::name
                     << " is not installed and localedef could not build it (Debian package \"locales\")";

    // The C library itself now reads "12.5" as 12: the case the plug-in must not depend on.
    ASSERT_EQ (std::strtod ("12.5", nullptr), 12.0);
    expectLocaleIndependentTexts();
}
} // namespace
