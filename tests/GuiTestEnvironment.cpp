#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include "tests/app/WindowManagerAtoms.h"

namespace
{

// One GUI initialiser for the whole test program: fonts and images use JUCE singletons that only it
// releases at the end. The window manager's atoms are made first, so that windows open on a bare Xvfb.
class GuiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        if (display != nullptr)
            internWindowManagerAtoms (display);
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        juce.reset();
        if (display != nullptr)
            XCloseDisplay (display);
    }

private:
    Display* display = nullptr;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment (new GuiTestEnvironment);

} // namespace
