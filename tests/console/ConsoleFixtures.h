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

/** The embedded skin, read once for the test program. A copy of the tests' own, apart from the
    one open consoles share, so that tests can watch that one come and go. */
inline const ConsoleSkin& sharedSkin()
{
    static const ConsoleSkin skin = []
    {
        ConsoleSkin read;
        juce::String error;
        EXPECT_TRUE (readSkinManifest (read, embeddedResources(), error)) << error;
        return read;
    }();
    return skin;
}

inline juce::DynamicObject& object (const juce::var& v)
{
    jassert (v.getDynamicObject() != nullptr);
    return *v.getDynamicObject();
}

} // namespace tw::console::testing
