// Opens the classic editor on a real window after an import and a Perform through the build's
// bundle (launcher, interpreter and stand-in engine), and writes a PNG of it.
//   tw_classic_screenshot [output.png]
// Without an argument the picture goes to a temporary file that is checked and removed, which is
// what the test run does; docs/make-screenshots.sh passes docs/classic-editor.png.

#include "editor/shell/TwPluginEditor.h"
#include "processor/Zn4RecordProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <dlfcn.h>
#include <iostream>

namespace
{
void writeMelody (const juce::File& file)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    const int pitches[] = { 60, 62, 64, 67, 69, 67, 64, 62, 60, 64, 67, 72, 71, 67, 64, 60 };
    const double lengths[] = { 1, 0.5, 0.5, 1, 1, 0.5, 0.5, 2, 1, 0.5, 0.5, 1, 1, 0.5, 0.5, 2 };
    double at = 0.0;
    for (int i = 0; i < 16; ++i)
    {
        const double ticks = lengths[i] * 480;
        track.addEvent (juce::MidiMessage::noteOn (1, pitches[i], (juce::uint8) (72 + (i * 11) % 40)), at);
        track.addEvent (juce::MidiMessage::noteOff (1, pitches[i]), at + ticks * 0.92);
        at += ticks;
    }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
}

// JUCE looks up the window-manager atoms without creating them; a bare X server without a window
// manager has none of them, and JUCE's first query of a window's state then fails. Creating the
// atoms first lets the editor open on a plain Xvfb display. The connection stays open for the
// program's life: an X server that loses its last client resets and forgets the atoms.
void internWindowManagerAtoms()
{
    auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return;
    using Open = void* (*) (const char*);
    using Intern = unsigned long (*) (void*, const char*, int);
    auto open = (Open) ::dlsym (x11, "XOpenDisplay");
    auto intern = (Intern) ::dlsym (x11, "XInternAtom");
    if (open != nullptr && intern != nullptr)
        if (auto* display = open (nullptr))
        {
            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                "_NET_WM_PING", "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_WM_PID",
                                "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                                "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_FRAME_EXTENTS",
                                "_NET_WM_ICON", "_NET_WORKAREA", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_CM_S0",
                                "_MOTIF_WM_HINTS", "_WIN_HINTS", "KWM_WIN_DECORATION",
                                "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_XEMBED", "_XEMBED_INFO" })
                intern (display, name, 0);
        }
}

int fail (const juce::String& why)
{
    std::cerr << why << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    internWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile scratch ("melody");
    const auto folder = scratch.getFile();
    folder.createDirectory();
    const auto melody = folder.getChildFile ("melody.mid");
    writeMelody (melody);

    auto processor = std::make_unique<Zn4RecordProcessor> (juce::File (TW_BUNDLE_CONTENTS));
    processor->selection->midiMode = "mpe";
    processor->shellState->lanes = { "velocity", "pressure", "pitch", "timbre" };
    if (auto error = processor->importSource (melody); error.isNotEmpty())
        return fail ("import: " + error);
    if (auto error = processor->perform (processor->selection->midiMode); error.isNotEmpty())
        return fail ("perform: " + error);

    std::unique_ptr<juce::AudioProcessorEditor> editor (std::make_unique<tw::TwPluginEditor> (*processor));
    editor->setSize (1280, 800);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (600);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    editor->removeFromDesktop();
    editor.reset();
    processor.reset();
    folder.deleteRecursively();

    // A drawn editor has the accent of the performed notes and the title somewhere.
    int accent = 0;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (image.getPixelAt (x, y).getARGB() == 0xFFFF5722)
                ++accent;
    if (image.getWidth() != 1280 || image.getHeight() != 800 || accent < 50)
        return fail ("the snapshot does not show the editor");

    const bool keep = argc > 1;
    const auto output = keep ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                             : juce::File::createTempFile (".png");
    output.deleteFile();
    {
        juce::FileOutputStream stream (output);
        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            return fail ("cannot write " + output.getFullPathName());
    }
    const bool readable = juce::ImageFileFormat::loadFrom (output).getWidth() == 1280;
    if (! keep)
        output.deleteFile();
    return readable ? 0 : fail ("the PNG does not read back");
}
