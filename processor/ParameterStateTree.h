#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The parameter-state tree: the format in which the live state, each A/B slot, the host state's
// slot entries and every preset file hold the parameter values. The root has the parameter
// state's type ("KLOMPARParamsV1"); each "PARAM" child has an "id" and a "value" in the
// parameter's own units (Hz, dB, ms, percent, 0/1 for a switch, the index of a choice).
//
// These functions work only on trees and elements the caller owns (copies or freshly parsed
// ones), take no lock and never throw on bad content: failures are reported by the result.
// Of the parameter state they read only what never changes, its type name and its parameters,
// never the live tree, which a host restore may replace on another thread at any moment; so
// any thread may call them.

// The type of the live parameter state, the root of every tree in this format.
inline constexpr const char* parameterStateType = "KLOMPARParamsV1";

// Strict decimal reader: optional sign, digits with an optional "." (at least one digit), an
// optional exponent, nothing else apart from surrounding white space. True only for a finite
// result.
bool parseStrictNumber (const juce::String& text, double& out);

// True when the element's tag is exactly the state's type, every child is an element tagged
// exactly "PARAM" without children, with a non-empty known "id" and a strict numeric "value",
// and a repeated id always carries the same number.
bool validateParameterStateXml (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& state);

// Completes the tree to exactly one legal entry for every parameter not in excludedIds:
// unknown, excluded and repeated entries go, values are clamped and made legal, missing
// parameters are appended with their defaults in host order. On failure (wrong type, or a kept
// value that is no number) the tree is left untouched and false is returned.
bool completeParameterTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state,
                            const juce::StringArray& excludedIds);

// Where a parameter state from outside is headed. A slot's state never carries the bypass and
// may predate the filters' off positions; a preset file carries its own bypass.
enum class IncomingState { slot, presetFile };

// The one reading of a parameter state that comes from outside (a host state's slot, a slot
// state block being stored, switched to or pasted, a preset file): validateParameterStateXml,
// the tree built from the element, migrateFilterOffSentinels for a slot, completeParameterTree
// (without bypassOn for a slot), then the root properties "isStateA" and "presetName" removed.
// The completed tree, or an invalid tree when any step refuses, so one value that is no finite
// number refuses the whole state.
juce::ValueTree readIncomingParameterState (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& state,
                                            IncomingState destination);

// Sets the first entry for id to value, appending a "PARAM" child when there is none.
void writeParamValue (juce::ValueTree& tree, const juce::String& id, double value);

// Sets every "PARAM" node (at any depth) that names a parameter of the state to its default.
void writeDefaultValuesToTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state);

// Replaces the target's entries for id by a copy of the source's first one, appended last.
// False when the source has none (the target then holds no entry for id).
bool carryParamFromTree (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& id);

// Removes every top-level "PARAM" child with the given id.
void removeParamsWithId (juce::ValueTree& tree, const juce::String& id);

// Removes what a slot never stores: the root properties "isStateA" and "presetName" and every
// bypassOn entry.
void stripVolatileStateItems (juce::ValueTree& tree);

// Trees written before the filters had off positions used 10 Hz (high-pass) and 20000 Hz
// (low-pass) for off. Turns exactly those into the off values 0 and 20001 and marks the tree
// with "filterOffSentinelsVersion"; a tree already marked is left alone.
void migrateFilterOffSentinels (juce::ValueTree& tree);

//==============================================================================
// Reading XML that comes from outside (host state, slot blocks, preset files).
//
// JUCE's parser recurses once per nesting level and expands entities declared in a DOCTYPE
// (recursively, and from files for SYSTEM entities), so such text is checked before parsing:
// no DOCTYPE, and no deeper nesting than our formats ever need.
inline constexpr int maxTrustedXmlDepth = 32;

bool isXmlSafeToParse (const char* utf8, size_t numBytes);

// Reads the framework's binary XML wrapper (as juce::AudioProcessor::getXmlFromBinary does),
// refusing a wrong magic, a length field that runs past the data, text that is not UTF-8 and
// text that isXmlSafeToParse refuses.
std::unique_ptr<juce::XmlElement> parseBinaryXmlSafely (const void* data, size_t numBytes);

// juce::parseXML for a whole document text (e.g. a preset file), with the same checks.
std::unique_ptr<juce::XmlElement> parseXmlTextSafely (const juce::String& text);
