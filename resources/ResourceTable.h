#pragma once

// The embedded resources: the factory presets, typefaces and images, generated into the
// BinaryData namespace at build time. namedResourceList holds the resource names
// ("Default_omb"), resourceFilenames the file names they came from ("Default.omb"), in the
// same order; getNamedResource looks a resource up by its name.
#include <BinaryData.h>

namespace BinaryData
{
// JUCE's generator calls this table originalFilenames.
inline const char* const* const resourceFilenames = originalFilenames;
} // namespace BinaryData
