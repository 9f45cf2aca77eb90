/*
 * Loads the source tree's processor/ui_manifest.json through the processor's own loader on first
 * use and keeps it for all manifest tests; optionIds flattens option lists to their ids.
 */
#include "ShippedManifest.h"

namespace tw::test
{

const ShippedManifest& shippedManifest()
{
    static const ShippedManifest shipped = []
    {
        ShippedManifest loaded;
        auto file = juce::File (TW_SOURCE_DIR).getChildFile ("processor/ui_manifest.json");
        loaded.loadError = tw::loadManifestFile (loaded.manifest, file);
        return loaded;
    }();
    return shipped;
}

juce::StringArray optionIds (const juce::Array<tw::DomainEntry>& options)
{
    juce::StringArray ids;
    for (auto& option : options)
        ids.add (option.id);
    return ids;
}

} // namespace tw::test
