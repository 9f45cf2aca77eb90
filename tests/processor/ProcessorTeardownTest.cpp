#include "editor/shell/FileDialog.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/DispatchUntil.h"
#include "tests/ExportablePerformance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>

// A host may free its plug-in on a thread of its own (an LV2 host's cleanup runs on its main or GUI
// thread) while JUCE's message thread runs on. The dialogs the processor holds must still go on the
// message thread, and none of their callbacks may reach the processor after.

namespace
{
    enum class Chooser { import, exportPerformance };
    enum class Left { open, cancelled, cancelPending };

    struct Case
    {
        const char* name;
        Chooser chooser;
        Left left;
    };

    void PrintTo (const Case& c, std::ostream* stream) { *stream << c.name; }

    // Records on which thread the dialog's window was deleted.
    class DeletionWatch : public juce::ComponentListener
    {
    public:
        enum Where { notYet, onMessageThread, elsewhere };

        void componentBeingDeleted (juce::Component&) override
        {
            where = juce::MessageManager::existsAndIsCurrentThread() ? onMessageThread : elsewhere;
        }

        std::atomic<int> where { notYet };
    };

    bool dialogOnDesktop()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)) != nullptr)
                return true;
        return false;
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

    ~ProcessorTeardown() override { bundle.getFile().deleteRecursively(); }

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
        box->addComponentListener (&watch);
        leave (*box, GetParam().left);
        return true;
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

    static void leave (tw::FileDialog::Box& box, Left left)
    {
        if (left == Left::open)
            return;
        // As the window manager's close request: the dialog's callback is posted, not yet run.
        box.userTriedToCloseWindow();
        if (left == Left::cancelled)
            dispatchPosted();
    }

    void expectDialogGoneOnTheMessageThread()
    {
        EXPECT_EQ (watch.where.load(), DeletionWatch::onMessageThread);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_FALSE (dialogOnDesktop()) << "a dialog is still on the desktop";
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
