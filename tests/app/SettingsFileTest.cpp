/*
 * Tests how the program opens, saves and reports its settings file. `openSettings` either reads
 * the file or moves an unreadable one aside under a numbered name, and returns the settings with a
 * notice and whether saves can succeed. `settingsSaveOverdue` decides, tick by tick, when a
 * pending save has waited long enough. A notice is then checked where it ends up: the diagnostics,
 * the classic editor's status pill, the console's alert, and the stderr line of a running
 * `TarnwellApp`.
 */
#include "app/SettingsFile.h"
#include "app/TarnwellApp.h"
#include "console/ConsoleEditorFactory.h"
#include "console/TwConsolePluginEditor.h"
#include "editor/shell/TwPluginEditor.h"
#include "processor/Zn4RecordProcessor.h"

#include <gtest/gtest.h>

using tw_app::openSettings;

namespace
{
// A well-formed properties file; its windowX comes back as "10" after a save.
const char* const goodSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                 "  <VALUE name=\"windowX\" val=\"10\"/>\n</PROPERTIES>\n";

// A file that holds "keep", made with the folders on its way.
void keepAt (const juce::File& file)
{
    // Creating the file first makes the folders on its path, which replaceWithText alone would
    // not.
    file.create();
    file.replaceWithText ("keep");
}

// A folder of the test's own, removed with everything in it.
struct OwnFolder
{
    // The temporary file is only a unique name; the folder is made at that path and removed with
    // its contents, so each case starts empty.
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    OwnFolder() { folder.createDirectory(); }
    ~OwnFolder() { folder.deleteRecursively(); }
};
} // namespace

TEST (SettingsFile, WhatCannotBeReadIsMovedAsideAndWhatCannotBeWrittenIsSaid)
{
    // The cases a root user meets too; those that depend on permissions run through the program as
    // another user (program_settings).
    const auto readNotKept = [] (const char* keptName)
    {
        // The "$" is left in and swapped for the real path when the notice is compared.
        return "The settings file $ could not be read; it was kept as " + juce::String (keptName)
               + " and the program started with default settings.";
    };
    struct Case
    {
        const char* name;
        std::function<void (const juce::File& settings)> make;   // in .Tarnwell, made beforehand unless said
        juce::String notice;             // "$" stands for the settings file's path
        bool saves;
        const char* kept = nullptr;      // what the file was kept as holds
        const char* keptName = "Tarnwell.settings.unreadable";
        int earlierCopies = 0;           // copies kept on earlier starts, which must survive as they were
        const char* untouched = nullptr; // a file that still holds "keep" when nothing could be saved
        const char* windowX = "";        // read back after a save
    };
    const auto write = [] (const juce::String& text)
    {
        // A null line-ending argument writes the text byte for byte, so the truncated case's cut
        // falls exactly where the case says.
        return [text] (const juce::File& f) { f.replaceWithText (text, false, false, nullptr); };
    };
    // Fields fill in declaration order. For example, the truncated case finds two earlier copies
    // (the unnumbered one and "(2)"), so its first 60 characters are kept as "(3)".
    const Case cases[] = {
        { "first start, no folder", [] (const juce::File& f) { f.getParentDirectory().deleteRecursively(); }, {}, true },
        { "a settings file", write (goodSettings), {}, true, nullptr, nullptr, 0, nullptr, "10" },
        { "garbage", write ("\x01\x02 not a settings file"), readNotKept ("Tarnwell.settings.unreadable"), true,
          "\x01\x02 not a settings file" },
        { "empty, beside a copy kept before", write (""), readNotKept ("Tarnwell.settings (2).unreadable"), true, "",
          "Tarnwell.settings (2).unreadable", 1 },
        { "truncated, beside two copies kept before", write (juce::String (goodSettings).substring (0, 60)),
          readNotKept ("Tarnwell.settings (3).unreadable"), true,
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE", "Tarnwell.settings (3).unreadable", 2 },
        { "garbage beside a folder of the kept copy's name",
          [] (const juce::File& f)
          {
              // A folder taking the first kept name pushes the copy to "(2)", and the file inside
              // that folder must survive.
              f.replaceWithText ("garbage");
              keepAt (f.getSiblingFile ("Tarnwell.settings.unreadable").getChildFile ("mine"));
          },
          readNotKept ("Tarnwell.settings (2).unreadable"), true, "garbage", "Tarnwell.settings (2).unreadable", 0,
          ".Tarnwell/Tarnwell.settings.unreadable/mine" },
        { "a folder in place of the file", [] (const juce::File& f) { keepAt (f.getChildFile ("mine")); },
          "Settings changes will not be kept: $ cannot be written (Is a directory).", false, nullptr,
          nullptr, 0, ".Tarnwell/Tarnwell.settings/mine" },
        { "a file in place of the folder",
          [] (const juce::File& f) { f.getParentDirectory().deleteRecursively(); keepAt (f.getParentDirectory()); },
          "Settings changes will not be kept: $ cannot be written (Not a directory).", false, nullptr, nullptr, 0,
          ".Tarnwell" },
    };

    // Each case gets a fresh folder, so no case's leftovers can change the numbering of another.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OwnFolder own;
        const auto file = own.folder.getChildFile (".Tarnwell").getChildFile ("Tarnwell.settings");
        // Made before `make` runs; the first-start case deletes it again to test a missing folder.
        file.getParentDirectory().createDirectory();
        juce::Array<juce::File> earlier;
        for (int i = 0; i < c.earlierCopies; ++i)
        {
            // Earlier copies are named the way the program numbers them: the first has no number,
            // and later ones start at "(2)".
            earlier.add (file.getSiblingFile (i == 0 ? juce::String ("Tarnwell.settings.unreadable")
                                                     : "Tarnwell.settings (" + juce::String (i + 1) + ").unreadable"));
            earlier.getLast().replaceWithText ("an older unreadable file " + juce::String (i));
        }
        c.make (file);
        // Snapshot of the tree, compared at the end when nothing could be saved.
        const auto before = own.folder.findChildFiles (juce::File::findFilesAndDirectories, true);

        auto opened = openSettings (file, tw_app::TarnwellApp::settingsOptions());
        ASSERT_NE (opened.settings, nullptr);
        EXPECT_EQ (opened.notice, c.notice.replace ("$", file.getFullPathName()));
        EXPECT_EQ (opened.saves, c.saves);
        // A kept copy means the file was moved, not copied, so the original name must be free.
        if (c.kept != nullptr)
        {
            EXPECT_EQ (file.getSiblingFile (c.keptName).loadFileAsString(), juce::String (c.kept));
            EXPECT_FALSE (file.exists());
        }
        for (int i = 0; i < earlier.size(); ++i)
            EXPECT_EQ (earlier[i].loadFileAsString(), "an older unreadable file " + juce::String (i));
        if (c.untouched != nullptr)
        {
            EXPECT_EQ (own.folder.getChildFile (c.untouched).loadFileAsString(), "keep");
        }

        // One change makes a save needed. saveIfNeeded is expected to report success only where
        // the case says writing works.
        opened.settings->setValue ("filterState", "ABC");
        EXPECT_EQ (opened.settings->saveIfNeeded(), c.saves);
        // The settings object is released before a fresh one reads the file back.
        opened.settings.reset();
        if (c.saves)
        {
            juce::PropertiesFile again (file, tw_app::TarnwellApp::settingsOptions());
            EXPECT_EQ (again.getValue ("filterState"), "ABC");
            EXPECT_EQ (again.getValue ("windowX"), c.windowX);
        }
        else
        {
            // Nothing the user had was written over, moved or removed.
            EXPECT_EQ (own.folder.findChildFiles (juce::File::findFilesAndDirectories, true), before);
        }
    }
}

// Run 1 saves once 1,000 + 3,000 + 1,000 ms have passed (at 5,000), then reports nothing more. Run
// 2: a tick with nothing to save clears the start, so pending restarts at 4,500 and is overdue at
// 8,500. Run 3 starts 256 ms before the counter wraps, so 3,744 is 4,000 ms later.
TEST (SettingsFile, ASaveIsOverdueOnceItWasPendingForTheDelayAndASecond)
{
    struct Tick { bool needsSaving; juce::uint32 now; bool overdue; };
    // Pending from 1,000 ms; the save delay is 3,000 ms. Near the counter's wrap the difference still counts.
    const std::vector<std::vector<Tick>> runs = {
        { { true, 1000, false }, { true, 4999, false }, { true, 5000, true }, { true, 5100, false } },
        { { true, 1000, false }, { false, 2000, false }, { true, 4500, false }, { true, 8499, false }, { true, 8500, true } },
        { { true, 0xffffff00u, false }, { true, 3740, false }, { true, 3744, true } },
        { { false, 1000, false }, { false, 99000, false } },
    };
    for (size_t r = 0; r < runs.size(); ++r)
    {
        // The pending start lives across the ticks of one run and is reset for the next.
        std::optional<juce::uint32> pending;
        for (const auto& tick : runs[r])
            EXPECT_EQ (tw_app::settingsSaveOverdue (pending, tick.needsSaving, tick.now, 3000), tick.overdue)
                << "run " << r << " at " << tick.now;
    }
}

TEST (SettingsFile, ANoticeShowsWholeInTheConsoleAlertAndTheClassicStatus)
{
    Zn4RecordProcessor processor { juce::File (TW_BUNDLE_CONTENTS) };
    const juce::String notice ("Settings changes will not be kept: /home/someone/.Tarnwell/Tarnwell.settings cannot "
                               "be written (Permission denied).");
    // The notice is handed to the processor before any editor exists; each editor built afterwards
    // must pick it up.
    tw_app::TarnwellApp::showSettingsNotice (&processor, notice);
    // The diagnostics take the path out, as they do of every path.
    EXPECT_TRUE (processor.diagnostics->recentMessages[processor.diagnostics->recentMessages.size() - 1]
                     .startsWith ("settings: Settings changes will not be kept: "));

    {
        tw::TwPluginEditor classic (processor);
        // This width leaves the pill too narrow for the whole notice.
        classic.setSize (720, 700);
        classic.editor.refresh();
        auto& bar = classic.editor.workflowBar;
        EXPECT_EQ (bar.message, notice);
        // The pill cannot hold it: the pointer over it shows it whole.
        const auto pill = tw::WorkflowBar::messageTextArea (bar.getWidth(), bar.getHeight(), bar.compact);
        EXPECT_EQ (bar.tooltipAt (pill.getCentre().toInt()), notice);
        // The tooltip belongs only to the message area; a corner point gets none.
        EXPECT_EQ (bar.tooltipAt ({ 1, 1 }), juce::String());
    }

    auto editor = tw::console::createConsoleEditor (processor);
    auto* console = dynamic_cast<tw::console::TwConsolePluginEditor*> (editor.get());
    ASSERT_NE (console, nullptr);
    auto& view = console->getView();
    // The console takes the alert from its controller's snapshot, not from the classic bar.
    EXPECT_EQ (view.getController().takeSnapshot().alertText, notice);
    juce::TooltipClient* alertTip = nullptr;
    // The loop does not stop at a match, so the last child titled "Alert" is the one checked.
    for (auto* child : view.getCanvas().getChildren())
        if (child->getTitle() == "Alert")
            alertTip = dynamic_cast<juce::TooltipClient*> (child);
    ASSERT_NE (alertTip, nullptr);
    EXPECT_EQ (alertTip->getTooltip(), notice);
}

TEST (TarnwellApp, SettingsItCannotWriteAreToldAtStartAndWhenASaveFails)
{
    // The application object expects to be the program's own (see the MIDI output test).
    const auto previous = std::exchange (juce::JUCEApplicationBase::createInstance,
                                         [] { return static_cast<juce::JUCEApplicationBase*> (nullptr); });
    // The real home folder's settings path, so the test changes that folder and removes it
    // afterwards.
    const auto file = juce::File ("~/.Tarnwell/Tarnwell.settings");
    const juce::String atStart ("Settings changes will not be kept: " + file.getFullPathName()
                                + " cannot be written (Is a directory).");
    const auto shows = [&atStart] (tw_app::TarnwellApp& app)
    {
        return dynamic_cast<Zn4RecordProcessor&> (*app.getWindow()->getAudioProcessor()).restoreNotes.contains (atStart);
    };

    // A folder where the file should be: said at start, on stderr once, and left as it is.
    ASSERT_TRUE (file.getChildFile ("mine").create());
    testing::internal::CaptureStderr();
    {
        tw_app::TarnwellApp app;
        app.initialise ({});
        EXPECT_TRUE (shows (app));
        // Menu result 2 makes a change, so the app has a save to try against the blocked path.
        app.getWindow()->getTempoController()->handleMenuResult (2);
        app.shutdown();
    }
    // Exactly one line: the failed save in this half adds nothing to stderr beyond the notice at
    // start.
    EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()), "Tarnwell: " + atStart + "\n");
    EXPECT_TRUE (file.getChildFile ("mine").existsAsFile());
    file.deleteRecursively();

    // Writable at start, not when a change is saved: said once that save has failed.
    testing::internal::CaptureStderr();
    {
        tw_app::TarnwellApp app;
        app.initialise ({});
        EXPECT_FALSE (shows (app));
        // The folder appears only after start-up, so only the later save can fail.
        ASSERT_TRUE (file.createDirectory());
        app.getWindow()->getTempoController()->handleMenuResult (2);
        // The save happens later on the message thread, so the loop pumps in 100 ms steps until
        // the notice shows or 20 s pass.
        const auto until = juce::Time::getMillisecondCounter() + 20000;
        while (! shows (app) && juce::Time::getMillisecondCounter() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_TRUE (shows (app));
        app.shutdown();
    }
    // The failed save reports the same reason as a blocked start, so the one expected line is the
    // same text.
    EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()), "Tarnwell: " + atStart + "\n");
    file.getParentDirectory().deleteRecursively();
    juce::JUCEApplicationBase::createInstance = previous;
}
