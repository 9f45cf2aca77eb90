#pragma once

#include "tests/WindowManagerAtomNames.h"

#include <dlfcn.h>

namespace tw::test
{

// JUCE looks up the window-manager atoms without creating them; a bare X server without a window
// manager has none of them, and JUCE's first query of a window's state then fails. Creating the
// atoms first lets the editor open on a plain Xvfb display. The connection stays open for the
// program's life: an X server that loses its last client resets and forgets the atoms.
inline void internWindowManagerAtoms()
{
    auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return;
    using Open = void* (*) (const char*);
    using Intern = unsigned long (*) (void*, const char*, int);
    auto open = (Open) ::dlsym (x11, "XOpenDisplay");
    auto intern = (Intern) ::dlsym (x11, "XInternAtom");
    if (open != nullptr && intern != nullptr)
        if (auto* display = open (nullptr))
        {
            for (auto* name : windowManagerAtomNames)
                intern (display, name, 0);
        }
}

} // namespace tw::test
