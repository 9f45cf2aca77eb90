#pragma once

#include <functional>

namespace tw_app
{

/** Turns SIGTERM, SIGHUP and SIGINT (a logout, a desktop ending the program, Ctrl+C in its
    terminal) into a quit request on the message thread. The handler only writes one byte into a
    pipe; the message loop watches the pipe's other end. The handlers in place before are put back
    when this object goes. A SIGHUP that was ignored when the program started (`nohup`) stays
    ignored. One at a time. */
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequested);
    ~QuitSignals();

private:
    void drain();

    std::function<void()> onQuit;
    int pipeEnds[2] { -1, -1 };

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;
};

} // namespace tw_app
