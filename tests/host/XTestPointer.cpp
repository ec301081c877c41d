/*
 * Implements XTestPointer with Xlib and the XTest extension. The constructor keeps a display
 * connection only when XTest is present, so display stays null otherwise, and each public method
 * checks it first. findWindowOfSize searches depth-first for a viewable window of the given size
 * and returns its top-left corner in root coordinates. moveTo, press and release inject events and
 * then call XSync. buttonDown keeps press and release paired, so the destructor can let go of a
 * button still held.
 */
#include "host/XTestPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace host_support
{
namespace
{
// X numbers the left mouse button 1.
constexpr unsigned int leftButton = 1;

Display* toDisplay (void* display) { return static_cast<Display*> (display); }

// Depth-first: a match further down wins over its ancestors.
std::optional<Window> deepestWindowOfSize (Display* display, Window window, int width, int height)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;

    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && ! found.has_value(); ++i)
            found = deepestWindowOfSize (display, children[i], width, height);

        if (children != nullptr)
            XFree (children);
    }

    if (found.has_value())
        return found;

    XWindowAttributes attributes {};
    // IsViewable skips unmapped windows and those under an unmapped ancestor, so a window not yet
    // shown is not reported.
    if (XGetWindowAttributes (display, window, &attributes) != 0
        && attributes.width == width && attributes.height == height && attributes.map_state == IsViewable)
        return window;

    return std::nullopt;
}
} // namespace

XTestPointer::XTestPointer()
{
    auto* connection = XOpenDisplay (nullptr);
    if (connection == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (XTestQueryExtension (connection, &eventBase, &errorBase, &major, &minor) == 0)
    {
        // Without XTest the connection is closed and display stays null, which makes isAvailable
        // false.
        XCloseDisplay (connection);
        return;
    }

    display = connection;
}

XTestPointer::~XTestPointer()
{
    if (display == nullptr)
        return;

    // A button still held is released while the connection is still open.
    release();
    XCloseDisplay (toDisplay (display));
}

std::optional<XTestPointer::Point> XTestPointer::findWindowOfSize (unsigned long window, int width, int height) const
{
    if (display == nullptr)
        return std::nullopt;

    const auto found = deepestWindowOfSize (toDisplay (display), (Window) window, width, height);
    if (! found.has_value())
        return std::nullopt;

    int x = 0, y = 0;
    Window child = 0;
    const auto root = DefaultRootWindow (toDisplay (display));
    // Maps the window's origin (0, 0) to root coordinates; a zero return means the two windows are
    // on different screens.
    if (XTranslateCoordinates (toDisplay (display), *found, root, 0, 0, &x, &y, &child) == 0)
        return std::nullopt;

    return Point { x, y };
}

void XTestPointer::moveTo (Point screenPosition)
{
    if (display == nullptr)
        return;

    // Screen -1 means the pointer's current screen.
    XTestFakeMotionEvent (toDisplay (display), -1, screenPosition.x, screenPosition.y, CurrentTime);
    sync();
}

void XTestPointer::press()
{
    if (display == nullptr || buttonDown)
        return;

    XTestFakeButtonEvent (toDisplay (display), leftButton, True, CurrentTime);
    buttonDown = true;
    sync();
}

void XTestPointer::release()
{
    if (display == nullptr || ! buttonDown)
        return;

    XTestFakeButtonEvent (toDisplay (display), leftButton, False, CurrentTime);
    buttonDown = false;
    sync();
}

void XTestPointer::sync() const
{
    // Waits until the server has processed every request sent so far; False keeps any queued
    // events.
    XSync (toDisplay (display), False);
}
} // namespace host_support
