#pragma once

#include <functional>

namespace tw
{

/** Runs job on the message thread and returns once it has run, however busy that thread is. In place
    on the message thread itself, on a thread that holds the message manager's lock (waiting there would
    never end), and where no message thread takes it: no message manager, or one that takes no more
    messages; then nothing else touches the GUI. */
void runOnMessageThread (std::function<void()> job);

} // namespace tw
