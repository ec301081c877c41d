#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The maker's pages that the info panel's MANUAL and WEBSITE buttons open, and the launcher that
// opens them in the desktop's default browser.
namespace Ombrix::web
{
inline const char* const manualPage = "https://ombrix.com/klompar/manual";
inline const char* const website = "https://ombrix.com";

// Opens a page; true when the desktop accepted it.
using UrlLauncher = std::function<bool (const juce::URL&)>;

// Through the installed launcher: juce::URL::launchInDefaultBrowser, unless a ScopedUrlLauncher
// is active. Message thread only.
bool openInBrowser (const juce::URL&);

// Replaces the launcher for its lifetime and then restores the one it replaced, so tests see the
// addresses without starting a browser. Message thread only.
class ScopedUrlLauncher
{
public:
    explicit ScopedUrlLauncher (UrlLauncher launcher);
    ~ScopedUrlLauncher();

    ScopedUrlLauncher (const ScopedUrlLauncher&) = delete;
    ScopedUrlLauncher& operator= (const ScopedUrlLauncher&) = delete;

private:
    UrlLauncher previous;
};
} // namespace Ombrix::web
