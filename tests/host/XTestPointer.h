#pragma once

#include <optional>

namespace host_support
{
// The X server's pointer, moved and pressed through the XTest extension as a user's mouse is:
// the events reach whatever window lies under it, the plug-in's own window embedded in the
// host's included. Holds its own display connection; a button still held is released when the
// object goes.
class XTestPointer
{
public:
    struct Point
    {
        int x, y;
    };

    XTestPointer();
    ~XTestPointer();

    bool isAvailable() const noexcept { return display != nullptr; }

    // The screen position of the deepest window below `window` (an X window id) with this size:
    // the plug-in's window inside the host's editor.
    std::optional<Point> findWindowOfSize (unsigned long window, int width, int height) const;

    void moveTo (Point screenPosition);
    void press();
    void release();

private:
    void sync() const;

    void* display = nullptr;
    bool buttonDown = false;
};
} // namespace host_support
