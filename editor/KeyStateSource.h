#pragma once

#include <functional>

namespace ombAaxAutomation
{
// Which modifier keys and mouse buttons are held down at one moment.
struct KeyState
{
    bool ctrl = false;
    bool windowsKey = false; // either Windows key
    bool alt = false;
    bool shift = false;
    bool leftButton = false;
    bool rightButton = false;
    bool middleButton = false;
};

// Reports the live key state each time it is called; it must never answer from a cache.
using KeyStateSource = std::function<KeyState()>;

// The key state as the operating system sees it right now, independent of the modifiers that
// the framework recorded with the last mouse or key event.
//
// On Windows every key and button is read with GetAsyncKeyState. Elsewhere the state comes from
// juce::ModifierKeys::getCurrentModifiersRealtime(): its mouse buttons are queried from the
// display server, while Ctrl, Alt and Shift are the state that the framework tracked from key
// events delivered to its own windows. JUCE 7 on Linux has no flag for the Super ("Windows") key
// (its command modifier is Ctrl itself there), so outside Windows the Windows key always reads
// as released and the automation gesture cannot be made with the real keyboard.
KeyState readPlatformKeyState();

// The key state from the installed source: the platform's, unless a ScopedKeyStateSource is
// active. Message thread only.
KeyState readKeyState();

// Replaces the key-state source for its lifetime and then restores the one it replaced, so
// tests can hold keys and buttons without a keyboard. Message thread only.
class ScopedKeyStateSource
{
public:
    explicit ScopedKeyStateSource (KeyStateSource source);
    ~ScopedKeyStateSource();

    ScopedKeyStateSource (const ScopedKeyStateSource&) = delete;
    ScopedKeyStateSource& operator= (const ScopedKeyStateSource&) = delete;

private:
    KeyStateSource previous;
};
} // namespace ombAaxAutomation
