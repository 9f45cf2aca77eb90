/*
 * Runs each hosting test once per plug-in format, loading the built bundle through JUCE's VST3 or
 * LV2 host. load finds and creates the plug-in, and hostState captures the host's saved blob.
 * transformPluginBytes takes the plug-in's own bytes out of either host's wrapping, passes them to
 * a callback and wraps the result again, so tests can read or edit the plug-in's XML state and
 * feed it back through setStateInformation. settle runs one block and then the message loop, so
 * parameter changes and restores have taken effect before values are checked.
 */
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
    // One test parameter: a display name, a factory for a fresh JUCE host format, and the folder
    // of the bundle to load.
    struct Format
    {
        const char* name;
        std::function<std::unique_ptr<juce::AudioPluginFormat>()> make;
        juce::String bundle;
    };

    // Lets GoogleTest print a parameter by its name instead of its raw bytes in failure messages.
    void PrintTo (const Format& format, std::ostream* stream) { *stream << format.name; }

    // The build's bundles, unless the environment names others (an installed copy).
    juce::String bundleFolder (const char* variable, const char* built)
    {
        // With an empty default, an unset variable and a set-but-empty one both fall back to the
        // built path.
        auto named = juce::SystemStats::getEnvironmentVariable (variable, {});
        return named.isNotEmpty() ? named : juce::String (built);
    }

    // Built on each call, so every test gets its own host format from make instead of sharing one.
    std::vector<Format> formats()
    {
        return {
            { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, bundleFolder ("TW_VST3_BUNDLE", TW_VST3_BUNDLE) },
            { "LV2",  [] { return std::make_unique<juce::LV2PluginFormat>(); },  bundleFolder ("TW_LV2_BUNDLE", TW_LV2_BUNDLE) },
        };
    }

    // Returns null when the format finds no types at the identifier, and the caller turns that
    // into a failed assertion that names the bundle. Only the first description found is created,
    // at 48 kHz with 512-sample blocks.
    std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& bundle)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        auto identifier = juce::File (bundle).getFullPathName();
        // VST3 types are looked up by the bundle's full path. LV2 types are first found by a
        // non-recursive scan of the bundle's parent folder and are then looked up by URI.
        if (format.getName() == "LV2")
        {
            // LV2 plug-ins are found by URI once their folder has been scanned.
            format.searchPathsForPlugins (juce::FileSearchPath (juce::File (bundle).getParentDirectory().getFullPathName()), false);
            identifier = "https://tarnwell.invalid/plugins/Tarnwell";
        }
        format.findAllTypesForFile (found, identifier);
        if (found.isEmpty())
            return nullptr;

        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
        // A creation error fails the test, but the instance is still returned, so a null one is
        // reported by the caller's assertion.
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    // Hosts wrap the plug-in's own bytes: JUCE's VST3 host as base64 in XML of its own (the component's
    // stream: our XML, then the wrapper's private data), its LV2 host as a base64 string in a Turtle preset.
    using Transform = std::function<juce::MemoryBlock (const juce::MemoryBlock&)>;

    // Finds the base64 value after the StateString marker in the Turtle text and decodes it. It
    // passes the bytes through transform and puts the re-encoded result back between the same
    // quotes, so the rest of the preset is unchanged. A blob without the marker is given to
    // transform whole.
    juce::MemoryBlock transformLv2Preset (const juce::MemoryBlock& hostBlob, const Transform& transform)
    {
        auto preset = hostBlob.toString();
        const juce::String marker (":StateString> \"");
        auto start = preset.indexOf (marker);
        if (start < 0)
            return transform (hostBlob);
        start += marker.length();
        // The value runs to the next double quote, and base64 text has none, so this is its
        // closing quote.
        auto end = preset.indexOfChar (start, '"');

        juce::MemoryBlock pluginBytes;
        pluginBytes.fromBase64Encoding (preset.substring (start, end));
        auto rewritten = preset.replaceSection (start, end - start, transform (pluginBytes).toBase64Encoding());
        // Built from the string's UTF-8 bytes without a trailing null byte.
        return { rewritten.toRawUTF8(), rewritten.getNumBytesAsUTF8() };
    }

    // Tries the VST3 wrapping first, which is binary XML with an IComponent child whose text is
    // the base64 plug-in stream. Anything else, including the LV2 host's preset, goes on to
    // transformLv2Preset.
    juce::MemoryBlock transformPluginBytes (const juce::MemoryBlock& hostBlob, const Transform& transform)
    {
        auto container = juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize());
        auto* component = container != nullptr ? container->getChildByName ("IComponent") : nullptr;
        if (component == nullptr)
            return transformLv2Preset (hostBlob, transform);

        juce::MemoryBlock pluginBytes;
        pluginBytes.fromBase64Encoding (component->getAllSubText());
        // The old text is removed before the new text is added, because otherwise getAllSubText
        // would join both on the next read.
        component->deleteAllTextElements();
        component->addTextElement (transform (pluginBytes).toBase64Encoding());

        juce::MemoryBlock wrapped;
        // Re-encoded in the same binary XML form that getXmlFromBinary read, so the host can
        // restore from it.
        juce::AudioProcessor::copyXmlToBinary (*container, wrapped);
        return wrapped;
    }

    // Uses the transform only to read. The callback records the bytes and returns them unchanged,
    // and the wrapped result is thrown away.
    juce::String pluginStateText (const juce::MemoryBlock& hostBlob)
    {
        juce::String text;
        transformPluginBytes (hostBlob, [&text] (const juce::MemoryBlock& bytes)
        {
            text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
            return bytes;
        });
        // Cuts after the closing state tag, which drops anything the wrapper stores after the
        // plug-in's XML. If the tag is absent, JUCE returns the whole text.
        return text.upToLastOccurrenceOf ("</BrisvaleState>", true, false);
    }

    juce::MemoryBlock hostState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock block;
        instance.getStateInformation (block);
        return block;
    }

    // Both hosts hand parameter changes over in the next block, and the plug-in's answers come back
    // through the message thread.
    void settle (juce::AudioPluginInstance& instance)
    {
        // A stereo 512-sample block, the size given to prepareToPlay. Its output is ignored.
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        instance.processBlock (audio, midi);
        // Gives the message loop 100 ms to deliver the plug-in's message-thread replies.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }
}

// The initialiser member starts JUCE's message manager before each test body and shuts it down
// afterwards.
class PluginHosting : public ::testing::TestWithParam<Format>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_P (PluginHosting, LoadsPassesMidiThroughAndRestoresItsState)
{
    auto format = GetParam().make();
    auto instance = load (*format, GetParam().bundle);
    ASSERT_NE (instance, nullptr) << "no plug-in found in " << GetParam().bundle;

    EXPECT_EQ (instance->getName(), "Tarnwell");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());

    instance->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 300);
    instance->processBlock (audio, midi);

    std::vector<std::pair<int, int>> passed;
    // processBlock rewrites the buffer in place. The expected pairs require both notes to come
    // back at samples 10 and 300, with nothing added.
    for (auto metadata : midi)
        passed.emplace_back (metadata.samplePosition, metadata.getMessage().getNoteNumber());
    EXPECT_EQ (passed, (std::vector<std::pair<int, int>> { { 10, 60 }, { 300, 60 } }));

    auto saved = hostState (*instance);
    auto savedText = pluginStateText (saved);
    EXPECT_TRUE (savedText.contains ("<BrisvaleState schemaVersion=\"2\">")) << savedText;

    auto resized = transformPluginBytes (saved, [] (const juce::MemoryBlock& bytes)
    {
        // Turns a saved 0 by 0 editor size into 900 by 700. If the state holds any other size, the
        // replace changes nothing and the check below fails.
        auto text = bytes.toString().replace ("editorWidth=\"0\" editorHeight=\"0\"", "editorWidth=\"900\" editorHeight=\"700\"");
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    });
    instance->setStateInformation (resized.getData(), (int) resized.getSize());
    // A wrapper may restore from a thread of its own; the processor then applies it on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    // Saves again and reads the result, so the check covers both the restore and the next save.
    EXPECT_TRUE (pluginStateText (hostState (*instance)).contains ("editorWidth=\"900\" editorHeight=\"700\""))
        << pluginStateText (hostState (*instance));

    instance->releaseResources();
}

// A host that reloads a session gets the parameter back, and one restoring a state without it gets the default.
TEST_P (PluginHosting, TimbreModulationComesBackWithTheState)
{
    auto format = GetParam().make();
    auto instance = load (*format, GetParam().bundle);
    ASSERT_NE (instance, nullptr) << "no plug-in found in " << GetParam().bundle;
    instance->prepareToPlay (48000.0, 512);

    // The LV2 host puts a bypass parameter of its own first.
    juce::AudioProcessorParameter* parameter = nullptr;
    // Matches by name rather than by index, and keeps the last match.
    for (auto* candidate : instance->getParameters())
        if (candidate->getName (64) == "Timbre Modulation")
            parameter = candidate;
    ASSERT_NE (parameter, nullptr);
    EXPECT_EQ (parameter->getValue(), 0.5f);

    parameter->setValue (0.8f);   // 60%
    settle (*instance);
    auto saved = hostState (*instance);
    // Only the leading digits of the stored value are compared, so any digits after them pass.
    EXPECT_TRUE (pluginStateText (saved).contains ("<Parameters timbreModulation=\"0.6")) << pluginStateText (saved);

    // Moved away first, so the restore below has a visible effect.
    parameter->setValue (0.1f);
    settle (*instance);
    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    settle (*instance);
    // Uses a tolerance because the value makes a round trip through the saved text.
    EXPECT_NEAR (parameter->getValue(), 0.8f, 1.0e-6f);

    auto older = transformPluginBytes (saved, [] (const juce::MemoryBlock& bytes)
    {
        auto text = bytes.toString();
        auto start = text.indexOf ("<Parameters");
        // Removes from the element's start through its self-closing "/>", which is where the +2
        // comes from. For example, a start at 120 and "/>" at 170 removes 52 characters.
        text = text.replaceSection (start, text.indexOf (start, "/>") + 2 - start, {});
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    });
    // Makes sure the element is really gone before the restore is judged.
    ASSERT_FALSE (pluginStateText (older).contains ("Parameters")) << pluginStateText (older);
    instance->setStateInformation (older.getData(), (int) older.getSize());
    settle (*instance);
    // A state without the element must reset the parameter to its 0.5 default instead of leaving
    // it at 0.8.
    EXPECT_EQ (parameter->getValue(), 0.5f);

    instance->releaseResources();
}

// Names each instance after its format, for example
// Formats/PluginHosting.LoadsPassesMidiThroughAndRestoresItsState/VST3.
INSTANTIATE_TEST_SUITE_P (Formats, PluginHosting, ::testing::ValuesIn (formats()),
                          [] (const auto& info) { return std::string (info.param.name); });
