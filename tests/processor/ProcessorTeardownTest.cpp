#include "editor/shell/FileDialog.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/DispatchUntil.h"
#include "tests/ExportablePerformance.h"
#include "tests/app/ChooserParts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

// A host may free its plug-in on a thread of its own (an LV2 host's cleanup runs on its main or GUI
// thread) while JUCE's message thread runs on. The dialogs and message boxes the processor opened must
// still go on the message thread, and none of their callbacks may reach the processor after.

namespace
{
    enum class Chooser { import, exportPerformance };
    // refused: a file that is not MIDI picked, so the chooser is closed and the import's message box open.
    enum class Left { open, cancelled, cancelPending, refused };

    struct Case
    {
        const char* name;
        Chooser chooser;
        Left left;
    };

    void PrintTo (const Case& c, std::ostream* stream) { *stream << c.name; }

    // Records on which thread each watched window was deleted.
    class DeletionWatch : public juce::ComponentListener
    {
    public:
        void watch (juce::Component& window)
        {
            window.addComponentListener (this);
            ++watched;
        }

        void componentBeingDeleted (juce::Component&) override
        {
            ++(juce::MessageManager::existsAndIsCurrentThread() ? onMessageThread : elsewhere);
        }

        int watched = 0;
        std::atomic<int> onMessageThread { 0 }, elsewhere { 0 };
    };

    template <typename Window>
    Window* onDesktop()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = dynamic_cast<Window*> (desktop.getComponent (i)))
                return window;
        return nullptr;
    }

    // Runs everything posted so far.
    void dispatchPosted()
    {
        auto reached = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });
        ASSERT_TRUE (tw::test::dispatchUntil ([reached] { return reached->load(); }));
    }
}

class ProcessorTeardown : public ::testing::TestWithParam<Case>
{
protected:
    juce::TemporaryFile bundle;
    DeletionWatch watch;
    juce::String reported = "nothing";
    std::unique_ptr<Zn4RecordProcessor> processor = std::make_unique<Zn4RecordProcessor> (bundle.getFile().getChildFile ("Contents"));

    ~ProcessorTeardown() override
    {
        // A box the processor left behind would trip the tests after this one.
        while (auto* box = onDesktop<juce::AlertWindow>())
            delete box;
        bundle.getFile().deleteRecursively();
    }

    void SetUp() override
    {
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "the system's own file dialogs are in use";
    }

    // Opens the case's dialog, watches its window and leaves it as the case says.
    bool openAndLeave()
    {
        auto* box = open (GetParam().chooser);
        if (box == nullptr)
            return false;
        watch.watch (*box);
        return leave (*box, GetParam().left);
    }

    tw::FileDialog::Box* open (Chooser chooser)
    {
        auto& p = *processor;
        if (chooser == Chooser::import)
        {
            EXPECT_EQ (p.importMidi(), "");
            return p.importChooser != nullptr ? p.importChooser->getBox() : nullptr;
        }

        tw::test::installExportablePerformance (p);
        p.exportResultInteractive ([this] (const juce::String& message, bool) { reported = message; });
        return p.exportChooser != nullptr ? p.exportChooser->getBox() : nullptr;
    }

    bool leave (tw::FileDialog::Box& box, Left left)
    {
        if (left == Left::open)
            return true;
        if (left == Left::refused)
            return refuse (box);
        // As the window manager's close request: the dialog's callback is posted, not yet run.
        box.userTriedToCloseWindow();
        if (left == Left::cancelled)
            dispatchPosted();
        return true;
    }

    bool refuse (tw::FileDialog::Box& box)
    {
        const auto folder = bundle.getFile();
        if (! folder.createDirectory() || ! folder.getChildFile ("notes.txt").replaceWithText ("not a MIDI file\n"))
            return false;
        auto* browser = tw::test::browserOf (processor->importChooser.get());
        if (browser == nullptr)
            return false;
        browser->setRoot (folder);
        browser->setFileName ("notes.txt");
        box.exitModalState (1); // as its Open button does

        if (! tw::test::dispatchUntil ([] { return onDesktop<juce::AlertWindow>() != nullptr; }))
            return false;
        auto& alert = *onDesktop<juce::AlertWindow>();
        EXPECT_EQ (alert.getName(), "Import MIDI");
        EXPECT_TRUE (alert.isCurrentlyModal());
        watch.watch (alert);
        return true;
    }

    void expectDialogGoneOnTheMessageThread()
    {
        EXPECT_EQ (watch.onMessageThread.load(), watch.watched) << "a window is left or went elsewhere";
        EXPECT_EQ (watch.elsewhere.load(), 0) << "a window was deleted off the message thread";
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0) << "a window is still on the desktop";
        dispatchPosted();
        EXPECT_EQ (reported, "nothing") << "a dialog reported after its processor went";
    }
};

TEST_P (ProcessorTeardown, FreedOnAHostThreadClosesTheDialogOnTheMessageThread)
{
    ASSERT_TRUE (openAndLeave());

    std::atomic<bool> freed { false };
    std::thread host ([&] { processor.reset(); freed = true; });
    EXPECT_TRUE (tw::test::dispatchUntil ([&] { return freed.load(); })) << "the processor was not freed";
    host.join();

    expectDialogGoneOnTheMessageThread();
}

INSTANTIATE_TEST_SUITE_P (Dialogs, ProcessorTeardown, ::testing::Values (
    Case { "importOpen", Chooser::import, Left::open },
    Case { "importCancelled", Chooser::import, Left::cancelled },
    Case { "importCancelPending", Chooser::import, Left::cancelPending },
    Case { "importRefused", Chooser::import, Left::refused },
    Case { "exportOpen", Chooser::exportPerformance, Left::open },
    Case { "exportCancelled", Chooser::exportPerformance, Left::cancelled },
    Case { "exportCancelPending", Chooser::exportPerformance, Left::cancelPending }),
    [] (const ::testing::TestParamInfo<Case>& param) { return std::string (param.param.name); });

// The message thread is busy with a message of its own while the host frees the processor: the host
// waits for it rather than closing the dialog itself, and neither waits on the other for good.
TEST_P (ProcessorTeardown, FreedWhileTheMessageThreadIsBusyWaitsForIt)
{
    ASSERT_TRUE (openAndLeave());

    std::atomic<bool> freeing { false }, freed { false };
    bool freedWhileBusy = false;
    std::thread host;
    juce::MessageManager::callAsync ([&]
    {
        host = std::thread ([&] { freeing = true; processor.reset(); freed = true; });
        while (! freeing)
            std::this_thread::yield();
        // A little longer, so that a host that did not wait would have finished by now.
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        freedWhileBusy = freed.load();
    });
    EXPECT_TRUE (tw::test::dispatchUntil ([&] { return freed.load(); })) << "the processor was not freed";
    host.join();

    EXPECT_FALSE (freedWhileBusy) << "the processor went without the message thread";
    expectDialogGoneOnTheMessageThread();
}
