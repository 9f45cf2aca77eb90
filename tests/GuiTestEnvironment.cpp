#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include "tests/app/WindowManagerAtoms.h"

namespace
{

XErrorHandler handlerBefore = nullptr;

// The test programs share one display, and JUCE asks about windows it does not own (it walks up from the
// window that has the input focus), which another test's process may destroy in between. The program
// itself lets such errors pass through JUCE's own handler, which JUCE installs only in a standalone
// application; Xlib's default one would end the test program. Every other error still does.
int letVanishedWindowsPass (Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow)
        return 0;
    return handlerBefore != nullptr ? handlerBefore (display, error) : 0;
}

// One GUI initialiser for the whole test program: fonts and images use JUCE singletons that only it
// releases at the end. The window manager's atoms are made first, so that windows open on a bare Xvfb.
class GuiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        handlerBefore = XSetErrorHandler (letVanishedWindowsPass);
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
        XSetErrorHandler (handlerBefore);
    }

private:
    Display* display = nullptr;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment (new GuiTestEnvironment);

} // namespace
