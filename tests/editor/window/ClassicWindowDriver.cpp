// Opens the classic editor of a real processor in a window of its own and reports, every 100 ms, what the editor
// shows and where its buttons sit, for classic_window.sh to drive with xdotool. It writes a melody for the script
// to import and runs until it is stopped. The processor's bundle runs the build's own engine, but only once the
// file named by the probe's "go" line exists, so the script sees the window while a Perform runs.

#include "../BareXDisplay.h"
#include "../MelodyFile.h"
#include "editor/shell/TwPluginEditor.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/FakeHelperBundle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
juce::String centreOf (const juce::Component* component)
{
    if (component == nullptr || ! component->isShowing())
        return {};
    auto centre = component->getScreenBounds().getCentre();
    return juce::String (centre.x) + " " + juce::String (centre.y);
}

// A button's place, once it can be clicked: showing, enabled, and not blocked by a modal window.
juce::String clickableCentre (const juce::Component& button)
{
    if (! button.isEnabled() || button.isCurrentlyBlockedByAnotherModalComponent())
        return {};
    return centreOf (&button);
}

// The open file chooser's filename box, where the script types the path; none while no chooser is open.
juce::Component* chooserFilenameBox()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* chooser = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
        {
            std::function<juce::Component* (juce::Component&)> find = [&find] (juce::Component& parent) -> juce::Component*
            {
                for (auto* child : parent.getChildren())
                {
                    if (dynamic_cast<juce::TextEditor*> (child) != nullptr && child->isShowing())
                        return child;
                    if (auto* found = find (*child))
                        return found;
                }
                return nullptr;
            };
            return find (*chooser);
        }
    return nullptr;
}

// Lies over the PERFORM button without taking clicks; whenever the window paints that area it notes whether
// the button now reads "Performing...", so the probe tells a caption on screen from one only set.
struct PaintWitness : juce::Component
{
    explicit PaintWitness (tw::TouchButton& watched) : button (watched) { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { performingPainted = performingPainted || button.caption == "Performing..."; }

    tw::TouchButton& button;
    bool performingPainted = false;
};

class Probe : private juce::Timer
{
public:
    Probe (Zn4RecordProcessor& p, tw::TwPluginEditor& e, juce::File out, juce::File melody, juce::File goFile)
        : processor (p), editor (e), file (std::move (out)), source (std::move (melody)), go (std::move (goFile)),
          witness (e.editor.workflowBar.performButton)
    {
        auto& button = e.editor.workflowBar.performButton;
        button.getParentComponent()->addAndMakeVisible (witness);
        startTimer (100);
    }

private:
    void timerCallback() override
    {
        witnessFollows();
        juce::StringArray lines;
        auto& bar = editor.editor.workflowBar;
        lines.add ("state " + tw::Workflow::stateName (processor.workflow.state));
        lines.add ("statusLine " + bar.statusLine);
        lines.add ("message " + bar.message);
        lines.add ("import " + clickableCentre (bar.importButton));
        lines.add ("perform " + clickableCentre (bar.performButton));
        lines.add ("output " + clickableCentre (bar.outputButton));
        lines.add ("chooser " + centreOf (chooserFilenameBox()));
        lines.add ("source " + source.getFullPathName());
        lines.add ("caption " + bar.performButton.caption);
        lines.add ("performingPainted " + juce::String (witness.performingPainted ? 1 : 0));
        lines.add ("larger " + clickableCentre (editor.editor.sizeStepper.largerButton));
        lines.add ("size " + juce::String (editor.getWidth()) + " " + juce::String (editor.getHeight()));
        lines.add ("go " + go.getFullPathName());

        // Written whole and renamed over the old one (rename replaces atomically), so the script never
        // reads half a probe or none.
        auto temporary = file.getSiblingFile (file.getFileName() + ".new");
        if (temporary.replaceWithText (lines.joinIntoString ("\n") + "\n", false, false, "\n"))
            std::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8());
    }

    void witnessFollows()
    {
        auto& button = editor.editor.workflowBar.performButton;
        if (witness.getBounds() != button.getBounds())
            witness.setBounds (button.getBounds());
        witness.toFront (false);
    }

    Zn4RecordProcessor& processor;
    tw::TwPluginEditor& editor;
    juce::File file, source, go;
    PaintWitness witness;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <probe file>\n", argv[0]);
        return 2;
    }

    const tw::test::BareXDisplay bareDisplay;
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File probeFile (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1])));
    const auto melody = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("classic-window-melody.mid");
    tw::test::writeMelody (melody, tw::test::twelvePitches());

    // The build's bundle behind an interpreter that waits for the go file, then runs the real engine.
    const juce::File real (TW_BUNDLE_CONTENTS);
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("classic-window-bundle");
    tw::test::FakeHelperBundle bundle (folder);
    bundle.build (real.getChildFile ("Helpers/BrisvaleZn4Launcher"), real.getChildFile ("Resources/ui_manifest.json"));
    bundle.answer (bundle.waitForGo() + "exec '" + real.getChildFile ("Resources/runtime/bin/python3").getFullPathName() + "' '"
                   + real.getChildFile ("Resources/zn4_helper.py").getFullPathName() + "'");

    Zn4RecordProcessor processor { bundle.contents };
    // The classic editor itself: the processor opens the console wherever the console binds.
    auto created = std::make_unique<tw::TwPluginEditor> (processor);
    auto* editor = created.get();

    editor->setName ("Tarnwell classic editor");
    editor->setSize (1280, 800);
    editor->setTopLeftPosition (20, 20);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);

    Probe probe (processor, *editor, probeFile, melody, bundle.go());
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}
