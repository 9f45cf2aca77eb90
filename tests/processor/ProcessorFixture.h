/*
 * Gives processor tests a Zn4RecordProcessor whose bundle lives at a temporary file path, with
 * helpers that write ui_manifest.json into its Contents/Resources folder before the processor is
 * made.
 */
#pragma once

#include "processor/ProcessorHost.h"
#include "processor/Zn4RecordProcessor.h"

#include <gtest/gtest.h>

// A processor over a bundle of its own, built in a temporary folder.
class ProcessorFixture : public ::testing::Test
{
protected:
    // Declared first, so JUCE is set up before the other members and torn down after them.
    juce::ScopedJuceInitialiser_GUI juce;
    // Only its path is used; installManifest turns it into a folder tree.
    juce::TemporaryFile bundle;

    juce::File contents() const { return bundle.getFile().getChildFile ("Contents"); }

    void installManifest (const juce::String& text)
    {
        auto file = contents().getChildFile ("Resources").getChildFile ("ui_manifest.json");
        // Makes the missing Contents and Resources folders so that the write below has somewhere
        // to go.
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

    void installFixtureManifest()
    {
        installManifest (juce::File (TW_TEST_DATA_DIR).getChildFile ("processor_manifest.json").loadFileAsString());
    }

    std::unique_ptr<Zn4RecordProcessor> makeProcessor()
    {
        return std::make_unique<Zn4RecordProcessor> (contents());
    }

    // Removes the whole folder tree the helpers built under the bundle path.
    ~ProcessorFixture() override { bundle.getFile().deleteRecursively(); }
};
