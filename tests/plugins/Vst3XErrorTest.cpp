// Two instances of the built VST3 in a host of our own whose X error handler ends the process. The host
// closes one editor's window before it removes the view, while a window of the other moves: JUCE then asks
// the server about the closed editor's window, which is gone. Needs an X display of its own
// (on_own_display.sh), where nothing else moves windows.

#define INIT_CLASS_IID
#include "tests/plugins/Vst3TestHost.h"
#include <pluginterfaces/base/funknown.cpp>

#include "tests/app/WindowManagerAtoms.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <string>

namespace
{
    using tw::test::Vst3Instance;

    // The descriptor of a connection to an X server, as opposed to JUCE's own message queue.
    bool isXConnection (int fd)
    {
        sockaddr_un address {};
        socklen_t length = sizeof (address);
        if (::getpeername (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0 || address.sun_family != AF_UNIX)
            return false;
        const auto pathLength = length - offsetof (sockaddr_un, sun_path);
        return std::string (address.sun_path, pathLength).find (".X11-unix") != std::string::npos;
    }

    class XErrorTest : public tw::test::Vst3TestHost
    {
    protected:
        // The display has no window manager: a connection of the test's own makes the atoms one would
        // bring, so that JUCE's only errors are those about the closed window.
        void SetUp() override
        {
            atomKeeper = XOpenDisplay (nullptr);
            if (atomKeeper != nullptr)
                internWindowManagerAtoms (atomKeeper);
            Vst3TestHost::SetUp();
        }

        void TearDown() override
        {
            Vst3TestHost::TearDown();
            if (atomKeeper != nullptr)
                XCloseDisplay (atomKeeper);
        }

        // Serves the run loop until the plug-in's X connection has been served: every event the server
        // had sent it by then is handled. False when it was not within a generous bound.
        bool serveXEvents()
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
            while (std::chrono::steady_clock::now() < end)
                for (const auto fd : loop.serveOnce())
                    if (isXConnection (fd))
                        return true;
            return false;
        }

        // Whether the editor's own window shows inside the host's window.
        bool editorShown (const Vst3Instance& instance)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            XQueryTree (display, instance.window, &root, &parent, &children, &count);
            bool shown = false;
            for (unsigned i = 0; i < count; ++i)
            {
                XWindowAttributes attributes {};
                shown = shown || (XGetWindowAttributes (display, children[i], &attributes) != 0
                                  && attributes.map_state == IsViewable);
            }
            if (children != nullptr)
                XFree (children);
            return shown;
        }

        Display* atomKeeper = nullptr;
    };

    TEST_F (XErrorTest, ClosingOneEditorsWindowWhileAnotherWindowMovesNeverEndsTheHost)
    {
        constexpr int rounds = 12;
        instances.reserve (1 + rounds);
        auto& first = open();
        ASSERT_NE (first.view, nullptr);
        ASSERT_TRUE (serveUntil ([&] { return editorShown (first); }));

        for (int round = 0; round < rounds; ++round)
        {
            auto& second = open();
            ASSERT_NE (second.view, nullptr);
            ASSERT_TRUE (serveUntil ([&] { return editorShown (second); }));

            // The host destroys the editor's window first and removes the view after, as a host may when
            // the window manager closes that window.
            XDestroyWindow (display, second.window);
            second.window = 0;
            // Meanwhile a window beside the first editor moves (its chooser opening or closing).
            XMoveWindow (display, first.window, round % 2 == 0 ? 8 : 0, 0);
            XSync (display, False);
            ASSERT_TRUE (serveXEvents());

            release (second);
        }

        // The host's own errors still reach its handler while an instance lives.
        tw::test::displayOwingAnError = display;
        XMapWindow (display, XAllocID (display));
        XSync (display, False);
        tw::test::displayOwingAnError = nullptr;
        EXPECT_EQ (tw::test::errorsOwed, 1);

        // The last instance takes its handler with it.
        release (first);
        EXPECT_EQ (XSetErrorHandler (tw::test::endTheHost), &tw::test::endTheHost);
    }
}
