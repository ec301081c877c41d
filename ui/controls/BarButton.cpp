/*
 * Draws a flat or filled bar button whose hover value is animated by a timer. Entering or pressing
 * fades hover toward 1, and leaving fades it toward 0 unless the menuHoverLock property holds it.
 * The timer advances hover linearly and repaints. paintButton blends the plate colour by hover,
 * draws the text (optionally keeping an ending visible), and may stroke an outline. Right-clicks
 * bypass the Button handling and go to onRightClick.
 */
#include "ui/controls/BarButton.h"

#include "ui/controls/AnimationClock.h"
#include "ui/controls/Palette.h"
#include "ui/controls/ShortenedLine.h"

BarButton::BarButton (const juce::String& name, const juce::Font& fontToUse)
    : juce::Button (name), font (fontToUse)
{
}

BarButton::~BarButton()
{
    stopTimer();
}

void BarButton::setRoundedCorners (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    roundTopLeft = topLeft;
    roundTopRight = topRight;
    roundBottomRight = bottomRight;
    roundBottomLeft = bottomLeft;
    repaint();
}

void BarButton::setHoverOutline (bool shouldDraw)            { hoverOutline = shouldDraw; repaint(); }
void BarButton::setAutoContrastText (bool shouldContrast)    { autoContrastText = shouldContrast; repaint(); }
void BarButton::setFilled (bool shouldBeFilled)              { filled = shouldBeFilled; repaint(); }
void BarButton::setAccent (bool shouldBeAccent)              { accent = shouldBeAccent; repaint(); }
void BarButton::setLightText (bool shouldBeLight)            { lightText = shouldBeLight; repaint(); }
void BarButton::setCornerRadius (float radius)               { cornerRadius = radius; repaint(); }
void BarButton::setFlatHoverFill (bool shouldFill)           { flatHoverFill = shouldFill; repaint(); }
void BarButton::setTextJustification (juce::Justification j) { textJustification = j; repaint(); }
void BarButton::setTextInset (int inset)                     { textInset = inset; repaint(); }

void BarButton::setKeptTextEnding (const juce::String& ending)
{
    if (keptTextEnding == ending)
        return;
    keptTextEnding = ending;
    repaint();
}

void BarButton::setCustomColours (juce::Colour fill, juce::Colour textToUse)
{
    fillColour = fill;
    textColour = textToUse;
    // Once set, the custom colours stay in use; nothing here turns them off.
    useCustomColours = true;
    repaint();
}

void BarButton::setActive (bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;
    active = shouldBeActive;
    repaint();
}

bool BarButton::isHoverLocked() const
{
    // A missing property counts as unlocked.
    return (bool) getProperties().getWithDefault ("menuHoverLock", false);
}

void BarButton::animateHoverTo (float target)
{
    // While locked, every animation targets full hover, so leaving never fades it.
    if (isHoverLocked())
        target = 1.0f;

    // Starting from the current value lets an interrupted fade turn back smoothly instead of
    // jumping.
    hoverStart = hover;
    hoverTarget = juce::jlimit (0.0f, 1.0f, target);
    hoverStartMs = Ombrix::ui::animationNow();
    hoverAnimating = true;
    startTimer (hoverTimerIntervalMs);
}

void BarButton::resetHover()
{
    stopTimer();
    hover = hoverStart = hoverTarget = 0.0f;
    hoverAnimating = false;
    repaint();
}

void BarButton::timerCallback()
{
    // A hidden button stops its timer and keeps its current hover value.
    if (! isShowing())
    {
        // A hidden button freezes its hover value until the next animation.
        stopTimer();
        hoverAnimating = false;
        return;
    }
    advanceHover (Ombrix::ui::animationNow());
}

void BarButton::advanceHover (juce::uint32 now)
{
    if (! hoverAnimating)
        return;

    // Hover moves linearly with the clamped progress, without smoothstep. For example, hoverStart
    // 0.2, target 1 and t 0.5 give 0.6.
    const auto t = Ombrix::ui::phaseProgress (now, hoverStartMs, hoverFadeMs);
    hover = hoverStart + (hoverTarget - hoverStart) * t;
    if (t >= 1.0f)
    {
        // Snaps to the exact target and stops the timer once the fade is complete.
        hover = hoverTarget;
        hoverAnimating = false;
        stopTimer();
    }
    repaint();
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    if (! isHoverLocked())
        animateHoverTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    // Pressing with either button raises the hover.
    animateHoverTo (1.0f);

    if (e.mods.isRightButtonDown())
    {
        // The framework's handling is skipped, so a right-click never clicks or toggles.
        rightClickPending = true;
        if (onRightClick)
            onRightClick (e);
        return;
    }

    rightClickPending = false;
    juce::Button::mouseDown (e);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightClickPending)
    {
        rightClickPending = false;
        return;
    }
    juce::Button::mouseUp (e);
}

// Keys always travel on to the parents (the editor's shortcuts, a dialog's Return and Escape).
bool BarButton::keyPressed (const juce::KeyPress&)
{
    // Returning false leaves the key unconsumed.
    return false;
}

bool BarButton::matchesShortcutRole (juce::Colour base) const
{
    // The shortcut role needs the accent flag, a role property equal to "shortcut" in any case,
    // and a base exactly equal to accentPink.
    return accent
        && getProperties()["role"].toString().equalsIgnoreCase ("shortcut")
        && base == Palette::accentPink;
}

juce::Colour BarButton::getPlateColour() const
{
    if (filled)
    {
        const auto base = useCustomColours ? fillColour : Palette::darkFill;
        // The hover colour is lightPink for the shortcut role, accentPink for accent, white on a
        // bright base, and midGrey otherwise. The plate then blends from the base toward it by
        // hover.
        const auto hoverColour = matchesShortcutRole (base) ? Palette::lightPink
                               : accent                     ? Palette::accentPink
                               : Palette::isBright (base)   ? Palette::white
                                                            : Palette::midGrey;
        return base.interpolatedWith (hoverColour, juce::jlimit (0.0f, 1.0f, hover));
    }

    // A disabled flat button ignores hover. Without flatHoverFill, the plate stays midGrey.
    const auto h = isEnabled() ? juce::jlimit (0.0f, 1.0f, hover) : 0.0f;
    return flatHoverFill ? Palette::darkGrey.interpolatedWith (Palette::midGrey, h) : Palette::midGrey;
}

juce::Colour BarButton::getTextColour() const
{
    if (filled)
    {
        if (lightText)
            return Palette::white;

        const auto base = useCustomColours ? fillColour : Palette::darkFill;
        if (autoContrastText && ! matchesShortcutRole (base))
            return Palette::isBright (getPlateColour()) ? Palette::black : Palette::white;

        return useCustomColours ? textColour : Palette::white;
    }

    if (isEnabled() && (getToggleState() || active || lightText))
        return Palette::cream;
    return Palette::nearBlack;
}

juce::Path BarButton::makePlatePath (juce::Rectangle<float> area, float radius) const
{
    juce::Path path;
    const auto anyCorner = roundTopLeft || roundTopRight || roundBottomRight || roundBottomLeft;

    // The plate is square when the radius is not positive or no corner is rounded. Note that
    // addRoundedRectangle takes bottom-left before bottom-right.
    if (radius <= 0.0f || ! anyCorner)
        path.addRectangle (area);
    else
        path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius,
                                  roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
    return path;
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto plate = getPlateColour();

    g.setColour (plate);
    g.fillPath (makePlatePath ({ 0.0f, 0.0f, w, h }, cornerRadius));

    g.setColour (getTextColour());
    g.setFont (font);
    // The text box is the width minus the inset on both sides, never negative. Width 100 with
    // inset 8 leaves 84.
    const auto textWidth = juce::jmax (0, juce::jmax (0, getWidth() - textInset) - textInset);
    if (keptTextEnding.isEmpty())
    {
        g.drawText (getButtonText(), textInset, 0, textWidth, getHeight(), textJustification, true);
    }
    else
    {
        auto glyphs = Ombrix::ui::layOutLineKeepingEnding (getButtonText(), keptTextEnding, font, (float) textWidth);
        // The laid-out glyphs are justified within the same inset box that drawText uses.
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), (float) textInset, 0.0f, (float) textWidth, (float) getHeight(),
                              textJustification);
        glyphs.draw (g);
    }

    // The outline appears only on flat buttons without hover fill, when enabled and visibly
    // hovered; its alpha follows hover.
    if (! filled && ! flatHoverFill && hoverOutline && hover > 0.001f)
    {
        const auto outline = (Palette::isBright (plate) && autoContrastText) ? Palette::black : Palette::white;
        g.setColour (outline.withAlpha (juce::jlimit (0.0f, 1.0f, hover)));
        // The half-pixel inset centres the 1-pixel stroke on whole pixels, and the radius shrinks
        // by the same 0.5 to keep the curve concentric.
        const auto outlinePath = makePlatePath ({ 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) },
                                                juce::jmax (0.0f, cornerRadius - 0.5f));
        g.strokePath (outlinePath, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
