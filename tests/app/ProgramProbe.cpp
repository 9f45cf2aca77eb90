// The program itself (TarnwellApp, started as its own main starts it) with a probe that writes, every 50 ms,
// where the window's controls are and what the window shows, for the window tests to click with a real
// pointer:
//   ready 1                  once the console shows in the window
//   window X Y W H           the main window on the screen
//   close|larger|smaller|toggle|import|options|tempoSet|loadStateItem|saveStateItem|chooserOk X Y
//                            a control's centre on the screen (empty while it cannot be clicked; the close
//                            button's also while a dialog blocks it); chooserOk is the open chooser's Save or Open
//   scale N                  the console's scale step
//   togglePos N              the position the console shows for the toggle
//   closes N                 close requests counted (with "count-closes": the close button then quits
//                            nothing, so it can be clicked again; SIGTERM still quits)
//   chooser TITLE            the open file chooser's title, empty while none is open
//   fileName X Y             the centre of the open file chooser's file-name box, empty while none is open
//   alert TITLE              the open alert window's title (the manual-tempo dialog's, a message box's), empty while
//                            none is open
//   tempo TEXT               the tempo as the window's Tempo button names it
//   stateFile PATH           the state file last saved or loaded, as the settings keep it
//   source NAME              the name of the processor's source
// Usage: tw_program_probe <probe file> [count-closes]

#include "app/TarnwellApp.h"
#include "app/TempoController.h"
#include "console/TwConsolePluginEditor.h"
#include "processor/Zn4RecordProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
juce::String probePath;
bool countCloses = false;

juce::String centreOf (const juce::Component* component, bool evenIfBlocked = false)
{
    if (component == nullptr || ! component->isShowing()
        || (! evenIfBlocked && component->isCurrentlyBlockedByAnotherModalComponent()))
        return {};
    const auto centre = component->getScreenBounds().getCentre();
    return juce::String (centre.x) + " " + juce::String (centre.y);
}

const tw::console::ConsoleHotspot* hotspotTitled (tw::console::ConsoleEditorView& view, const juce::String& title)
{
    for (auto* hotspot : view.getHotspots())
        if (hotspot->getTitle() == title)
            return hotspot;
    return nullptr;
}

// A component of an open window whose accessible title is the text, such as an item of an open menu.
const juce::Component* titledOnDesktop (const juce::String& title)
{
    std::function<const juce::Component* (juce::Component&)> find = [&] (juce::Component& parent) -> const juce::Component*
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* handler = child->getAccessibilityHandler())
                if (handler->getTitle() == title)
                    return child;
            if (auto* found = find (*child))
                return found;
        }
        return nullptr;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = find (*desktop.getComponent (i)))
            return found;
    return nullptr;
}

// The button of the open file chooser that takes Return: its Save or Open.
const juce::Component* chooserOkButton()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* chooser = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            if (auto* content = chooser->isShowing() ? chooser->getContentComponent() : nullptr)
                for (auto* child : content->getChildren())
                    if (auto* button = dynamic_cast<juce::Button*> (child))
                        if (button->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)))
                            return button;
    return nullptr;
}

// The first window of that kind that shows.
template <typename Window>
Window* openWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<Window*> (desktop.getComponent (i)))
            if (window->isShowing())
                return window;
    return nullptr;
}

template <typename Window>
juce::String openWindowTitle()
{
    auto* window = openWindow<Window>();
    return window != nullptr ? window->getName() : juce::String();
}

// The first text box inside the component: a file chooser's file-name box.
const juce::Component* textBoxIn (const juce::Component* parent)
{
    for (auto* child : parent != nullptr ? parent->getChildren() : juce::Array<juce::Component*>())
    {
        if (dynamic_cast<juce::TextEditor*> (child) != nullptr)
            return child;
        if (auto* found = textBoxIn (child))
            return found;
    }
    return nullptr;
}

class Probe final : public juce::DeletedAtShutdown,
                    private juce::Timer
{
public:
    explicit Probe (tw_app::TarnwellApp& a) : app (a) { startTimer (50); }

private:
    void timerCallback() override
    {
        auto* window = app.getWindow();
        if (window == nullptr)
            return;
        if (countCloses && ! closesCounted)
        {
            window->onQuitRequested = [this] { ++closes; };
            closesCounted = true;
        }

        auto* processor = window->getAudioProcessor();
        auto* console = processor != nullptr ? dynamic_cast<tw::console::TwConsolePluginEditor*> (processor->getActiveEditor()) : nullptr;
        juce::StringArray lines;
        lines.add ("ready " + juce::String (console != nullptr && console->isShowing() ? 1 : 0));
        const auto bounds = window->getScreenBounds();
        lines.add ("window " + juce::String (bounds.getX()) + " " + juce::String (bounds.getY()) + " "
                   + juce::String (bounds.getWidth()) + " " + juce::String (bounds.getHeight()));
        // Named also while a dialog blocks it: whether a click there quits is what the tests ask.
        lines.add ("close " + centreOf (window->getCloseButton(), true));
        lines.add ("closes " + juce::String (closes));
        lines.add ("chooser " + openWindowTitle<juce::FileChooserDialogBox>());
        lines.add ("fileName " + centreOf (textBoxIn (openWindow<juce::FileChooserDialogBox>())));
        lines.add ("alert " + openWindowTitle<juce::AlertWindow>());
        if (auto* tempo = window->getTempoController())
            lines.add ("tempo " + tempo->buttonText());
        if (auto* holder = window->getPluginHolder(); holder != nullptr && holder->settings != nullptr)
            lines.add ("stateFile " + holder->settings->getValue ("lastStateFile"));
        if (auto* recorder = dynamic_cast<Zn4RecordProcessor*> (processor))
            lines.add ("source " + recorder->sourceName);
        lines.add ("loadStateItem " + centreOf (titledOnDesktop (TRANS ("Load a saved state..."))));
        lines.add ("saveStateItem " + centreOf (titledOnDesktop (TRANS ("Save current state..."))));
        lines.add ("chooserOk " + centreOf (chooserOkButton()));
        if (console != nullptr)
        {
            auto& view = console->getView();
            lines.add ("larger " + centreOf (hotspotTitled (view, "Button window_larger")));
            lines.add ("smaller " + centreOf (hotspotTitled (view, "Button window_smaller")));
            lines.add ("import " + centreOf (hotspotTitled (view, "Button import")));
            lines.add ("options " + centreOf (hotspotTitled (view, "Button options")));
            lines.add ("tempoSet " + centreOf (hotspotTitled (view, "Button tempo_set")));
            lines.add ("scale " + juce::String (view.getScaleIndex()));
            const auto& toggles = view.getCanvas().getState().toggles;
            if (const auto* hotspot = liveToggle (view, toggles))
            {
                lines.add ("toggle " + centreOf (hotspot));
                lines.add ("togglePos " + juce::String (toggles[hotspot->getKey().index].pos));
            }
        }

        // Written whole and renamed over the old one, so a reader never sees half a probe.
        const juce::File file (probePath);
        auto temporary = file.getSiblingFile (file.getFileName() + ".new");
        if (temporary.replaceWithText (lines.joinIntoString ("\n") + "\n", false, false, "\n"))
            std::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8());
    }

    // The toggle the tests flip: the first one the console does not show as dead, kept once chosen.
    const tw::console::ConsoleHotspot* liveToggle (tw::console::ConsoleEditorView& view,
                                                   const juce::Array<tw::console::SwitchState>& toggles)
    {
        if (chosenToggle == nullptr)
            for (auto* hotspot : view.getHotspots())
                if (hotspot->getKey().kind == tw::console::ControlKind::toggle && hotspot->getTitle().startsWith ("Switch ")
                    && juce::isPositiveAndBelow (hotspot->getKey().index, toggles.size()) && ! toggles[hotspot->getKey().index].dead)
                    return chosenToggle = hotspot;
        return chosenToggle;
    }

    tw_app::TarnwellApp& app;
    const tw::console::ConsoleHotspot* chosenToggle = nullptr;
    int closes = 0;
    bool closesCounted = false;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <probe file> [count-closes]\n", argv[0]);
        return 2;
    }
    probePath = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1])).getFullPathName();
    countCloses = argc > 2 && juce::String (argv[2]) == "count-closes";

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    {
        auto* app = new tw_app::TarnwellApp();
        new Probe (*app);
        return app;
    };
    // The program's own arguments stop here: JUCE's main reads none of them.
    const char* programArguments[] = { argv[0] };
    return juce::JUCEApplicationBase::main (1, programArguments);
}
