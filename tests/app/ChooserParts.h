#pragma once

#include "editor/shell/FileDialog.h"
#include "tests/DispatchUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw::test
{

// The first component of that kind inside the parent, at any depth.
template <typename Part>
Part* findPart (juce::Component* parent)
{
    for (auto* child : parent != nullptr ? parent->getChildren() : juce::Array<juce::Component*>())
    {
        if (auto* part = dynamic_cast<Part*> (child))
            return part;
        if (auto* part = findPart<Part> (child))
            return part;
    }
    return nullptr;
}

// The browser of a chooser shown in JUCE's dialog box; none with the desktop's dialog.
inline juce::FileBrowserComponent* browserOf (tw::FileDialog* dialog)
{
    return findPart<juce::FileBrowserComponent> (dialog != nullptr ? dialog->getBox() : nullptr);
}

// The names the browser lists in its folder, once it has read the folder; empty when it never finished.
inline juce::StringArray listedNames (juce::FileBrowserComponent& browser)
{
    auto* list = findPart<juce::FileListComponent> (&browser);
    if (list == nullptr || ! dispatchUntil ([list] { return ! list->directoryContentsList.isStillLoading(); }))
        return {};
    juce::StringArray names;
    for (int i = 0; i < list->directoryContentsList.getNumFiles(); ++i)
        names.add (list->directoryContentsList.getFile (i).getFileName());
    names.sort (false);
    return names;
}

// Gives the component the keyboard focus and runs the message loop until it keeps it: the window's own
// focus events, which may come late, are handled, and so is what the focus change posted, as they are
// before a key that follows a click.
inline bool holdFocus (juce::Component& component)
{
    return dispatchUntil ([&component]
    {
        if (! component.hasKeyboardFocus (false))
            component.grabKeyboardFocus();
        return handlePosted() && component.hasKeyboardFocus (false);
    });
}

} // namespace tw::test
