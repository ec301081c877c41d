/*
 * Sends a synthetic left click to a window embedded below a given X11 window, calling Xlib through
 * function pointers looked up in the libX11 that is already loaded. The Xlib struct holds that
 * library handle and the pointers. clickInEmbeddedWindow checks that all of them were found, opens
 * its own display connection and searches below the parent for the deepest window of the requested
 * size. It sends that window a press and then a release with XSendEvent, flushes, and closes the
 * connection. It returns false when the library, the display or the window is missing.
 */
#include "host/EmbeddedWindowInput.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

// Kept apart from the framework's headers: Xlib's macros (KeyPress, None, Bool) clash with them.
// The library is the one the framework has already loaded; nothing here links against it.
namespace host_support
{
namespace
{
template <typename Function>
Function* lookUp (void* library, const char* name)
{
    return reinterpret_cast<Function*> (::dlsym (library, name));
}

struct Xlib
{
    // RTLD_NOLOAD gives a handle only if libX11 is already in the process, and null otherwise; a
    // handle it does give adds a reference, which the destructor's dlclose gives back.
    Xlib() : library (::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {}
    ~Xlib()
    {
        if (library != nullptr)
            ::dlclose (library);
    }

    bool isValid() const
    {
        return library != nullptr && openDisplay != nullptr && closeDisplay != nullptr && queryTree != nullptr
            && getAttributes != nullptr && sendEvent != nullptr && flush != nullptr && free != nullptr;
    }

    // Declared before the function pointers, so it is initialised first; their initialisers read
    // it.
    void* library;
    decltype (&::XOpenDisplay) openDisplay = lookUp<decltype (::XOpenDisplay)> (library, "XOpenDisplay");
    decltype (&::XCloseDisplay) closeDisplay = lookUp<decltype (::XCloseDisplay)> (library, "XCloseDisplay");
    decltype (&::XQueryTree) queryTree = lookUp<decltype (::XQueryTree)> (library, "XQueryTree");
    decltype (&::XGetWindowAttributes) getAttributes = lookUp<decltype (::XGetWindowAttributes)> (library, "XGetWindowAttributes");
    decltype (&::XSendEvent) sendEvent = lookUp<decltype (::XSendEvent)> (library, "XSendEvent");
    decltype (&::XFlush) flush = lookUp<decltype (::XFlush)> (library, "XFlush");
    decltype (&::XFree) free = lookUp<decltype (::XFree)> (library, "XFree");
};

// The deepest descendant of `window` (itself included) with the given size, or 0.
::Window findWindowOfSize (const Xlib& x, ::Display* display, ::Window window, int width, int height)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;
    ::Window found = 0;

    if (x.queryTree (display, window, &root, &parent, &children, &numChildren) != 0)
    {
        // Children are searched before the window itself, and the loop stops at the first subtree
        // with a match, so a matching descendant wins over a matching ancestor.
        for (unsigned int i = 0; i < numChildren && found == 0; ++i)
            found = findWindowOfSize (x, display, children[i], width, height);
        if (children != nullptr)
            x.free (children);
    }

    if (found == 0)
    {
        ::XWindowAttributes attributes {};
        // Only the size is compared here, so an unmapped window of that size can match too.
        if (x.getAttributes (display, window, &attributes) != 0 && attributes.width == width && attributes.height == height)
            found = window;
    }

    return found;
}

void sendButton (const Xlib& x, ::Display* display, ::Window window, int type, int px, int py)
{
    ::XEvent event {};
    auto& button = event.xbutton;
    button.type = type;
    button.display = display;
    button.window = window;
    button.root = DefaultRootWindow (display);
    button.time = CurrentTime;
    button.x = px;
    button.y = py;
    // A release carries Button1Mask because the state field gives the buttons as they were just
    // before the event, when the button was still down.
    button.state = type == ButtonRelease ? Button1Mask : 0;
    button.button = Button1;
    button.same_screen = True;
    // Propagate is True, so if no client selected this mask on the target, the server passes the
    // event up to its ancestors.
    x.sendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
}
} // namespace

bool clickInEmbeddedWindow (unsigned long parentWindow, int width, int height, int px, int py)
{
    const Xlib x;
    if (! x.isValid())
        return false;

    auto* display = x.openDisplay (nullptr);
    if (display == nullptr)
        return false;

    const auto target = findWindowOfSize (x, display, (::Window) parentWindow, width, height);
    if (target != 0)
    {
        sendButton (x, display, target, ButtonPress, px, py);
        sendButton (x, display, target, ButtonRelease, px, py);
        // Xlib buffers requests; the flush sends both events to the server before the connection
        // closes.
        x.flush (display);
    }

    x.closeDisplay (display);
    return target != 0;
}
} // namespace host_support
