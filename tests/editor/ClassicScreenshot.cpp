// Opens the classic editor on a real window after an import and a Perform through the build's
// bundle (launcher, interpreter and stand-in engine), and writes a PNG of it.
//   tw_classic_screenshot [output.png [width height [notes [program]]]]
// Without an argument the picture of the short demo melody at 1280 x 800 goes to a temporary file that
// is checked and removed, which is what the test run does; docs/make-screenshots.sh passes the file, the
// editor's size and the number of notes of a generated phrase (20,000 and more are sixteenths and eighths);
// "program" shows the editor as the standalone program has it, which alone goes below 968 pixels wide.

#include "BareXDisplay.h"
#include "editor/shell/TwPluginEditor.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/PerformAndWait.h"
#include "GeneratedPhrase.h"
#include "tests/DemoMelody.h"

#include <iostream>

namespace
{
int fail (const juce::String& why)
{
    std::cerr << why << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    const tw::test::BareXDisplay bareDisplay;
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile scratch ("melody");
    const auto folder = scratch.getFile();
    folder.createDirectory();
    const auto melody = folder.getChildFile ("melody.mid");
    const int width = argc > 3 ? juce::String (argv[2]).getIntValue() : 1280;
    const int height = argc > 3 ? juce::String (argv[3]).getIntValue() : 800;
    const int notes = argc > 4 ? juce::String (argv[4]).getIntValue() : 0;
    if (argc > 5 && juce::String (argv[5]) == "program")
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    }
    if (width < 100 || height < 100)
        return fail ("usage: tw_classic_screenshot [output.png [width height [notes [program]]]]");
    if (notes > 0)
        tw::test::writeGeneratedPhrase (melody, notes, notes >= 20000);
    else
        tw::test::writeDemoMelody (melody);

    auto processor = std::make_unique<Zn4RecordProcessor> (juce::File (TW_BUNDLE_CONTENTS));
    processor->selection->midiMode = "mpe";
    processor->shellState->lanes = { "velocity", "pressure", "pitch", "timbre" };
    if (auto error = processor->importSource (melody); error.isNotEmpty())
        return fail ("import: " + error);
    if (auto error = tw::test::performAndWait (*processor, processor->selection->midiMode); error.isNotEmpty())
        return fail ("perform: " + error);

    std::unique_ptr<juce::AudioProcessorEditor> editor (std::make_unique<tw::TwPluginEditor> (*processor));
    editor->setSize (width, height);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (600);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    editor->removeFromDesktop();
    editor.reset();
    processor.reset();
    folder.deleteRecursively();

    // A drawn editor has the accent of the performed notes and the title somewhere.
    int accent = 0;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (image.getPixelAt (x, y).getARGB() == 0xFFFF5722)
                ++accent;
    if (image.getWidth() != width || image.getHeight() != height || accent < 50)
        return fail ("the snapshot does not show the editor");

    const bool keep = argc > 1;
    const auto output = keep ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                             : juce::File::createTempFile (".png");
    output.deleteFile();
    {
        juce::FileOutputStream stream (output);
        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            return fail ("cannot write " + output.getFullPathName());
    }
    const bool readable = juce::ImageFileFormat::loadFrom (output).getWidth() == width;
    if (! keep)
        output.deleteFile();
    return readable ? 0 : fail ("the PNG does not read back");
}
