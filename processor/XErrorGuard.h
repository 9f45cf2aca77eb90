#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// Keeps the X errors of the plug-in's own connection from ending its host. JUCE in a plug-in installs no X
// error handler, and Xlib has one per process: a GTK host's (GDK's) ends the process on any error. Yet JUCE
// asks the server about windows other clients destroy when they like: when the host closes an editor's window
// before it removes the view, or while JUCE walks up from a window, its requests about that window (and the
// drawing and GCs made for it) fail. While a plug-in instance lives, a handler of ours lets every error on
// JUCE's own connection pass, as JUCE's handler does in a standalone program, and hands every error on other
// connections to the handler it replaced. Held through juce::SharedResourcePointer: installed with the first
// instance and removed with the last, unless another handler has been installed over ours since (that one may
// hand errors on to ours, so ours stays). Does nothing in the standalone program, which has JUCE's handler.
class XErrorGuard
{
public:
    XErrorGuard();
    ~XErrorGuard();

private:
    bool installed = false;

    JUCE_DECLARE_NON_COPYABLE (XErrorGuard)
};

} // namespace tw
