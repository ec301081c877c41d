#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The input and output gain fader: a white disc thumb with two soft shadows and no track, and
// a text spot below the track that shows the label at rest and the value while the fader is
// touched. After release the value is held for 1500 ms, fades out over 250 ms and the label
// fades back in over 250 ms, advanced by the owner's tick. Shift makes the drag finer
// (4000 px for the full range instead of 500) and leaves the value where it is on the press.
class IOVerticalSlider : public juce::Slider
{
public:
    // Thumb radius and slider layout of the fader; draws nothing itself.
    class IoInteractionLnf : public juce::LookAndFeel_V4
    {
    public:
        int getSliderThumbRadius (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    enum class ReadoutState { idle, dragging, holding, fadingValueOut, fadingLabelIn };

    static constexpr int labelAreaHeight = 60;
    static constexpr int textBoxSize = 60; // the square the label or value is centred in
    static constexpr int holdMs = 1500;
    static constexpr int fadeMs = 250;

    // Vertical positions in component pixels: the value range spans top + trackLength (minimum)
    // up to top (maximum); thumbRadius also widens the hit band beyond both ends.
    struct Geometry
    {
        int usable, thumbRadius, top, trackLength;
    };
    static Geometry computeGeometry (int height, int thumbHeight) noexcept;
    static int thumbRadiusFor (int thumbHeight) noexcept;

    explicit IOVerticalSlider (const juce::String& labelText);
    ~IOVerticalSlider() override;

    void setThumbHeight (int newThumbHeight);
    int getThumbHeight() const noexcept { return thumbHeight; }
    Geometry getGeometry() const noexcept { return computeGeometry (getHeight(), thumbHeight); }

    // The y of the thumb's centre for the current value.
    float getThumbCentreY() const;

    void tick (juce::uint32 now);

    ReadoutState getReadoutState() const noexcept { return readoutState; }
    bool isShowingValue() const noexcept { return showingValue; }
    float getTextAlpha() const noexcept { return textAlpha; }
    juce::String getDisplayedText();

    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    int normalDragPixels = 500;
    int fineDragPixels = 4000;

private:
    void showValueWhileTouched();

    IoInteractionLnf interactionLookAndFeel;
    juce::String label;
    int thumbHeight = 16;
    bool showingValue = false;
    float textAlpha = 1.0f;
    ReadoutState readoutState = ReadoutState::idle;
    juce::uint32 readoutStartMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOVerticalSlider)
};
