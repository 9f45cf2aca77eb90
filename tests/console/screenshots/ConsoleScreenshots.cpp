// Renders the console after a Perform, at the default scale step and at the smallest and largest.
//   tw_console_screenshots <folder>   writes console-2000-notes-stepN.png and
//                                     console-20000-notes-stepN.png (N = 0, 2, 4) there: a phrase
//                                     of 2,000 notes and one of 20,000, made up here
//   tw_console_screenshots            renders a short melody into a temporary folder, checks the
//                                     sizes, removes it
// Run it under a display (Xvfb will do); docs/make-console-screenshots.sh sets one of 2560 x 1440,
// on which the largest step fits.

#include "console/ConsoleEditorFactory.h"
#include "console/ConsoleScaleSteps.h"
#include "console/TwConsolePluginEditor.h"
#include "processor/Zn4RecordProcessor.h"

#include "tests/DemoMelody.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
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

// A single melodic line as a player might write it, 120 BPM in 4/4: four-bar phrases that rise
// and fall by scale steps with the odd leap, a breath at each phrase's end, a velocity arch over
// each phrase. Faster notes make the longer phrase, as in a study of runs.
void writePhrase (const juce::File& file, int noteCount, bool runs)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

    const int scale[] = { 0, 2, 4, 5, 7, 9, 11 };
    const double slowBeats[] = { 0.5, 0.5, 0.5, 1.0, 1.0, 0.75, 0.25, 1.5, 2.0 };
    const double fastBeats[] = { 0.25, 0.25, 0.25, 0.25, 0.5, 0.5, 0.125, 0.125 };
    juce::Random random (noteCount);
    int degree = 14;   // C5 in the scale's steps from C3
    double beat = 0.0, phraseStart = 0.0;

    for (int i = 0; i < noteCount; ++i)
    {
        // Steps and the odd leap, drawn back toward the middle of the range.
        int leap = random.nextInt (10) == 0 ? random.nextInt (9) - 4 : random.nextInt (5) - 2;
        leap += degree > 19 ? -1 : degree < 10 ? 1 : 0;
        degree = juce::jlimit (5, 24, degree + leap);
        const int pitch = 48 + 12 * (degree / 7) + scale[degree % 7];

        const double length = runs ? fastBeats[random.nextInt (juce::numElementsInArray (fastBeats))]
                                   : slowBeats[random.nextInt (juce::numElementsInArray (slowBeats))];
        const double inPhrase = (beat - phraseStart) / 16.0;
        const int velocity = juce::jlimit (30, 124, 64 + (int) (44.0 * std::sin (inPhrase * juce::MathConstants<double>::pi))
                                                        + random.nextInt (13) - 6);

        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) velocity), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), (beat + length * 0.9) * 480.0);
        beat += length;

        if (beat - phraseStart >= 16.0)
        {
            beat += 1.0;   // a breath
            phraseStart = beat;
        }
    }

    tw::test::writeTrack (file, track);
}

// The console over the program's bundle after Perform was pressed on it with a phrase, at each
// of the steps: written as <name>-stepN.png.
int renderPerformance (const juce::File& melody, const juce::String& name, std::initializer_list<int> steps,
                       const juce::File& outputFolder)
{
    Zn4RecordProcessor processor (juce::File (TW_BUNDLE_CONTENTS));
    processor.selection->midiMode = "mpe";

    if (auto error = processor.importSource (melody); error.isNotEmpty())
    {
        std::cerr << "import: " << error << "\n";
        return 1;
    }

    auto editor = tw::console::createConsoleEditor (processor);

    if (editor == nullptr)
    {
        std::cerr << "the console did not bind to the program's bundle\n";
        return 1;
    }

    auto& view = dynamic_cast<tw::console::TwConsolePluginEditor&> (*editor).getView();
    auto& controller = view.getController();
    view.setScaleIndex (2);

    // As the program's window attaches the console: its tempo and clock displays show.
    controller.hooks.getTempoSource = [] { return 1; };
    controller.hooks.getBpm = [] { return 120.0; };
    controller.hooks.clockStatusText = [] { return juce::String ("No MIDI clock input"); };
    controller.hooksAttached = true;
    controller.signature.clear();
    controller.refresh();
    const auto& buttons = juce::SharedResourcePointer<tw::console::SharedConsoleSkin>()->skin.buttons;

    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.getReference (i).id == "perform")
            controller.pressButton (i);

    // The pending state is painted before Perform runs; a long phrase takes its time.
    editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto giveUp = juce::Time::getMillisecondCounter() + 600000;

    while (! controller.host().isPerformanceReady() && controller.actionText.isEmpty()
           && juce::Time::getMillisecondCounter() < giveUp)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    if (! controller.host().isPerformanceReady())
    {
        std::cerr << name << ": the perform did not finish: " << controller.actionText << "\n";
        return 1;
    }

    outputFolder.createDirectory();

    for (const int step : steps)
    {
        view.setScaleIndex (step);
        // Let the lanes find the new performance and the lamps settle.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

        const auto wanted = view.sizeForScaleIndex (step);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

        if (! writePng (image, outputFolder.getChildFile (name + "-step" + juce::String (step) + ".png")))
            return 1;

        if (image.getWidth() != wanted.x || image.getHeight() != wanted.y)
        {
            std::cerr << name << " step " << step << " is " << image.getWidth() << " x " << image.getHeight()
                      << ", not " << wanted.x << " x " << wanted.y << "\n";
            return 1;
        }
    }

    return 0;
}

int run (const juce::File& outputFolder, bool forTheDocs)
{
    std::cout << "main display user area "
              << tw::console::ConsoleScaleSteps::mainDisplayUserArea().value_or (juce::Rectangle<float>()).toString() << "\n";

    const juce::TemporaryFile scratch ("melody");
    scratch.getFile().createDirectory();
    int result = 0;

    if (forTheDocs)
    {
        for (const int notes : { 2000, 20000 })
        {
            const auto melody = scratch.getFile().getChildFile (juce::String (notes) + ".mid");
            writePhrase (melody, notes, notes > 2000);
            result = result != 0 ? result
                                 : renderPerformance (melody, "console-" + juce::String (notes) + "-notes", { 2, 0, 4 },
                                                      outputFolder);
        }
    }
    else
    {
        const auto melody = scratch.getFile().getChildFile ("melody.mid");
        tw::test::writeDemoMelody (melody);
        result = renderPerformance (melody, "console-demo", { 0, 2, 4 }, outputFolder);
        outputFolder.deleteRecursively();
    }

    scratch.getFile().deleteRecursively();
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
