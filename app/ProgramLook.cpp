/*
 * Builds every message box the program's look creates as a Box, which passes clicks only to window
 * close buttons and turns the Quit key into the application's quit request; closeOpenBoxes deletes
 * the boxes still on the desktop.
 */
#include "app/ProgramLook.h"

#include "editor/shell/QuitInput.h"

namespace tw_app
{

juce::AlertWindow* ProgramLook::createAlertWindow (const juce::String& title, const juce::String& message,
                                                   const juce::String& button1, const juce::String& button2,
                                                   const juce::String& button3, juce::MessageBoxIconType iconType,
                                                   int numButtons, juce::Component* associatedComponent)
{
    using juce::KeyPress;
    // Built as LookAndFeel_V4 builds JUCE's box (buttons, keys, margins), which it makes a plain AlertWindow.
    auto* box = new Box (title, message, iconType, associatedComponent);
    // A single button answers both Escape and Return, with result 0.
    if (numButtons == 1)
    {
        box->addButton (button1, 0, KeyPress (KeyPress::escapeKey), KeyPress (KeyPress::returnKey));
    }
    else
    {
        // With two or three buttons, the first two also take the lower-cased first letter of their
        // text; when both start alike, as "Save" and "Skip" do, the second gets no letter key.
        const KeyPress button1ShortCut ((int) juce::CharacterFunctions::toLowerCase (button1[0]), 0, 0);
        KeyPress button2ShortCut ((int) juce::CharacterFunctions::toLowerCase (button2[0]), 0, 0);
        if (button1ShortCut == button2ShortCut)
            button2ShortCut = KeyPress();

        if (numButtons == 2)
        {
            box->addButton (button1, 1, KeyPress (KeyPress::returnKey), button1ShortCut);
            box->addButton (button2, 0, KeyPress (KeyPress::escapeKey), button2ShortCut);
        }
        else if (numButtons == 3)
        {
            // With three buttons, no button takes Return; only the third answers Escape, with
            // result 0.
            box->addButton (button1, 1, button1ShortCut);
            box->addButton (button2, 2, button2ShortCut);
            box->addButton (button3, 0, KeyPress (KeyPress::escapeKey));
        }
    }

    // The box grows by 50 pixels each way about its centre, and each button moves 25 right and 40
    // down inside it.
    const int margin = 50;
    box->setBounds (box->getBounds().withSizeKeepingCentre (box->getWidth() + margin, box->getHeight() + margin));
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (button->getBounds() + juce::Point<int> (margin / 2, 40));
    return box;
}

void ProgramLook::closeOpenBoxes()
{
    auto& desktop = juce::Desktop::getInstance();
    // Counts down, since deleting a box takes it out of the desktop's list.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<Box*> (desktop.getComponent (i)))
            delete box; // JUCE's modal manager, which owns it, lets it go when it is deleted
}

ProgramLook::Box::Box (const juce::String& title, const juce::String& message, juce::MessageBoxIconType iconType,
                       juce::Component* centredOn)
    : juce::AlertWindow (title, message, iconType, centredOn)
{
}

bool ProgramLook::Box::canModalEventBeSentToComponent (const juce::Component* target)
{
    return tw::isWindowCloseButton (target);
}

bool ProgramLook::Box::keyPressed (const juce::KeyPress& key)
{
    if (tw::isCloseWindowKey (key))
    {
        exitModalState (0);
        return true;
    }
    // With no application instance, the key falls through to the alert window.
    if (tw::isQuitKey (key))
        if (auto* application = juce::JUCEApplicationBase::getInstance())
        {
            // The application saves the state and quits, the box still open.
            application->systemRequestedQuit();
            return true;
        }
    return juce::AlertWindow::keyPressed (key);
}

} // namespace tw_app
