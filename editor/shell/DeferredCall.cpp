#include "editor/shell/DeferredCall.h"

namespace tw
{

DeferredCall::DeferredCall (std::function<void()> callToMake) : call (std::move (callToMake))
{
}

DeferredCall::~DeferredCall()
{
    stopTimer();
}

void DeferredCall::callAfter (int milliseconds)
{
    startTimer (milliseconds);
}

void DeferredCall::cancel()
{
    stopTimer();
}

void DeferredCall::timerCallback()
{
    // Once only; stopped first, so that the call may ask for another.
    stopTimer();
    call();
}

} // namespace tw
