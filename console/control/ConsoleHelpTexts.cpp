/*
 * Looks up the fixed help sentence for a console control by its kind and skin id. The table below
 * pairs each control kind and id with one sentence of user-facing help. helpText scans it from the
 * top and returns the first row whose kind and id both match, converting the stored text from
 * UTF-8 into a juce::String. Any control with no row, including a known id asked for under the
 * wrong kind, gets an empty string, which callers can treat as "no help to show". Adding help for
 * a new control means adding a row with the exact kind and skin id the skin uses.
 */
#include "console/control/ConsoleHelpTexts.h"

namespace tw::console
{

namespace
{

// One entry of the help table; rows are plain aggregates, so the whole table is built as constant
// data with no constructors run and can be read from any thread.
struct HelpRow
{
    // Part of the key: the same id under two different kinds would name two different controls, so
    // a lookup must match both.
    ControlKind kind;
    // The control's skin id, compared as exact, case-sensitive text against the id passed to
    // helpText.
    const char* id;
    // The help sentence, stored as a narrow string literal and decoded as UTF-8 when returned, so
    // non-ASCII characters in a row survive the conversion.
    const char* text;
};

// The console's own words, one per control that explains itself.
const HelpRow helpRows[] {
    { ControlKind::knob, "gest", "Pitch Gestures: how many of the suitable places get a bend (or a slide, with Fret Slides on). It does not make bends deeper." },
    { ControlKind::knob, "amt", "Bend Depth amount: how far a bend reaches, relative to the interval the melody just moved through. Medium is about 0.50." },
    { ControlKind::knob, "vrate", "Vibrato Rate: slower or faster than the instrument's natural vibrato speed." },
    { ControlKind::knob, "legato", "Legato: how readily notes are joined smoothly rather than separated." },
    { ControlKind::knob, "vonset", "Vibrato Onset: when vibrato starts on a held note, earlier or later than as played." },
    { ControlKind::knob, "vmin", "Vibrato Min Note: the shortest note that gets vibrato. Part of the style's character." },
    { ControlKind::knob, "eamt", "Effect Slide Amount: how many notes get a slide into them from below, or out of them downward." },
    { ControlKind::knob, "edist", "Effect Slide Distance: how many semitones an effect slide travels." },
    { ControlKind::knob, "fall", "Fall Off: how many phrase endings get a falling (or rising) pitch release." },
    { ControlKind::knob, "fdist", "Fall Off Distance: semitones down or up. Limited to what the instrument can physically do." },
    { ControlKind::knob, "p_att", "Pressure Attack: how quickly each note reaches its peak (Custom contour only)." },
    { ControlKind::knob, "p_dec", "Pressure Decay: how quickly each note settles after its peak (Custom contour only)." },
    { ControlKind::knob, "t_amt", "Timbre Amount: pushes per-note Timbre (CC74) up or down from neutral. At 0, no Timbre is sent." },
    { ControlKind::knob, "t_att", "Timbre Attack: how quickly each note's Timbre shape rises." },
    { ControlKind::knob, "t_dec", "Timbre Decay: how quickly each note's Timbre shape falls back." },
    { ControlKind::knob, "t_mod", "Timbre Modulation: shows your DAW's Timbre Modulation automation, added on top of the Timbre shape." },
    { ControlKind::knob, "vvar", "Velocity Variance: small natural variation in loudness." },
    { ControlKind::knob, "jit", "Timing Jitter: small natural variation in timing." },
    { ControlKind::selector, "inst", "Instrument: the instrument being played. Drag up or down to choose." },
    { ControlKind::selector, "style", "Style: how the player approaches this instrument. Drag up or down to choose." },
    { ControlKind::toggle, "mode", "MIDI Mode: Standard MIDI (one channel) or MPE (per-note pitch, pressure and Timbre). Set your synth to match." },
    { ControlKind::toggle, "bend", "Bend Depth: Instrument = the default depth. Custom = your own depth, set with Amount. Shipped = an earlier fixed limit." },
    { ControlKind::toggle, "fret", "Fret Slides (Electric Guitar Lead): slide along the frets into the next note instead of re-striking." },
    { ControlKind::toggle, "effect", "Effect Slides (Electric Guitar Lead): a slide into a note from below, or out of it downward, on some notes." },
    { ControlKind::toggle, "contour", "Pressure Contour: Modelled uses Tarnwell's own shaping. Custom keeps the same peaks and lets Attack and Decay set the timing." },
    { ControlKind::toggle, "timbre", "Timbre (MPE): per-note CC74, often called Slide or brightness; its effect depends on your synth. Tarn = Tarnwell's shape. Mod (plug-ins) adds your DAW's Timbre Modulation." },
    { ControlKind::toggle, "grace", "Grace Notes: adds short grace notes. This adds notes to your MIDI." },
    { ControlKind::toggle, "cc11", "Use CC11: send expression as CC11 (flute, sax, synth)." },
    { ControlKind::toggle, "play", "Listen to: switch between your original MIDI and the performance, at the same position." },
    { ControlKind::toggle, "start", "Start (plug-ins): Now sends immediately. On play waits for the DAW's transport to start (not supported in Logic Pro)." },
    { ControlKind::chicken, "tempo", "Tempo source: File = the imported file's timing. Manual = a BPM you set. MIDI clock = sent from your DAW." },
    { ControlKind::chicken, "slides", "Slides: when a gesture could be a bend or a fret slide, which way to play it. Works only with Fret Slides on." },
    { ControlKind::chicken, "vib", "Vibrato Depth: vibrato width, relative to the instrument's natural width." },
    { ControlKind::chicken, "expr", "Expression Level: how strongly the player commits to dynamic shaping." },
    { ControlKind::button, "options", "Options: audio and MIDI settings, including the MIDI output." },
    { ControlKind::button, "tempo_set", "Set: type the manual tempo (BPM)." },
    { ControlKind::button, "window_smaller", "Make the window smaller." },
    { ControlKind::button, "window_larger", "Make the window larger. Only the sizes that fit this screen are offered." },
    { ControlKind::button, "record", "Record MIDI: capture incoming MIDI as the source (in a DAW, from the track; in the app, from your active MIDI inputs). Click again to stop." },
    { ControlKind::button, "import", "Import MIDI: open a .mid file as the source. A single melodic line works best." },
    { ControlKind::button, "perform", "Perform: create the performance from your source with the current settings." },
    { ControlKind::button, "export", "Export: save the last performance as a new MIDI file. It never overwrites your source." },
    { ControlKind::button, "send_now", "Send now: play the performance to the MIDI output. Click again to stop." },
    { ControlKind::button, "copy_diagnostics", "Copy diagnostics: copy a support report." },
};

} // namespace

// Linear search over a few dozen rows; it is cheap enough to run each time a tooltip is asked for,
// so nothing is cached or indexed.
juce::String helpText (ControlKind kind, const juce::String& skinId)
{
    // Rows are checked in order and the first match wins, so a repeated kind and id pair would
    // make every later copy unreachable.
    for (const auto& row : helpRows)
        if (row.kind == kind && skinId == row.id)
            return juce::String::fromUTF8 (row.text);

    // No row matched: an empty string, so the tooltip falls back to whatever the caller shows
    // without help text.
    return {};
}

} // namespace tw::console
