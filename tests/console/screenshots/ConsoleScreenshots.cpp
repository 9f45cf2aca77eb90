// Renders the console at its smallest and largest scale steps, and after a Perform.
//   tw_console_screenshots <folder>   writes console-step0.png, console-step4.png and
//                                     console-performed.png there
//   tw_console_screenshots            renders into a temporary folder, checks the sizes, removes it
// Run it under a display (Xvfb will do); docs/make-console-screenshots.sh sets one of 1920 x 1200.

#include "console/ConsoleEditorFactory.h"
#include "console/ConsoleScaleSteps.h"
#include "console/TwConsolePluginEditor.h"
#include "processor/Zn4RecordProcessor.h"

#include "tests/DemoMelody.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }

    std::cout << file.getFullPathName() << " " << image.getWidth() << " x " << image.getHeight() << "\n";
    return true;
}

// The console over the program's bundle after Perform was pressed on it: the roll, the lanes
// and the lamps show the performance of a short melody.
int renderPerformed (const juce::File& outputFolder)
{
    const juce::TemporaryFile scratch ("melody");
    scratch.getFile().createDirectory();
    const auto melody = scratch.getFile().getChildFile ("melody.mid");
    tw::test::writeDemoMelody (melody);

    int result = 0;
    {
        Zn4RecordProcessor processor (juce::File (TW_BUNDLE_CONTENTS));
        processor.selection->midiMode = "mpe";

        if (auto error = processor.importSource (melody); error.isNotEmpty())
        {
            std::cerr << "import: " << error << "\n";
            result = 1;
        }
        else if (auto editor = tw::console::createConsoleEditor (processor); editor == nullptr)
        {
            std::cerr << "the console did not bind to the program's bundle\n";
            result = 1;
        }
        else
        {
            auto& view = dynamic_cast<tw::console::TwConsolePluginEditor&> (*editor).getView();
            auto& controller = view.getController();
            view.setScaleIndex (2);
            const auto& buttons = juce::SharedResourcePointer<tw::console::SharedConsoleSkin>()->skin.buttons;

            for (int i = 0; i < buttons.size(); ++i)
                if (buttons.getReference (i).id == "perform")
                    controller.pressButton (i);

            editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            for (int turn = 0; turn < 6000 && (controller.performPending || controller.host().isPerforming()); ++turn)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

            // Let the lanes find the new performance and the lamps settle.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

            if (! controller.host().isPerformanceReady())
            {
                std::cerr << "the perform did not finish: " << controller.actionText << "\n";
                result = 1;
            }
            else if (! writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                                 outputFolder.getChildFile ("console-performed.png")))
            {
                result = 1;
            }
        }
    }

    scratch.getFile().deleteRecursively();
    return result;
}

int run (const juce::File& outputFolder, bool keep)
{
    // A bundle of its own with the source tree's UI manifest, so the console binds as shipped.
    const auto bundle = juce::File::createTempFile ("tw-screenshots");
    const auto contents = bundle.getChildFile ("Contents");
    const auto manifest = contents.getChildFile ("Resources").getChildFile ("ui_manifest.json");
    manifest.getParentDirectory().createDirectory();
    juce::File (TW_SOURCE_DIR).getChildFile ("processor/ui_manifest.json").copyFileTo (manifest);

    int result = 0;
    {
        Zn4RecordProcessor processor (contents);
        auto editor = tw::console::createConsoleEditor (processor);

        if (editor == nullptr)
        {
            std::cerr << "the console did not bind\n";
            result = 1;
        }
        else
        {
            auto& view = dynamic_cast<tw::console::TwConsolePluginEditor&> (*editor).getView();
            std::cout << "main display user area "
                      << tw::console::ConsoleScaleSteps::mainDisplayUserArea().value_or (juce::Rectangle<float>()).toString()
                      << ", first step " << view.getScaleIndex() << "\n";

            outputFolder.createDirectory();

            for (const int step : { 0, 4 })
            {
                view.setScaleIndex (step);
                const auto wanted = view.sizeForScaleIndex (step);
                const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
                const auto file = outputFolder.getChildFile ("console-step" + juce::String (step) + ".png");

                if (! writePng (image, file))
                {
                    result = 1;
                }
                else if (image.getWidth() != wanted.x || image.getHeight() != wanted.y)
                {
                    std::cerr << "step " << step << " is " << image.getWidth() << " x " << image.getHeight()
                              << ", not " << wanted.x << " x " << wanted.y << "\n";
                    result = 1;
                }
            }
        }
    }

    bundle.deleteRecursively();

    if (result == 0)
        result = renderPerformed (outputFolder);

    if (! keep)
        outputFolder.deleteRecursively();

    return result;
}

} // namespace

int main (int argc, char** argv)
{
    // The process-wide skin keeps its images until exit; JUCE's leak counters for images must be
    // made before it, so that they are destroyed after it.
    const juce::Image first (juce::Image::ARGB, 1, 1, true);
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc > 1)
        return run (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), true);

    return run (juce::File::createTempFile ("tw-screenshots-out"), false);
}
