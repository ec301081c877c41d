#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The plug-in's rounded text button. It paints itself (no look-and-feel), fades a hover value
// linearly over 250 ms with its own 33 ms timer, and reports right-clicks through
// onRightClick instead of clicking. Two component properties configure it loosely:
// "menuHoverLock" (bool) keeps it lit while its popup is open, and "role" == "shortcut" makes
// a filled accent button hover towards the light pink.
class BarButton : public juce::Button,
                  private juce::Timer
{
public:
    static constexpr int hoverFadeMs = 250;
    static constexpr int hoverTimerIntervalMs = 33;

    BarButton (const juce::String& name, const juce::Font& font);
    ~BarButton() override;

    std::function<void (const juce::MouseEvent&)> onRightClick;

    void setRoundedCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);
    void setHoverOutline (bool shouldDraw);
    void setAutoContrastText (bool shouldContrast);
    void setFilled (bool shouldBeFilled);
    void setAccent (bool shouldBeAccent);
    void setCustomColours (juce::Colour fill, juce::Colour text);
    void setLightText (bool shouldBeLight);
    void setCornerRadius (float radius);
    void setFlatHoverFill (bool shouldFill);
    void setTextJustification (juce::Justification justification);
    void setTextInset (int inset);
    // An ending of the button text that is never shortened away when the text is too wide
    // (the text before it gets the ellipsis); empty for none.
    void setKeptTextEnding (const juce::String& ending);
    void setActive (bool shouldBeActive);

    struct RoundedCorners
    {
        bool topLeft, topRight, bottomRight, bottomLeft;
    };
    float getCornerRadius() const noexcept { return cornerRadius; }
    RoundedCorners getRoundedCorners() const noexcept
    {
        return { roundTopLeft, roundTopRight, roundBottomRight, roundBottomLeft };
    }

    void animateHoverTo (float target);
    void resetHover();

    // One step of the hover fade at the given time (the timer passes the millisecond counter).
    void advanceHover (juce::uint32 now);

    float getHover() const noexcept { return hover; }
    bool isHoverAnimating() const noexcept { return hoverAnimating; }

    // The plate colour at the current hover value (what paintButton fills).
    juce::Colour getPlateColour() const;
    juce::Colour getTextColour() const;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void timerCallback() override;
    bool isHoverLocked() const;
    bool matchesShortcutRole (juce::Colour base) const;
    juce::Path makePlatePath (juce::Rectangle<float> area, float radius) const;

    juce::Font font;
    bool active = false;
    bool lightText = false;
    float cornerRadius = 12.0f;
    bool roundTopLeft = true, roundTopRight = true, roundBottomRight = true, roundBottomLeft = true;
    bool filled = false;
    bool accent = false;
    bool useCustomColours = false;
    juce::Colour fillColour, textColour;
    bool autoContrastText = false;
    bool rightClickPending = false;
    bool flatHoverFill = false;
    bool hoverOutline = true;
    float hover = 0.0f, hoverStart = 0.0f, hoverTarget = 0.0f;
    juce::uint32 hoverStartMs = 0;
    bool hoverAnimating = false;
    juce::Justification textJustification = juce::Justification::centred;
    int textInset = 0;
    juce::String keptTextEnding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
