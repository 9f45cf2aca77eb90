#include "editor/shell/FileDialog.h"

#include "editor/shell/QuitInput.h"

namespace tw
{

FileDialog::FileDialog (const juce::String& titleToUse, const juce::File& initial, const juce::String& patternsToUse)
    // No patterns offer every file, as juce::FileChooser reads them; JUCE's filter would match none.
    : title (titleToUse), patterns (patternsToUse.containsNonWhitespaceChars() ? patternsToUse : "*"), initialFile (initial)
{
}

FileDialog::~FileDialog()
{
    *alive = false;
    if (box != nullptr)
        box->exitModalState (0);
}

void FileDialog::launch (int flags, std::function<void (const juce::File&)> onClosed)
{
    std::weak_ptr<std::atomic<bool>> stillAlive = alive;
    auto report = [stillAlive, onClosed] (const juce::File& chosen)
    {
        const auto owner = stillAlive.lock();
        if (owner != nullptr && *owner && onClosed)
            onClosed (chosen);
    };

    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        nativeChooser = std::make_unique<juce::FileChooser> (title, initialFile, patterns);
        nativeChooser->launchAsync (flags, [report] (const juce::FileChooser& chooser) { report (chooser.getResult()); });
        return;
    }

    // JUCE's own dialog box, as juce::FileChooser builds it, but one that lets the program quit.
    const bool files = (flags & juce::FileBrowserComponent::canSelectFiles) != 0;
    const bool folders = (flags & juce::FileBrowserComponent::canSelectDirectories) != 0;
    if (box != nullptr)
        box->exitModalState (0);
    // The browser's scanning thread reads the filter until the browser is gone.
    box.reset();
    browser.reset();
    filter = std::make_unique<juce::WildcardFileFilter> (files ? patterns : juce::String(), folders ? "*" : juce::String(), juce::String());
    browser = std::make_unique<juce::FileBrowserComponent> (flags, initialFile, filter.get(), nullptr);
    box = std::make_unique<Box> (title, *browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0);
    box->centreWithDefaultSize (nullptr);

    auto* chooserBrowser = browser.get();
    juce::Component::SafePointer<Box> shownBox (box.get());
    box->enterModalState (true, juce::ModalCallbackFunction::create ([report, stillAlive, chooserBrowser, shownBox] (int result)
    {
        const auto owner = stillAlive.lock();
        if (owner == nullptr || ! *owner)
            return;
        // The box stays with its FileDialog, out of sight.
        if (shownBox != nullptr)
            shownBox->setVisible (false);
        report (result != 0 ? chooserBrowser->getSelectedFile (0) : juce::File());
    }), false);
}

namespace
{
// Whether the text typed in the file name, over the folder shown, is the path of a file (absolute, or relative
// with a folder in it), rather than a bare name or the path of a folder, which Return opens instead.
bool isPathOfAFile (const juce::String& typed, const juce::File& shownFolder)
{
    const auto separator = juce::File::getSeparatorChar();
    if (! typed.containsChar (separator) || typed.endsWithChar (separator))
        return false;
    return ! shownFolder.getChildFile (typed).isDirectory();
}
} // namespace

FileDialog::Box::Box (const juce::String& title, juce::FileBrowserComponent& browserToShow, bool warnAboutOverwriting)
    : juce::FileChooserDialogBox (title, {}, browserToShow, warnAboutOverwriting,
                                  browserToShow.findColour (juce::AlertWindow::backgroundColourId), nullptr),
      browser (browserToShow)
{
    // The window would keep to itself the focus it takes on opening, or once the window system hands it over,
    // and typed text would go nowhere: the focus goes to the file name instead, which selects its text, so that
    // a name or a path typed at once replaces it. The list and the buttons follow it on Tab.
    setWantsKeyboardFocus (false);
    if (auto* name = fileNameBox())
        name->setExplicitFocusOrder (1);
    hearEscapeIn (browser, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

FileDialog::Box::~Box()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // The browser outlives its box.
    hearEscapeIn (browser, false);
}

bool FileDialog::Box::canModalEventBeSentToComponent (const juce::Component* target)
{
    return isWindowCloseButton (target);
}

bool FileDialog::Box::keyPressed (const juce::KeyPress& key)
{
    if (isCloseWindowKey (key))
    {
        cancel();
        return true;
    }
    if (isQuitKey (key) && askApplicationToQuit())
        return true;
    return juce::FileChooserDialogBox::keyPressed (key);
}

void FileDialog::Box::userTriedToCloseWindow()
{
    cancel();
}

bool FileDialog::Box::keyPressed (const juce::KeyPress& key, juce::Component* textBox)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        cancel();
        return true;
    }
    // The browser takes a typed path on two Returns: the first opens the file's folder and leaves its name, the
    // second picks it. One Return takes both steps, and with them the checks of the second, the warning before
    // an overwrite included.
    auto* name = fileNameBox();
    if (key == juce::KeyPress::returnKey && textBox == name && name != nullptr && ! name->isReadOnly()
        && name->onReturnKey != nullptr && isPathOfAFile (name->getText(), browser.getRoot()))
    {
        name->onReturnKey();
        name->onReturnKey();
        return true;
    }
    return false;
}

// A text box keeps Escape to itself, so the box would stay open while the file name or a folder path being
// typed has the focus: the box hears the key before each text box, the ones made later (the path's editor)
// once they take the focus.
void FileDialog::Box::globalFocusChanged (juce::Component* focused)
{
    if (dynamic_cast<juce::TextEditor*> (focused) != nullptr && isParentOf (focused))
        focused->addKeyListener (this);
    keepFolderPathEditWithFocus (focused);
}

// The folder path is typed in an editor that its box opens, modal, when the box takes the focus by Tab, and closes,
// taking the text, when the editor loses it. Should the window lose the input focus to another window as the editor
// opens, the editor never has the focus, so never loses it: it stays open, and its box modal, while the focus moves
// on. Every key then goes to the path box, whatever has the focus, and Up and Down pick another folder from its
// list, the file system's root first. The box given the focus otherwise than by Tab (as the window system hands
// it back) opens no editor, and takes Up and Down the same way. So the editor follows the focus: it has it whenever
// its box has it, and closes, as on losing it, once the focus is elsewhere in the dialog.
void FileDialog::Box::keepFolderPathEditWithFocus (juce::Component* focused)
{
    auto* path = folderPathLabel();
    if (path == nullptr || focused == nullptr || ! isParentOf (focused))
        return;
    if (focused == path)
    {
        if (auto* editor = path->getCurrentTextEditor())
            editor->grabKeyboardFocus();
        else
            path->showEditor();
    }
    else if (path->isBeingEdited() && ! path->isParentOf (focused))
    {
        path->hideEditor (false);
    }
}

void FileDialog::Box::hearEscapeIn (juce::Component& parent, bool hear)
{
    for (auto* child : parent.getChildren())
    {
        if (dynamic_cast<juce::TextEditor*> (child) != nullptr)
        {
            if (hear)
                child->addKeyListener (this);
            else
                child->removeKeyListener (this);
        }
        hearEscapeIn (*child, hear);
    }
}

// The browser's own text box: the folder path's editor lives inside its box.
juce::TextEditor* FileDialog::Box::fileNameBox() const
{
    for (auto* child : browser.getChildren())
        if (auto* text = dynamic_cast<juce::TextEditor*> (child))
            return text;
    return nullptr;
}

// The label that shows the folder path in the browser's path box, and opens the path's editor.
juce::Label* FileDialog::Box::folderPathLabel() const
{
    for (auto* child : browser.getChildren())
        if (auto* pathBox = dynamic_cast<juce::ComboBox*> (child))
            for (auto* part : pathBox->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (part))
                    return label;
    return nullptr;
}

void FileDialog::Box::cancel()
{
    // Hidden, as by its Cancel button, the box leaves its modal state as cancelled.
    setVisible (false);
}

bool FileDialog::Box::askApplicationToQuit()
{
    // The program's application saves its state and quits; a plug-in has none.
    auto* application = juce::JUCEApplicationBase::getInstance();
    if (application == nullptr)
        return false;
    application->systemRequestedQuit();
    return true;
}

} // namespace tw
