#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look-and-feel base that renders every font without a typeface of its own (the
// framework's default fonts in labels, text editors, menus and call-out boxes) in one of the
// embedded typefaces.
class OmbGlobalLNF : public juce::LookAndFeel_V4
{
public:
    OmbGlobalLNF() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
};

// The framework resolves a font that has only a name through the *default* look-and-feel, not
// through the component's. While at least one of these scopes exists (the editor holds one),
// a shared OmbGlobalLNF is the default look-and-feel; the last scope to go puts the
// framework's default back before the shared instance is destroyed. Message thread only.
class ScopedEmbeddedFontDefaults
{
public:
    ScopedEmbeddedFontDefaults() = default;

private:
    struct Installation
    {
        Installation();
        ~Installation();

        OmbGlobalLNF lookAndFeel;
    };

    juce::SharedResourcePointer<Installation> installation;
};
