/*
 * Reports which modifier keys and mouse buttons are down, from the operating system or from a
 * source installed by ScopedKeyStateSource. One function-local static holds the installed source;
 * readKeyState calls it when it is non-empty, else readPlatformKeyState. Each ScopedKeyStateSource
 * swaps its source in and restores the previous one on destruction, so nested scopes must end in
 * reverse order.
 */
#include "editor/KeyStateSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

#include <utility>

namespace ombAaxAutomation
{
namespace
{
// A function-local static exists from first use; an empty function means no override is installed.
KeyStateSource& installedSource()
{
    static KeyStateSource source;
    return source;
}

#if JUCE_WINDOWS
bool isHeld (int virtualKey)
{
    // The high bit of the result is set while the key or button is down.
    return (::GetAsyncKeyState (virtualKey) & 0x8000) != 0;
}
#endif
} // namespace

KeyState readPlatformKeyState()
{
    KeyState state;

   #if JUCE_WINDOWS
    state.rightButton  = isHeld (VK_RBUTTON);
    state.middleButton = isHeld (VK_MBUTTON);
    state.shift        = isHeld (VK_SHIFT);
    state.alt          = isHeld (VK_MENU);
    state.windowsKey   = isHeld (VK_LWIN) || isHeld (VK_RWIN);
    state.ctrl         = isHeld (VK_CONTROL);
    state.leftButton   = isHeld (VK_LBUTTON);
   #else
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    state.rightButton  = mods.isRightButtonDown();
    state.middleButton = mods.isMiddleButtonDown();
    state.shift        = mods.isShiftDown();
    state.alt          = mods.isAltDown();
    state.ctrl         = mods.isCtrlDown();
    state.leftButton   = mods.isLeftButtonDown();
   #endif

    return state;
}

KeyState readKeyState()
{
    const auto& source = installedSource();
    return source ? source() : readPlatformKeyState();
}

// std::exchange installs the new source and keeps the replaced one in a single step.
ScopedKeyStateSource::ScopedKeyStateSource (KeyStateSource source)
    : previous (std::exchange (installedSource(), std::move (source)))
{
}

ScopedKeyStateSource::~ScopedKeyStateSource()
{
    installedSource() = std::move (previous);
}
} // namespace ombAaxAutomation
