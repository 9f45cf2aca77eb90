#include "editor/shell/MessageBoxes.h"

#include <algorithm>

namespace tw
{

namespace
{
    // As JUCE asks before it shows a box: one always on top stays above such windows.
    bool anyWindowAlwaysOnTop()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (desktop.getComponent (i)->isAlwaysOnTop())
                return true;
        return false;
    }
}

void MessageBoxes::show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    // Built and shown as JUCE builds and shows it, so it looks and answers the same.
    auto* box = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (title, message, TRANS ("OK"), {}, {},
                                                                             icon, 1, nullptr);
    box->setAlwaysOnTop (anyWindowAlwaysOnTop());
    box->enterModalState (true, nullptr, true);

    // Those dismissed since were deleted by JUCE's modal manager.
    boxes.erase (std::remove_if (boxes.begin(), boxes.end(), [] (const auto& shown) { return shown == nullptr; }), boxes.end());
    boxes.emplace_back (box);
}

void MessageBoxes::closeAll()
{
    // JUCE's modal manager, which deletes a box once dismissed, lets go of one deleted here.
    for (auto& box : boxes)
        delete box.getComponent();
    boxes.clear();
}

} // namespace tw
