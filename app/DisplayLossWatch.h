#pragma once

#include <functional>

namespace tw_app
{

/** Lets the program save before it goes when its X display connection breaks (the X server ends,
    or the session's display goes away). Xlib ends the process right after its I/O error handler
    returns, so the save runs inside that handler, which then ends the process with Xlib's status 1.
    Does nothing where the program does not use Xlib. One at a time. */
class DisplayLossWatch
{
public:
    explicit DisplayLossWatch (std::function<void()> onLost);
    ~DisplayLossWatch();

private:
    DisplayLossWatch (const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator= (const DisplayLossWatch&) = delete;
};

} // namespace tw_app
