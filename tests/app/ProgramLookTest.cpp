#include "app/ProgramLook.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

juce::Array<juce::TextButton*> buttonsOf (juce::AlertWindow& box)
{
    juce::Array<juce::TextButton*> buttons;
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button);
    return buttons;
}

// A box drawn by the look that built it, as the program's default look draws its own.
struct BuiltBox
{
    BuiltBox (juce::LookAndFeel& look, const juce::String& title, const juce::String& message, const juce::StringArray& buttons)
        : box (look.createAlertWindow (title, message, buttons[0], buttons[1], buttons[2], juce::MessageBoxIconType::WarningIcon,
                                       buttons.size(), nullptr))
    {
        box->setLookAndFeel (&look);
    }
    ~BuiltBox() { box->setLookAndFeel (nullptr); }

    std::unique_ptr<juce::AlertWindow> box;
};
} // namespace

// The program's message boxes are JUCE's own but for what they let through: the same size, the same buttons in the
// same places answering the same keys, and the same pixels, for each count of buttons JUCE's boxes have.
TEST (ProgramLook, BuildsMessageBoxesAsJucesOwnLookDoes)
{
    juce::LookAndFeel_V4 juces;
    tw_app::ProgramLook ours;
    const juce::String message = "There's already a file called: /home/user/Tarnwell state.xml\n\nAre you sure you want to overwrite it?";
    const juce::StringArray buttonSets[] = {
        { "OK" },
        { "Overwrite", "Cancel" },
        { "Save", "Skip" }, // one initial: only the first button takes it as a key
        { "Yes", "No", "Cancel" },
    };
    using juce::KeyPress;
    const KeyPress keys[] = { KeyPress (KeyPress::returnKey), KeyPress (KeyPress::escapeKey), KeyPress ('o'), KeyPress ('c'),
                              KeyPress ('s'), KeyPress ('y'), KeyPress ('n') };
    for (const auto& buttons : buttonSets)
    {
        SCOPED_TRACE (buttons.joinIntoString (", "));
        BuiltBox expected (juces, "File already exists", message, buttons);
        BuiltBox built (ours, "File already exists", message, buttons);
        EXPECT_NE (dynamic_cast<tw_app::ProgramLook::Box*> (built.box.get()), nullptr);
        EXPECT_EQ (built.box->getBounds(), expected.box->getBounds());
        const auto builtButtons = buttonsOf (*built.box), expectedButtons = buttonsOf (*expected.box);
        ASSERT_EQ (builtButtons.size(), buttons.size());
        ASSERT_EQ (expectedButtons.size(), buttons.size());
        for (int i = 0; i < buttons.size(); ++i)
        {
            auto* button = builtButtons[i];
            auto* model = expectedButtons[i];
            EXPECT_EQ (button->getButtonText(), model->getButtonText());
            EXPECT_EQ (button->getBounds(), model->getBounds()) << model->getButtonText();
            for (const auto& key : keys)
                EXPECT_EQ (button->isRegisteredForShortcut (key), model->isRegisteredForShortcut (key))
                    << model->getButtonText() << ", " << key.getTextDescription();
        }
        EXPECT_TRUE (samePixels (built.box->createComponentSnapshot (built.box->getLocalBounds()),
                                 expected.box->createComponentSnapshot (expected.box->getLocalBounds())));
    }
}
