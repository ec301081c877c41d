#pragma once

#include <dlfcn.h>

namespace testing_support
{
// Xvfb runs without a window manager, so atoms such as WM_STATE do not exist and the framework's
// window code sends requests naming atom 0. A plug-in host or a JUCE application installs an X
// error handler that ignores such errors; a test process has none, and Xlib's default handler
// would exit. Install a handler that ignores them, in the libX11 the framework has loaded (call
// it after juce::Desktop::getInstance()).
//
// The library is also pinned in memory: the framework unloads it at shutdown, and the leak
// checker would then report the data that libX11 keeps for the whole process as lost, since
// nothing mapped points at it any more.
inline void ignoreXErrors()
{
    using ErrorHandler = int (*) (void* display, void* event);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
    {
        if (auto* setHandler = reinterpret_cast<SetErrorHandler> (::dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });

        ::dlclose (x11);
    }
}
} // namespace testing_support
