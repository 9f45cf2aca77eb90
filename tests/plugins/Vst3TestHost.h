/*
 * SetUp opens the X display, installs a process-ending error handler, loads the bundle's library
 * and takes its factory. open builds a component and a controller, connects them, and attaches the
 * editor to a new X window through one Frame. Because the Frame answers run-loop queries with the
 * fixture's single SharedRunLoop, every view registers its descriptors there. Tests drive the
 * editors through serveUntil. release and TearDown take instances down in host order before the
 * library is unloaded and the display is closed.
 */
#pragma once

// A small host of our own over the VST3 interfaces JUCE ships: it opens the built VST3's instances with their
// editors in X windows of its own and hands every editor view the same run loop, as Ardour does. Links no
// JUCE; needs an X display.

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The SDK's interfaces are reference-counted and never deleted through a base pointer.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace tw::test
{
    // The host's side of Linux editors: file descriptors the plug-in asks to be told about, served by
    // polling them from the test's thread, as a host serves them from its GUI loop.
    class SharedRunLoop final : public Steinberg::Linux::IRunLoop
    {
    public:
        using FileDescriptor = Steinberg::Linux::FileDescriptor;

        // Refuses a null handler or a descriptor that is already registered, so each descriptor
        // keeps the handler that registered it first.
        Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler, FileDescriptor fd) override
        {
            if (handler == nullptr || handlers.count (fd) != 0)
                return Steinberg::kInvalidArgument;
            handlers[fd] = handler;
            return Steinberg::kResultTrue;
        }

        // Drops every descriptor belonging to the handler and reports success even when it had
        // none.
        Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override
        {
            // erase returns the next iterator, so the loop moves on without touching an erased
            // entry.
            for (auto entry = handlers.begin(); entry != handlers.end();)
                entry = entry->second == handler ? handlers.erase (entry) : std::next (entry);
            return Steinberg::kResultTrue;
        }

        // Timers are accepted but never fired; only descriptor events are served.
        Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler*, Steinberg::Linux::TimerInterval) override { return Steinberg::kResultTrue; }
        Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler*) override { return Steinberg::kResultTrue; }

        // Answers no queries and ignores reference counts, since the loop is a fixture member and
        // not owned through references.
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override { *obj = nullptr; return Steinberg::kNoInterface; }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        // A copy of the registered descriptors, used to compare the set before and after an
        // instance is removed.
        std::set<FileDescriptor> watchedFds() const
        {
            std::set<FileDescriptor> fds;
            for (const auto& entry : handlers)
                fds.insert (entry.first);
            return fds;
        }

        // Hands every readable descriptor to its handler, waiting a little for one to become readable.
        // Returns the descriptors it served.
        std::set<FileDescriptor> serveOnce()
        {
            // Rebuilt on each call, so registrations made or removed by handlers are picked up on
            // the next pass.
            std::vector<pollfd> polled;
            for (const auto& entry : handlers)
                polled.push_back ({ entry.first, POLLIN, 0 });
            std::set<FileDescriptor> served;
            // Waits up to 10 ms. A timeout, a poll error or having no registrations returns an
            // empty set.
            if (polled.empty() || ::poll (polled.data(), polled.size(), 10) <= 0)
                return served;
            for (const auto& p : polled)
            {
                // Looked up again because an earlier handler in the same pass may have
                // unregistered this descriptor.
                const auto found = handlers.find (p.fd);
                if ((p.revents & POLLIN) != 0 && found != handlers.end())
                {
                    found->second->onFDIsSet (p.fd);
                    served.insert (p.fd);
                }
            }
            return served;
        }

    private:
        std::map<FileDescriptor, Steinberg::Linux::IEventHandler*> handlers;
    };

    // The frame every view gets. A query for IRunLoop returns the shared loop, which is how all
    // editors end up on one loop.
    class Frame final : public Steinberg::IPlugFrame
    {
    public:
        explicit Frame (SharedRunLoop& loopIn) : loop (loopIn) {}

        // Grants every resize by passing the size straight back to the view. The host's window
        // keeps its size.
        Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override { return view->onSize (newSize); }

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** obj) override
        {
            using Steinberg::FUnknownPrivate::iidEqual;
            if (iidEqual (wanted, Steinberg::Linux::IRunLoop::iid))
            {
                *obj = &loop;
                return Steinberg::kResultOk;
            }
            if (iidEqual (wanted, Steinberg::IPlugFrame::iid) || iidEqual (wanted, Steinberg::FUnknown::iid))
            {
                *obj = this;
                return Steinberg::kResultOk;
            }
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        // Fixed counts, because the fixture owns the frame.
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        SharedRunLoop& loop;
    };

    // The context a host passes to initialize(): it offers nothing beyond being there.
    class BareHostContext final : public Steinberg::FUnknown
    {
    public:
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override { *obj = nullptr; return Steinberg::kNoInterface; }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
    };

    // Returns null for a null object or for any result other than kResultOk.
    template <typename Interface>
    Interface* queryFrom (Steinberg::FUnknown* object)
    {
        void* obj = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid, &obj) != Steinberg::kResultOk)
            return nullptr;
        return static_cast<Interface*> (obj);
    }

    // Set while a test makes an error of the host's own on purpose.
    inline Display* displayOwingAnError = nullptr;
    inline int errorsOwed = 0;

    // The host's X error handler ends the process, as GDK's does in Ardour and other GTK hosts.
    inline int endTheHost (Display* display, XErrorEvent* error)
    {
        // An error on the display a test marked is counted and ignored. Any other error prints its
        // text and request code and ends the process at once.
        if (display == displayOwingAnError)
        {
            ++errorsOwed;
            return 0;
        }
        // Zero-filled, and one byte is kept back so the text stays null-terminated.
        char text[80] {};
        XGetErrorText (display, error->error_code, text, sizeof (text) - 1);
        std::fprintf (stderr, "The host received an X error: %s (request %d); it ends\n", text, error->request_code);
        std::fflush (stderr);
        // _Exit skips exit handlers and static destructors, like a host that dies outright.
        std::_Exit (1);
    }

    // One instance with its editor open in a window of the host's.
    struct Vst3Instance
    {
        // Each pointer comes from a create or query call and is handed back in release, which then
        // resets the struct.
        Steinberg::Vst::IComponent* component = nullptr;
        Steinberg::Vst::IEditController* controller = nullptr;
        Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
        Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
        Steinberg::IPlugView* view = nullptr;
        ::Window window = 0;
        // The editor's size as getSize reported it before attaching; the window is created at this
        // size.
        int width = 0, height = 0;
    };

    // Loads the build's bundle (or the one TW_VST3_BUNDLE names) and opens instances with their editors.
    class Vst3TestHost : public ::testing::Test
    {
    protected:
        // The windows' background. Pixels whose low 24 bits differ from it count as painted by the
        // editor.
        static constexpr unsigned long backgroundPixel = 0xff00ff;

        void SetUp() override
        {
            display = XOpenDisplay (nullptr);
            // Skips rather than fails without a display. TearDown still runs and finds nothing to
            // free.
            if (display == nullptr)
                GTEST_SKIP() << "no X display";
            // Kept so that TearDown can put the earlier handler back.
            previousErrorHandler = XSetErrorHandler (endTheHost);

            const char* named = std::getenv ("TW_VST3_BUNDLE");
            const std::string bundle = named != nullptr && *named != 0 ? named : TW_VST3_BUNDLE;
            const std::string library = bundle + "/Contents/x86_64-linux/Tarnwell.so";
            // RTLD_NOW resolves every symbol at load, so a missing one fails here. RTLD_LOCAL
            // keeps the symbols out of later lookups.
            module = ::dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE (module, nullptr) << ::dlerror();
            auto moduleEntry = reinterpret_cast<bool (*) (void*)> (::dlsym (module, "ModuleEntry"));
            auto getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()> (::dlsym (module, "GetPluginFactory"));
            ASSERT_TRUE (moduleEntry != nullptr && getFactory != nullptr);
            ASSERT_TRUE (moduleEntry (module));
            // Set only after ModuleEntry succeeds, so ModuleExit runs only when entry happened.
            entered = true;
            factory = getFactory();
            ASSERT_NE (factory, nullptr);
        }

        // Frees instances, then the factory, then calls ModuleExit, then closes the library and
        // the display. Each step is guarded, so a SetUp that stopped early unwinds only what it
        // made.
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
                // Puts the earlier handler back, so the process-ending handler no longer applies
                // after this test.
                XSetErrorHandler (previousErrorHandler);
            }
        }

        // Appends to instances, so a returned reference stays valid only until the vector
        // reallocates; the test reserves room first.
        Vst3Instance& open()
        {
            using namespace Steinberg;
            auto& instance = instances.emplace_back();
            PClassInfo info {};
            // Stops at the first class whose category is the audio-effect category.
            for (int32 i = 0; i < factory->countClasses(); ++i)
                if (factory->getClassInfo (i, &info) == kResultOk && std::string (info.category) == kVstAudioEffectClass)
                    break;

            void* obj = nullptr;
            // EXPECT rather than ASSERT, because this function returns a reference. A failure is
            // recorded and the calls that follow use whatever came back.
            EXPECT_EQ (factory->createInstance (info.cid, Vst::IComponent::iid, &obj), kResultOk);
            instance.component = static_cast<Vst::IComponent*> (obj);
            EXPECT_EQ (instance.component->initialize (&hostContext), kResultOk);

            TUID controllerId {};
            EXPECT_EQ (instance.component->getControllerClassId (controllerId), kResultOk);
            obj = nullptr;
            EXPECT_EQ (factory->createInstance (controllerId, Vst::IEditController::iid, &obj), kResultOk);
            instance.controller = static_cast<Vst::IEditController*> (obj);
            EXPECT_EQ (instance.controller->initialize (&hostContext), kResultOk);

            // Each side connects to the other so messages flow both ways. The references these
            // queries return are released in release.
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
            // A top-level window at the screen's origin, sized to the editor. Its background
            // colour lets undrawn pixels be recognised.
            instance.window = XCreateWindow (display, DefaultRootWindow (display), 0, 0,
                                             (unsigned) instance.width, (unsigned) instance.height, 0, CopyFromParent,
                                             InputOutput, CopyFromParent, CWBackPixel, &attributes);
            XMapWindow (display, instance.window);
            // XSync makes sure the window exists on the server before the plug-in embeds into it.
            XSync (display, False);

            // The frame is set before attached, so the view can reach the shared loop while it
            // attaches.
            instance.view->setFrame (&frame);
            EXPECT_EQ (instance.view->attached (reinterpret_cast<void*> (instance.window), kPlatformTypeX11EmbedWindowID),
                       kResultTrue);
            return instance;
        }

        // What a host does when the user removes the plug-in: the view goes first, then the instance.
        void release (Vst3Instance& instance)
        {
            // Connections are cut before terminate, and the window is destroyed last, after the
            // view has left it. Resetting the struct means a second release, which TearDown makes
            // on every instance, finds only nulls.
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

        // Serves the run loop until done holds; false when it did not within a generous bound.
        bool serveUntil (const std::function<bool()>& done)
        {
            // A 60-second bound. done is checked before each serve, so a condition that already
            // holds returns at once.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
            while (! done())
            {
                if (std::chrono::steady_clock::now() > end)
                    return false;
                // Each pass waits at most 10 ms in poll, so the deadline is checked often.
                loop.serveOnce();
            }
            return true;
        }

        // Open to tests: the display for X calls, the loop for watchedFds, and instances for every
        // opened editor.
        Display* display = nullptr;
        SharedRunLoop loop;
        std::vector<Vst3Instance> instances;

    private:
        XErrorHandler previousErrorHandler = nullptr;
        void* module = nullptr;
        bool entered = false;
        Steinberg::IPluginFactory* factory = nullptr;
        // Declared after loop, so it is built with a reference to an already constructed loop.
        Frame frame { loop };
        BareHostContext hostContext;
    };
}
