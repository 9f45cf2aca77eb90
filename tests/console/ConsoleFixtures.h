#pragma once

#include "console/resources/ConsoleResources.h"
#include "console/resources/ConsoleSkin.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tw::console::testing
{

/** The embedded files with some of them replaced, for feeding the readers edited skins. */
struct EditedResources
{
    std::map<juce::String, juce::MemoryBlock> replaced;

    void replace (const juce::String& fileName, const juce::String& text)
    {
        replaced[fileName] = juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    void remove (const juce::String& fileName) { replaced[fileName] = {}; }

    /** Parses the embedded JSON file, lets edit change it and stores the result. */
    void editJson (const juce::String& fileName, const std::function<void (juce::var& root)>& edit)
    {
        auto root = juce::JSON::parse (loadEmbeddedResource (fileName).toString());
        edit (root);
        replace (fileName, juce::JSON::toString (root));
    }

    ResourceLoader loader() const
    {
        return [files = replaced] (const juce::String& path)
        {
            const auto it = files.find (path.fromLastOccurrenceOf ("/", false, false));
            return it != files.end() ? it->second : loadEmbeddedResource (path);
        };
    }
};

/** The process skin, read from the embedded files once. */
inline const ConsoleSkin& sharedSkin()
{
    const auto& loaded = loadSharedSkinOnce();
    EXPECT_TRUE (loaded.loaded) << loaded.failure;
    return ConsoleSkin::shared();
}

inline juce::DynamicObject& object (const juce::var& v)
{
    jassert (v.getDynamicObject() != nullptr);
    return *v.getDynamicObject();
}

} // namespace tw::console::testing
