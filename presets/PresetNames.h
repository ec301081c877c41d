#pragma once

#include <juce_core/juce_core.h>

// Cleaning of a preset name typed by the user, before it becomes a file name below "User".
//
// Returns the cleaned name, or empty text with error set to a message for the user: characters
// that file systems refuse become spaces, runs of spaces shrink, trailing dots and spaces go,
// the name is cut to 64 characters (code points), and device names that Windows reserves
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9) are refused.
juce::String sanitisePresetName (const juce::String& typedName, juce::String& error);

// True for a reserved device name; upperCasedName is already in upper case. "COM" or "LPT"
// followed by text that reads as an integer 1..9 by the C atoi rules counts ("COM3 X" does,
// "COM10" and "COMPRESSOR" do not).
bool isReservedDeviceName (const juce::String& upperCasedName);
