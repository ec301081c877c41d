#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A translucent plate that fades in and out over other controls (the bypass dim, the preset
// load flash, the button flash). Its opacity is the component alpha; the owner's 16 ms step
// advances it through tick. It never takes mouse clicks.
class EphemeralOverlay : public juce::Component
{
public:
    enum class Mode { flash, show, hide };
    enum class Phase { fadingIn, fadingOut };

    EphemeralOverlay();

    // Fades in to alpha over fadeInMs and out over fadeOutMs, `repeats` times, then hides.
    void flash (int fadeInMs, int fadeOutMs, float alpha, int repeats);
    // Fades in to alpha over 250 ms and holds it.
    void show (float alpha);
    // Fades from the current alpha to 0 over 250 ms, then hides.
    void hide();
    void tick (juce::uint32 now);

    void setFillColour (juce::Colour colour);
    void setCornerRadius (float radius);
    void setRoundedCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);

    Mode getMode() const noexcept { return mode; }
    Phase getPhase() const noexcept { return phase; }
    int getRepeatsLeft() const noexcept { return repeatsLeft; }

    void paint (juce::Graphics&) override;

private:
    void applyAlpha (float alpha);

    Mode mode = Mode::flash;
    int fadeInMs = 50, fadeOutMs = 300;
    float targetAlpha = 0.2f;
    float startAlpha = 0.0f;
    Phase phase = Phase::fadingIn;
    int repeatsLeft = 0;
    juce::uint32 phaseStartMs = 0;
    bool roundTopLeft = true, roundTopRight = true, roundBottomRight = true, roundBottomLeft = true;
    float cornerRadius = 12.0f;
    juce::Colour fillColour { 0x33ffffff };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
