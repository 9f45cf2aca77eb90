#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tw::console
{

/** The bytes of an embedded resource by its identifier ("default_json"), found through
    the identifier's hash. Null with size 0 when nothing matches. The data is static. */
const char* findResource (const char* identifier, int& size);

/** The file name of the resource with this identifier, or null. */
const char* resourceFileName (const char* identifier);

/** A copy of the resource whose file name is the path's last component; folders in the
    path are ignored. Empty when no file has that name. */
juce::MemoryBlock loadEmbeddedResource (const juce::String& path);

/** How the console's readers fetch a file. The program always uses the embedded table;
    tests hand the readers edited files through the same door. */
using ResourceLoader = std::function<juce::MemoryBlock (const juce::String& path)>;

ResourceLoader embeddedResources();

} // namespace tw::console
