/*
 * Looks up resources in the embedded table, either by identifier or by original file name. The
 * file-name lookup is wrapped as the ResourceLoader that the console readers use.
 */
#include "console/resources/ConsoleResources.h"

#include "ConsoleBinaryData.h"

#include <cstring>

namespace tw::console
{

const char* findResource (const char* identifier, int& size)
{
    // size is cleared first so that every early return reports 0.
    size = 0;

    if (identifier == nullptr || *identifier == 0)
        return nullptr;

    return embedded::getNamedResource (identifier, size);
}

const char* resourceFileName (const char* identifier)
{
    if (identifier == nullptr)
        return nullptr;

    return embedded::getNamedResourceOriginalFilename (identifier);
}

juce::MemoryBlock loadEmbeddedResource (const juce::String& path)
{
    // Only the last path component is compared, so "skins/a/default.json" and "default.json" find
    // the same file. The first match in table order wins.
    const auto key = path.fromLastOccurrenceOf ("/", false, false);

    for (int i = 0; i < embedded::namedResourceListSize; ++i)
    {
        const auto* identifier = embedded::namedResourceList[i];
        const auto* fileName = resourceFileName (identifier);

        if (fileName == nullptr || std::strcmp (fileName, key.toRawUTF8()) != 0)
            continue;

        int size = 0;
        const auto* data = findResource (identifier, size);

        // A matched file with no data gives an empty block, the same as no match at all.
        if (data == nullptr || size <= 0)
            return {};

        return juce::MemoryBlock (data, (size_t) size);
    }

    return {};
}

ResourceLoader embeddedResources()
{
    return [] (const juce::String& path) { return loadEmbeddedResource (path); };
}

} // namespace tw::console
