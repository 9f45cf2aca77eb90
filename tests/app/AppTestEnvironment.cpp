#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include "WindowManagerAtoms.h"

namespace
{

// One GUI initialiser for the whole program, after the window manager's atoms exist.
class AppTestEnvironment : public ::testing::Environment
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

const auto* const environment = ::testing::AddGlobalTestEnvironment (new AppTestEnvironment);

} // namespace
