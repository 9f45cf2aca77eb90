// Two instances of the built VST3 in a host of our own that, as Ardour does, hands every editor view the
// same run loop. JUCE's own VST3 hosting gives each view a loop of its own, so it cannot show what removing
// one instance does to the other's events in such a host. Needs an X display (xvfb-run).

#define INIT_CLASS_IID
#include "tests/plugins/Vst3TestHost.h"
#include <pluginterfaces/base/funknown.cpp>

#include <X11/Xutil.h>

#include <algorithm>

namespace
{
    using tw::test::Vst3Instance;

    class SharedRunLoopTest : public tw::test::Vst3TestHost
    {
    protected:
        // The part of a host window at the screen's origin that the screen shows (the editor may be larger).
        std::pair<int, int> shownSize (const Vst3Instance& instance) const
        {
            const auto screen = DefaultScreen (display);
            return { std::min (instance.width, DisplayWidth (display, screen)),
                     std::min (instance.height, DisplayHeight (display, screen)) };
        }

        // Pixels of the shown part of the host's window that the editor has drawn over.
        int paintedPixels (const Vst3Instance& instance)
        {
            XSync (display, False);
            const auto [width, height] = shownSize (instance);
            auto* image = XGetImage (display, instance.window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
            if (image == nullptr)
                return 0;
            int painted = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    painted += (XGetPixel (image, x, y) & 0xffffff) != backgroundPixel ? 1 : 0;
            XDestroyImage (image);
            return painted;
        }

        // Covers the editor with the host window's background colour and asks the editor's own window to
        // draw itself again, as the server does when a window over it goes away.
        void coverAndExpose (const Vst3Instance& instance)
        {
            XGCValues values {};
            values.foreground = backgroundPixel;
            values.subwindow_mode = IncludeInferiors;
            auto gc = XCreateGC (display, instance.window, GCForeground | GCSubwindowMode, &values);
            XFillRectangle (display, instance.window, gc, 0, 0, (unsigned) instance.width, (unsigned) instance.height);
            XFreeGC (display, gc);

            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            XQueryTree (display, instance.window, &root, &parent, &children, &count);
            for (unsigned i = 0; i < count; ++i)
                XClearArea (display, children[i], 0, 0, 0, 0, True);
            if (children != nullptr)
                XFree (children);
            XSync (display, False);
        }
    };

    TEST_F (SharedRunLoopTest, RemovingOneInstanceKeepsTheOthersEditorServedAndPainting)
    {
        instances.reserve (2);
        auto& first = open();
        ASSERT_NE (first.view, nullptr);
        const auto [shownWidth, shownHeight] = shownSize (first);
        const auto wholeEditor = shownWidth * shownHeight;
        ASSERT_TRUE (serveUntil ([&] { return paintedPixels (first) == wholeEditor; }))
            << paintedPixels (first) << " of " << wholeEditor << " pixels drawn";
        const auto watched = loop.watchedFds();
        ASSERT_FALSE (watched.empty());

        // The second editor opens over the first, and goes with its instance.
        auto& second = open();
        ASSERT_NE (second.view, nullptr);
        release (second);

        EXPECT_EQ (loop.watchedFds(), watched);
        coverAndExpose (first);
        ASSERT_EQ (paintedPixels (first), 0);
        EXPECT_TRUE (serveUntil ([&] { return paintedPixels (first) == wholeEditor; }))
            << paintedPixels (first) << " of " << wholeEditor << " pixels drawn again";
    }
}
