#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// Where Perform finds the launcher and the engine inside the application bundle.
struct HelperPaths
{
    juce::String bundleFolder;
    juce::String launcherFile;
    juce::String runtimeFolder;
    juce::String closureFolder;
};

// Path arithmetic only, from the bundle's Contents folder.
HelperPaths helperPathsIn (const juce::File& contents);

// The launcher is a file and the runtime and code folders exist.
bool payloadComplete (const HelperPaths& paths);

} // namespace tw
