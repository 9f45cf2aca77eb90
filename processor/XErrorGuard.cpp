// The X headers and JUCE's window system come with juce_gui_basics only when asked for before its first include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/XErrorGuard.h"

namespace
{

using SetErrorHandler = XErrorHandler (*) (XErrorHandler);

SetErrorHandler setErrorHandler = nullptr;
XErrorHandler handlerBefore = nullptr;

bool isJucesConnection (Display* display)
{
    const auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && display == windowSystem->getDisplay();
}

// An error on JUCE's connection never concerns the host, whose handler could only end the process or take
// it for a failure of its own requests.
int keepJucesErrors (Display* display, XErrorEvent* error)
{
    if (isJucesConnection (display))
        return 0;
    return handlerBefore != nullptr ? handlerBefore (display, error) : 0;
}

bool isLoadedAsPlugin()
{
    const auto wrapper = juce::PluginHostType::getPluginLoadedAs();
    return wrapper != juce::AudioProcessor::wrapperType_Undefined
        && wrapper != juce::AudioProcessor::wrapperType_Standalone;
}

} // namespace

namespace tw
{

XErrorGuard::XErrorGuard()
{
    if (! isLoadedAsPlugin())
        return;
    // Made here when the wrapper has not made it yet; without an X display it holds none.
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;
    // Kept for the removal: JUCE may have let go of its X symbols by then.
    setErrorHandler = juce::X11Symbols::getInstance()->xSetErrorHandler;
    handlerBefore = setErrorHandler (keepJucesErrors);
    installed = true;
}

XErrorGuard::~XErrorGuard()
{
    if (! installed)
        return;
    const auto current = setErrorHandler (handlerBefore);
    if (current != keepJucesErrors)
        setErrorHandler (current);
}

} // namespace tw
