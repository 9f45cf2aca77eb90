/*
 * Builds the helper's paths by joining fixed relative names onto the bundle's Contents folder,
 * then checks them on disk. helperPathsIn touches no file, so payloadComplete is the only step
 * that tells whether the launcher and both folders are there.
 */
#include "processor/perform/PerformPayload.h"

namespace tw
{

HelperPaths helperPathsIn (const juce::File& contents)
{
    HelperPaths paths;
    paths.bundleFolder = contents.getParentDirectory().getFullPathName();
    paths.launcherFile = contents.getChildFile ("Helpers/BrisvaleZn4Launcher").getFullPathName();
    paths.runtimeFolder = contents.getChildFile ("Resources/runtime").getFullPathName();
    paths.closureFolder = contents.getChildFile ("Resources/closure").getFullPathName();
    return paths;
}

bool payloadComplete (const HelperPaths& paths)
{
    const juce::File launcher (paths.launcherFile);
    return launcher.existsAsFile() && juce::File (paths.runtimeFolder).isDirectory()
           && juce::File (paths.closureFolder).isDirectory();
}

} // namespace tw
