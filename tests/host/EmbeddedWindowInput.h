#pragma once

namespace host_support
{
// Clicks the left mouse button at (x, y) inside the deepest window of width x height below
// parentWindow (an X11 window id), as the display server delivers a click to a plug-in's own
// embedded window. False when there is no such window or no display.
bool clickInEmbeddedWindow (unsigned long parentWindow, int width, int height, int x, int y);
} // namespace host_support
