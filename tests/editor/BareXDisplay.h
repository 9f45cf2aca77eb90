#pragma once

#include "tests/WindowManagerAtomNames.h"

#include <dlfcn.h>

namespace tw::test
{

// JUCE looks up the window-manager atoms without creating them; a bare X server without a window
// manager has none of them, and JUCE's first query of a window's state then fails. Creating the
// atoms first lets the editor open on a plain Xvfb display. Hold one for as long as windows are
// shown (made before JUCE starts, so it closes after JUCE ends): an X server that loses its last
// client resets and forgets the atoms. Xlib is loaded at run time, so the programs need not link it.
class BareXDisplay
{
public:
    BareXDisplay()
    {
        x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (x11 == nullptr)
            return;
        using Open = void* (*) (const char*);
        using Intern = unsigned long (*) (void*, const char*, int);
        auto open = (Open) ::dlsym (x11, "XOpenDisplay");
        auto intern = (Intern) ::dlsym (x11, "XInternAtom");
        if (open == nullptr || intern == nullptr || (display = open (nullptr)) == nullptr)
            return;
        for (auto* name : windowManagerAtomNames)
            intern (display, name, 0);
    }

    ~BareXDisplay()
    {
        using Close = int (*) (void*);
        if (display != nullptr)
            if (auto close = (Close) ::dlsym (x11, "XCloseDisplay"))
                close (display);
        // libX11 stays loaded: JUCE holds it too, and unloading a library that registered
        // handlers at exit is not safe.
    }

    BareXDisplay (const BareXDisplay&) = delete;
    BareXDisplay& operator= (const BareXDisplay&) = delete;

private:
    void* x11 = nullptr;
    void* display = nullptr;
};

} // namespace tw::test
