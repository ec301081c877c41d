/*
 * Every link opening goes through one replaceable launcher, so a scoped override can capture the
 * URLs.
 */
#include "editor/WebLinks.h"

#include <utility>

namespace Ombrix::web
{
namespace
{
UrlLauncher& installedLauncher()
{
    static UrlLauncher launcher;
    return launcher;
}
} // namespace

bool openInBrowser (const juce::URL& url)
{
    const auto& launcher = installedLauncher();
    // An empty launcher, the state before any override, falls back to the desktop browser.
    return launcher ? launcher (url) : url.launchInDefaultBrowser();
}

// The old launcher is kept in previous and put back by the destructor, so nested overrides unwind
// in reverse order.
ScopedUrlLauncher::ScopedUrlLauncher (UrlLauncher launcher)
    : previous (std::exchange (installedLauncher(), std::move (launcher)))
{
}

ScopedUrlLauncher::~ScopedUrlLauncher()
{
    installedLauncher() = std::move (previous);
}
} // namespace Ombrix::web
