#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace tw
{

/** Asks the user for a file, as `juce::FileChooser` does: with the desktop's own dialog where there
    is one (zenity or kdialog), else with JUCE's dialog box. JUCE's box here lets the program be quit
    while it is open, which JUCE's own would block: the close buttons of the program's windows still
    take clicks, and the Quit command's key (Cmd+Q) on the box asks the running application to quit.
    Alt+F4 and the window manager's close request on the box close the box alone, as Cancel does,
    in the program and in a plug-in. Escape cancels the box wherever its focus is, the file name included.
    The box opens with the focus in its file name, the name selected, so that a name or a path typed at once
    replaces it; Return on a typed path of a file picks that file at once. The folder path box, whenever it has the
    focus, has it in its text, so that the arrow keys move in the path and never change the folder.
    Deleting the FileDialog closes an open dialog without calling back. */
class FileDialog
{
public:
    /** `patterns` as `juce::FileChooser` takes them ("*.mid;*.midi"); none for every file. */
    FileDialog (const juce::String& title, const juce::File& initialFile, const juce::String& patterns);
    ~FileDialog();

    /** Opens the dialog (browser flags as `juce::FileChooser::launchAsync` takes them); `onClosed`
        gets the chosen file, or `juce::File()` when the dialog was cancelled. */
    void launch (int flags, std::function<void (const juce::File&)> onClosed);

    /** JUCE's dialog box while it is in use; none with the desktop's dialog. */
    class Box;
    Box* getBox() const noexcept { return box.get(); }

private:
    juce::String title, patterns;
    juce::File initialFile;
    std::unique_ptr<juce::FileChooser> nativeChooser;
    // In this order, so that the box goes before the browser it shows, and the browser, whose scanning
    // thread reads the filter, before the filter.
    std::unique_ptr<juce::WildcardFileFilter> filter;
    std::unique_ptr<juce::FileBrowserComponent> browser;
    std::unique_ptr<Box> box;
    // Cleared by the destructor, read by the dialog's callbacks: the two need not share a thread.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileDialog)
};

class FileDialog::Box final : public juce::FileChooserDialogBox,
                              private juce::KeyListener,
                              private juce::FocusChangeListener
{
public:
    Box (const juce::String& title, juce::FileBrowserComponent& browser, bool warnAboutOverwriting);
    ~Box() override;

    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void userTriedToCloseWindow() override;

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* textBox) override;
    void globalFocusChanged (juce::Component* focused) override;
    void hearEscapeIn (juce::Component& parent, bool hear);
    void keepFolderPathEditWithFocus (juce::Component* focused);
    juce::TextEditor* fileNameBox() const;
    juce::Label* folderPathLabel() const;
    void cancel();
    static bool askApplicationToQuit();

    juce::FileBrowserComponent& browser;
};

} // namespace tw
