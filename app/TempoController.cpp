/*
 * Lets the user choose where the tempo comes from (the file's own timing, a typed BPM, or MIDI
 * Clock from an input) and keeps that choice in the settings file. TempoEnvironment supplies the
 * processor, the output name, the input list, the clock and a way to open inputs. The controller
 * opens the chosen input with clockInput as its callback and updates the clock state from it.
 * After every change and on tick, pushToProcessor hands the tempo, whether it is known and any
 * blocker text to the processor. Menus and the BPM dialog change the source and always finish with
 * a push.
 */
#include "app/TempoController.h"

#include "app/ManualTempoDialog.h"

#include "processor/Zn4RecordProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cmath>

namespace tw_app
{
namespace
{
// The separator placed between parts of the button and console texts.
const juce::String dot = juce::String::fromUTF8 ("\xc2\xb7");

// Menu item ids. Input entries use itemFirstInput plus their index in inputList, so index 3 is
// 103. The error and no-input ids sit below that range and are added disabled.
constexpr int itemFile = 1, itemManual = 2, itemClock = 3, itemSetBpm = 4;
constexpr int itemError = 98, itemNoInputs = 99, itemFirstInput = 100;

// Two decimal places, matching parseBpm's rounding to hundredths.
juce::String bpmText (double bpm)
{
    return juce::String (bpm, 2);
}
// Owns a started juce::MidiInput for as long as the OpenClockDevice lives. Resetting the owning
// pointer stops the input.
class SystemMidiInput final : public OpenClockDevice
{
public:
    explicit SystemMidiInput (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) { input->start(); }
    // Stopped before it is deleted, so the input thread is done with the ring first.
    ~SystemMidiInput() override { input->stop(); }

private:
    std::unique_ptr<juce::MidiInput> input;
};
} // namespace

// Returns nullptr when the device cannot be opened. The callback receives the input's messages on
// the input's own thread.
std::unique_ptr<OpenClockDevice> openSystemMidiInput (const juce::String& identifier, juce::MidiInputCallback* callback)
{
    if (auto input = juce::MidiInput::openDevice (identifier, callback))
        return std::make_unique<SystemMidiInput> (std::move (input));
    return nullptr;
}

// Both lambdas capture the holder by reference, so the environment must not outlive it. The
// processor is looked up on each call, so one that replaces it after a reset is still found. The
// output name is empty when there is no default output.
TempoEnvironment TempoEnvironment::forHolder (juce::StandalonePluginHolder& holder)
{
    TempoEnvironment env;
    env.processor = [&holder] { return holder.processor.get(); };
    env.outputName = [&holder]
    {
        auto* out = holder.deviceManager.getDefaultMidiOutput();
        return out != nullptr ? out->getName() : juce::String();
    };
    return env;
}

// Any other text, including a missing key read as empty, means File.
TempoSource TempoController::parseSource (const juce::String& text)
{
    if (text == "clock")
        return TempoSource::clock;
    if (text == "manual")
        return TempoSource::manual;
    return TempoSource::file;
}

// Non-finite gives 120, values are clamped to 20–300, and the rest are rounded to hundredths. For
// example, 12 becomes 20, 400 becomes 300, and 133.456 becomes 133.46.
double TempoController::parseBpm (double value)
{
    if (! std::isfinite (value))
        return 120.0;
    if (value < 20.0)
        return 20.0;
    if (value > 300.0)
        return 300.0;
    return std::round (value * 100.0) / 100.0;
}

// Text that is not a number reads as 0, which clamps to 20.
double TempoController::parseBpmText (const juce::String& text)
{
    return parseBpm (text.trim().getDoubleValue());
}

// The inverse of parseSource: "file" comes out of the switch for File.
juce::String TempoController::sourceKey (TempoSource s)
{
    switch (s)
    {
        case TempoSource::manual: return "manual";
        case TempoSource::clock:  return "clock";
        case TempoSource::file:   break;
    }
    return "file";
}

// A saved BPM is clamped again in case the file was edited. The input is opened only for the Clock
// source, and the first push lets the processor see the source at once.
TempoController::TempoController (juce::PropertiesFile& settingsToUse, TempoEnvironment environmentToUse)
    : settings (settingsToUse), environment (std::move (environmentToUse))
{
    source = parseSource (settings.getValue ("d227.tempoSource"));
    manualBpm = settings.containsKey ("d227.manualBpm") ? parseBpm (settings.getDoubleValue ("d227.manualBpm")) : 120.0;
    savedInputId = settings.getValue ("d227.clockInputId");
    savedInputName = settings.getValue ("d227.clockInputName");

    if (source == TempoSource::clock)
        openClockInput();
    clock.reset();
    startTimer (50);
    pushToProcessor();
}

// The timer stops first so no tick runs against an input that is being closed.
TempoController::~TempoController()
{
    stopTimer();
    closeClockInput();
}

void TempoController::saveNow()
{
    settings.saveIfNeeded();
}

// Saved at once rather than after JUCE's delay. Leaving Clock closes the input, but choosing Clock
// does not open one; handleMenuResult does that.
void TempoController::setSource (TempoSource s)
{
    source = s;
    settings.setValue ("d227.tempoSource", sourceKey (s));
    saveNow();
    if (s != TempoSource::clock)
        closeClockInput();
}

// An empty saved id leaves no input and no error, which shows as "No input". A missing device and
// one that fails to open give the same error text.
void TempoController::openClockInput()
{
    closeClockInput();
    if (savedInputId.isEmpty())
    {
        inputError.clear();
        return;
    }

    // ALSA numbers its ports anew in every session, so a saved id that is gone falls back to an
    // input of the saved name.
    const auto inputs = environment.listInputs();
    // Points into inputs, which stays alive for the rest of this method.
    const juce::MidiDeviceInfo* chosen = nullptr;
    for (auto& info : inputs)
        if (info.identifier == savedInputId)
        {
            chosen = &info;
            break;
        }
    if (chosen == nullptr && savedInputName.isNotEmpty())
        for (auto& info : inputs)
            if (info.name == savedInputName)
            {
                chosen = &info;
                break;
            }

    if (chosen == nullptr)
    {
        inputError = "Unavailable: " + savedInputName;
        return;
    }

    auto opened = environment.openInput (chosen->identifier, &clockInput);
    if (opened == nullptr)
    {
        inputError = "Unavailable: " + savedInputName;
        return;
    }

    inputError.clear();
    midiInput = std::move (opened);
    // This may differ from savedInputId when the input was found by name; the saved id is left as
    // it was.
    openInputId = chosen->identifier;
    openInputName = chosen->name;
    clock.reset();
}

// The device is released before the ring is dropped, so its input thread has stopped writing
// before the received data is thrown away.
void TempoController::closeClockInput()
{
    midiInput.reset();
    openInputId.clear();
    openInputName.clear();
    clockInput.drop();
    clock.reset();
}

// Compared by name alone. With no open input, or no output name, they never count as shared.
bool TempoController::clockSharesOutputBus() const
{
    if (openInputName.isEmpty())
        return false;
    const auto out = environment.outputName ? environment.outputName() : juce::String();
    return out.isNotEmpty() && out == openInputName;
}

// The clock is updated only for the Clock source, but the processor is pushed on every call.
void TempoController::tick()
{
    if (source == TempoSource::clock)
        clock.update (clockInput, clockSharesOutputBus(), environment.now());
    pushToProcessor();
}

// Empty when nothing blocks. The checks run in order: input error, no input, shared bus, usable
// clock, clock state. Only the first one that applies is reported.
juce::String TempoController::blockerText() const
{
    if (source != TempoSource::clock)
        return {};
    // The console hides the Tempo button and its menu; its own controls are named instead.
    const juce::String otherSource = consoleShown ? "turn Tempo source to File or Manual" : "switch Tempo to File or Manual";
    if (inputError.isNotEmpty())
        return "The MIDI Clock input \"" + savedInputName + "\" is not available. "
               + (consoleShown ? "Choose another by clicking the Clock input display" : "Choose an input from the Tempo menu")
               + ", or " + otherSource + ".";
    if (openInputId.isEmpty())
        return (consoleShown ? juce::String ("Choose a MIDI Clock input by clicking the Clock input display")
                             : juce::String ("Choose a MIDI Clock input from the Tempo menu"))
               + ", or " + otherSource + ".";
    if (clockSharesOutputBus())
        return "The MIDI Clock input is the same bus as the MIDI output. Choose a separate return bus.";
    if (clock.usable())
        return {};
    switch (clock.state())
    {
        case ClockState::stopped:
            return "MIDI Clock stopped before it locked. Start the clock in your DAW, or " + otherSource + ".";
        case ClockState::acquiring:
            return "Acquiring MIDI Clock. Try again in a moment.";
        case ClockState::waiting:
        case ClockState::locked:
            break;
    }
    return "Waiting for MIDI Clock on \"" + openInputName + "\". Enable Sync for this port in your DAW.";
}

// The BPM is 0 for File, and for Clock until a tempo has been captured. onChange fires only when
// the button text changes, for example when the clock BPM shown moves.
void TempoController::pushToProcessor()
{
    if (auto* p = dynamic_cast<Zn4RecordProcessor*> (environment.processor ? environment.processor() : nullptr))
    {
        p->appTempoActive = true;
        p->appTempoKnown = source != TempoSource::file;
        p->appTempoBpm = source == TempoSource::manual ? manualBpm
                       : source == TempoSource::clock && clock.hasCaptured() ? clock.shownBpm()
                                                                            : 0.0;
        p->appTempoBlocker = blockerText();
    }

    const auto text = buttonText();
    if (text != lastButtonText)
    {
        lastButtonText = text;
        if (onChange)
            onChange();
    }
}

// Uses the same order of precedence as blockerText.
juce::String TempoController::clockStateText() const
{
    if (inputError.isNotEmpty())
        return inputError;
    if (openInputId.isEmpty())
        return "No input";
    if (clockSharesOutputBus())
        return "Same bus as output";
    switch (clock.state())
    {
        case ClockState::acquiring: return "Clock acquiring";
        case ClockState::locked:    return "Clock locked";
        case ClockState::stopped:   return clock.hasCaptured() ? "Clock stopped " + dot + " Captured" : juce::String ("Clock lost");
        case ClockState::waiting:   break;
    }
    return "Waiting for clock";
}

// The clock BPM is shown only when the same conditions that leave blockerText empty hold.
juce::String TempoController::buttonText() const
{
    switch (source)
    {
        case TempoSource::file:   return "Tempo: File";
        case TempoSource::manual: return "Tempo: " + bpmText (manualBpm) + " Manual";
        case TempoSource::clock:  break;
    }
    if (inputError.isEmpty() && openInputId.isNotEmpty() && ! clockSharesOutputBus() && clock.usable())
        return "Tempo: " + bpmText (clock.shownBpm()) + " BPM " + dot + " " + clockStateText();
    return "Tempo: Clock " + dot + " " + clockStateText();
}

// An open input comes first, then the error, then the saved name, so a stale saved name still
// shows when nothing has been tried.
juce::String TempoController::consoleClockText() const
{
    if (openInputName.isNotEmpty())
        return openInputName + " " + dot + " " + clockStateText();
    if (inputError.isNotEmpty())
        return inputError;
    if (savedInputName.isNotEmpty())
        return savedInputName;
    return "No MIDI clock input";
}

// The list is stored so handleMenuResult maps an id back to the same entries the menu showed. It
// is re-read each time a menu is built.
void TempoController::addInputItems (juce::PopupMenu& menu)
{
    menu.addSectionHeader ("MIDI Clock input");
    inputList = environment.listInputs();
    if (inputList.isEmpty())
        menu.addItem (itemNoInputs, "(no MIDI inputs)", false, false);
    for (int i = 0; i < inputList.size(); ++i)
        menu.addItem (itemFirstInput + i, inputList.getReference (i).name, true,
                      openInputId.isNotEmpty() && inputList.getReference (i).identifier == openInputId);
    if (inputError.isNotEmpty())
        menu.addItem (itemError, inputError, false, false);
}

// The callback runs after the menu closes and may come after the controller is gone. The weak
// guard on alive skips it then. A dismissed menu returns 0, which matches no item and only pushes.
void TempoController::showMenu (juce::Component& anchor)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Tempo source");
    menu.addItem (itemFile, "File (the imported file's own timing)", true, source == TempoSource::file);
    menu.addItem (itemManual, "Manual (" + bpmText (manualBpm) + " BPM)", true, source == TempoSource::manual);
    menu.addItem (itemClock, "MIDI Clock (from your DAW)", true, source == TempoSource::clock);
    menu.addItem (itemSetBpm, "Set Manual BPM...");
    addInputItems (menu);

    std::weak_ptr<bool> guard = alive;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor),
                        [this, guard] (int result)
                        {
                            if (! guard.expired())
                                handleMenuResult (result);
                        });
}

// No target component is given, and a dismissed menu (0) is ignored here.
void TempoController::consoleShowDeviceMenu()
{
    juce::PopupMenu menu;
    addInputItems (menu);
    std::weak_ptr<bool> guard = alive;
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [this, guard] (int result)
                        {
                            if (! guard.expired() && result != 0)
                                handleMenuResult (result);
                        });
}

// Choosing Clock opens an input only when none is open. Choosing an input saves its id and name,
// switches to Clock and reopens. The range check rejects ids outside the current list.
void TempoController::handleMenuResult (int result)
{
    if (result == itemFile)
        setSource (TempoSource::file);
    else if (result == itemManual)
        setSource (TempoSource::manual);
    else if (result == itemClock)
    {
        setSource (TempoSource::clock);
        if (openInputId.isEmpty())
            openClockInput();
    }
    else if (result == itemSetBpm)
        askManualBpm();
    else if (result >= itemFirstInput && juce::isPositiveAndBelow (result - itemFirstInput, inputList.size()))
    {
        const auto& info = inputList.getReference (result - itemFirstInput);
        savedInputId = info.identifier;
        savedInputName = info.name;
        settings.setValue ("d227.clockInputId", savedInputId);
        settings.setValue ("d227.clockInputName", savedInputName);
        saveNow();
        setSource (TempoSource::clock);
        openClockInput();
    }
    pushToProcessor();
}

// Only result 1 applies the value. It is stored as two-decimal text, which the constructor reads
// back as a double.
void TempoController::applyManualBpmResult (int result, const juce::String& typed)
{
    if (result != 1)
        return;
    manualBpm = parseBpmText (typed);
    settings.setValue ("d227.manualBpm", bpmText (manualBpm));
    setSource (TempoSource::manual);
    pushToProcessor();
}

// The third enterModalState argument has JUCE delete the dialog when it is dismissed. The callback
// checks the guard and the SafePointer before reading the "bpm" field.
void TempoController::askManualBpm()
{
    auto* dialog = new ManualTempoDialog (bpmText (manualBpm));
    dialog->onQuitRequested = onQuitRequested;

    std::weak_ptr<bool> guard = alive;
    juce::Component::SafePointer<juce::AlertWindow> safeDialog (dialog);
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([this, guard, safeDialog] (int result)
                             {
                                 if (guard.expired() || safeDialog == nullptr)
                                     return;
                                 applyManualBpmResult (result, safeDialog->getTextEditorContents ("bpm"));
                             }),
                             true);
}

} // namespace tw_app
