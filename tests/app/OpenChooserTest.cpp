#include "editor/shell/FileDialog.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/app/ChooserParts.h"
#include "tests/ExportablePerformance.h"

#include <gtest/gtest.h>

#include <vector>

// A chooser left open goes with its processor. JUCE would otherwise delete the still-open dialog at
// shutdown as if it owned it: the program quitting with the import dialog open freed memory twice.
TEST (OpenChooser, ImportAndExportDialogsCloseWithTheirProcessor)
{
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    auto processor = std::make_unique<Zn4RecordProcessor> (folder.getFile().getChildFile ("Contents"));
    auto& p = *processor;

    ASSERT_EQ (p.importMidi(), "");
    tw::test::installExportablePerformance (p);
    juce::String reported = "nothing";
    p.exportResultInteractive ([&] (const juce::String& message, bool) { reported = message; });

    auto& modal = *juce::ModalComponentManager::getInstance();
    if (modal.getNumModalComponents() == 0)
        GTEST_SKIP() << "the system's own file dialogs are in use";
    ASSERT_EQ (modal.getNumModalComponents(), 2);

    processor.reset();
    EXPECT_EQ (modal.getNumModalComponents(), 0);
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        EXPECT_EQ (dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)), nullptr) << "a dialog is still open";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (reported, "nothing") << "a dialog that closed with its processor reported";
    folder.getFile().deleteRecursively();
}

// A second launch replaces the browser and its filter while the first browser may still be scanning its
// folder on its own thread, reading its filter for every file: the address sanitizer sees a filter freed
// before that browser.
TEST (OpenChooser, LaunchingAgainWhileTheFolderIsScannedReadsNoFreedFilter)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    // The browser's list checks each new file against all it holds: a few thousand take it a while.
    for (int i = 0; i < 4000; ++i)
        ASSERT_TRUE (folder.getFile().getChildFile ("take" + juce::String (i) + ".mid").create());

    tw::FileDialog dialog ("Import a MIDI phrase", folder.getFile(), "*.mid");
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    for (int launch = 0; launch < 3; ++launch)
    {
        dialog.launch (flags, [] (const juce::File&) {});
        auto* box = dialog.getBox();
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (box->isCurrentlyModal());
    }
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

// No patterns offer every file, as juce::FileChooser reads them; patterns offer the files they match.
TEST (OpenChooser, AChooserWithoutPatternsOffersEveryFile)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own file dialogs are in use";
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    struct Case { const char* patterns; std::vector<std::pair<const char*, bool>> offered; };
    const Case cases[] = {
        { "", { { "mystate.xml", true }, { "notes.txt", true }, { "fur-elise.mid", true } } },
        { " ", { { "notes.txt", true } } },
        { "*.mid;*.midi", { { "fur-elise.mid", true }, { "take.midi", true }, { "notes.txt", false }, { "mystate.xml", false } } },
    };
    for (const auto& c : cases)
        for (const int mode : { juce::FileBrowserComponent::openMode, juce::FileBrowserComponent::saveMode })
        {
            SCOPED_TRACE (juce::String ("\"") + c.patterns + "\", " + (mode == juce::FileBrowserComponent::openMode ? "open" : "save"));
            {
                tw::FileDialog dialog ("Choose", folder.getFile(), c.patterns);
                dialog.launch (mode | juce::FileBrowserComponent::canSelectFiles, [] (const juce::File&) {});
                auto* browser = tw::test::browserOf (&dialog);
                ASSERT_NE (browser, nullptr);
                for (const auto& [name, offered] : c.offered)
                {
                    const auto file = folder.getFile().getChildFile (name);
                    ASSERT_TRUE (file.replaceWithText ("x"));
                    EXPECT_EQ (browser->isFileSuitable (file), offered) << name;
                }
            }
            // Each dialog's window is gone for good before the next one comes.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    folder.getFile().deleteRecursively();
}
