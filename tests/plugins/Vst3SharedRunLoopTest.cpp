// Two instances of the built VST3 in a host of our own that, as Ardour does, hands every editor view the
// same run loop. JUCE's own VST3 hosting gives each view a loop of its own, so it cannot show what removing
// one instance does to the other's events in such a host. Needs an X display (xvfb-run).

#define INIT_CLASS_IID
#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/base/funknown.cpp>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include <dlfcn.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>

// The SDK's interfaces are reference-counted and never deleted through a base pointer.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace
{
    using namespace Steinberg;

    // The host's side of Linux editors: file descriptors the plug-in asks to be told about, served by
    // polling them from the test's thread, as a host serves them from its GUI loop.
    class SharedRunLoop final : public Linux::IRunLoop
    {
    public:
        tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
        {
            if (handler == nullptr || handlers.count (fd) != 0)
                return kInvalidArgument;
            handlers[fd] = handler;
            return kResultTrue;
        }

        tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
        {
            for (auto entry = handlers.begin(); entry != handlers.end();)
                entry = entry->second == handler ? handlers.erase (entry) : std::next (entry);
            return kResultTrue;
        }

        tresult PLUGIN_API registerTimer (Linux::ITimerHandler*, Linux::TimerInterval) override { return kResultTrue; }
        tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler*) override { return kResultTrue; }

        tresult PLUGIN_API queryInterface (const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        std::set<Linux::FileDescriptor> watchedFds() const
        {
            std::set<Linux::FileDescriptor> fds;
            for (const auto& entry : handlers)
                fds.insert (entry.first);
            return fds;
        }

        // Hands every readable descriptor to its handler, waiting a little for one to become readable.
        void serveOnce()
        {
            std::vector<pollfd> polled;
            for (const auto& entry : handlers)
                polled.push_back ({ entry.first, POLLIN, 0 });
            if (polled.empty() || ::poll (polled.data(), polled.size(), 10) <= 0)
                return;
            for (const auto& p : polled)
            {
                const auto found = handlers.find (p.fd);
                if ((p.revents & POLLIN) != 0 && found != handlers.end())
                    found->second->onFDIsSet (p.fd);
            }
        }

    private:
        std::map<Linux::FileDescriptor, Linux::IEventHandler*> handlers;
    };

    class Frame final : public IPlugFrame
    {
    public:
        explicit Frame (SharedRunLoop& loopIn) : loop (loopIn) {}

        tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override { return view->onSize (newSize); }

        tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
        {
            if (FUnknownPrivate::iidEqual (wanted, Linux::IRunLoop::iid))
            {
                *obj = &loop;
                return kResultOk;
            }
            if (FUnknownPrivate::iidEqual (wanted, IPlugFrame::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
            {
                *obj = this;
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

    private:
        SharedRunLoop& loop;
    };

    // The context a host passes to initialize(): it offers nothing beyond being there.
    class BareHostContext final : public FUnknown
    {
    public:
        tresult PLUGIN_API queryInterface (const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    };

    template <typename Interface>
    Interface* queryFrom (FUnknown* object)
    {
        void* obj = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid, &obj) != kResultOk)
            return nullptr;
        return static_cast<Interface*> (obj);
    }

    constexpr unsigned long backgroundPixel = 0xff00ff;

    // One instance with its editor open in a window of the host's.
    struct Instance
    {
        Vst::IComponent* component = nullptr;
        Vst::IEditController* controller = nullptr;
        Vst::IConnectionPoint* componentPoint = nullptr;
        Vst::IConnectionPoint* controllerPoint = nullptr;
        IPlugView* view = nullptr;
        ::Window window = 0;
        int width = 0, height = 0;
    };

    class SharedRunLoopTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            display = XOpenDisplay (nullptr);
            if (display == nullptr)
                GTEST_SKIP() << "no X display";
            // JUCE in a plug-in leaves X errors on its own connection to the host's handler, and Xlib's
            // default one ends the process (a bare display lacks atoms JUCE sets unchecked).
            previousErrorHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

            // The build's bundle, unless the environment names another (an installed copy).
            const char* named = std::getenv ("TW_VST3_BUNDLE");
            const std::string bundle = named != nullptr && *named != 0 ? named : TW_VST3_BUNDLE;
            const std::string library = bundle + "/Contents/x86_64-linux/Tarnwell.so";
            module = ::dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE (module, nullptr) << ::dlerror();
            auto moduleEntry = reinterpret_cast<bool (*) (void*)> (::dlsym (module, "ModuleEntry"));
            auto getFactory = reinterpret_cast<IPluginFactory* (*)()> (::dlsym (module, "GetPluginFactory"));
            ASSERT_TRUE (moduleEntry != nullptr && getFactory != nullptr);
            ASSERT_TRUE (moduleEntry (module));
            entered = true;
            factory = getFactory();
            ASSERT_NE (factory, nullptr);
        }

        void TearDown() override
        {
            for (auto& instance : instances)
                release (instance);
            if (factory != nullptr)
                factory->release();
            if (entered)
                reinterpret_cast<bool (*)()> (::dlsym (module, "ModuleExit"))();
            if (module != nullptr)
                ::dlclose (module);
            if (display != nullptr)
            {
                XCloseDisplay (display);
                XSetErrorHandler (previousErrorHandler);
            }
        }

        Instance& open()
        {
            auto& instance = instances.emplace_back();
            PClassInfo info {};
            for (int32 i = 0; i < factory->countClasses(); ++i)
                if (factory->getClassInfo (i, &info) == kResultOk && std::string (info.category) == kVstAudioEffectClass)
                    break;

            void* obj = nullptr;
            EXPECT_EQ (factory->createInstance (info.cid, Vst::IComponent::iid, &obj), kResultOk);
            instance.component = static_cast<Vst::IComponent*> (obj);
            EXPECT_EQ (instance.component->initialize (&hostContext), kResultOk);

            TUID controllerId {};
            EXPECT_EQ (instance.component->getControllerClassId (controllerId), kResultOk);
            obj = nullptr;
            EXPECT_EQ (factory->createInstance (controllerId, Vst::IEditController::iid, &obj), kResultOk);
            instance.controller = static_cast<Vst::IEditController*> (obj);
            EXPECT_EQ (instance.controller->initialize (&hostContext), kResultOk);

            instance.componentPoint = queryFrom<Vst::IConnectionPoint> (instance.component);
            instance.controllerPoint = queryFrom<Vst::IConnectionPoint> (instance.controller);
            instance.componentPoint->connect (instance.controllerPoint);
            instance.controllerPoint->connect (instance.componentPoint);

            instance.view = instance.controller->createView (Vst::ViewType::kEditor);
            EXPECT_NE (instance.view, nullptr);
            ViewRect size {};
            instance.view->getSize (&size);
            instance.width = size.getWidth();
            instance.height = size.getHeight();

            XSetWindowAttributes attributes {};
            attributes.background_pixel = backgroundPixel;
            instance.window = XCreateWindow (display, DefaultRootWindow (display), 0, 0,
                                             (unsigned) instance.width, (unsigned) instance.height, 0, CopyFromParent,
                                             InputOutput, CopyFromParent, CWBackPixel, &attributes);
            XMapWindow (display, instance.window);
            XSync (display, False);

            instance.view->setFrame (&frame);
            EXPECT_EQ (instance.view->attached (reinterpret_cast<void*> (instance.window), kPlatformTypeX11EmbedWindowID),
                       kResultTrue);
            return instance;
        }

        // What a host does when the user removes the plug-in: the view goes first, then the instance.
        void release (Instance& instance)
        {
            if (instance.view != nullptr)
            {
                instance.view->removed();
                instance.view->setFrame (nullptr);
                instance.view->release();
            }
            if (instance.componentPoint != nullptr)
            {
                instance.componentPoint->disconnect (instance.controllerPoint);
                instance.controllerPoint->disconnect (instance.componentPoint);
                instance.componentPoint->release();
                instance.controllerPoint->release();
            }
            if (instance.controller != nullptr)
            {
                instance.controller->terminate();
                instance.controller->release();
            }
            if (instance.component != nullptr)
            {
                instance.component->terminate();
                instance.component->release();
            }
            if (instance.window != 0)
                XDestroyWindow (display, instance.window);
            instance = {};
        }

        // The part of a host window at the screen's origin that the screen shows (the editor may be larger).
        std::pair<int, int> shownSize (const Instance& instance) const
        {
            const auto screen = DefaultScreen (display);
            return { std::min (instance.width, DisplayWidth (display, screen)),
                     std::min (instance.height, DisplayHeight (display, screen)) };
        }

        // Pixels of the shown part of the host's window that the editor has drawn over.
        int paintedPixels (const Instance& instance)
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

        // Serves the run loop until done holds; false when it did not within a generous bound.
        bool serveUntil (const std::function<bool()>& done)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
            while (! done())
            {
                if (std::chrono::steady_clock::now() > end)
                    return false;
                loop.serveOnce();
            }
            return true;
        }

        // Covers the editor with the host window's background colour and asks the editor's own window to
        // draw itself again, as the server does when a window over it goes away.
        void coverAndExpose (const Instance& instance)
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

        Display* display = nullptr;
        XErrorHandler previousErrorHandler = nullptr;
        void* module = nullptr;
        bool entered = false;
        IPluginFactory* factory = nullptr;
        SharedRunLoop loop;
        Frame frame { loop };
        BareHostContext hostContext;
        std::vector<Instance> instances;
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
