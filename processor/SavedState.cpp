/*
 * Writes and restores the saved state as single-line XML at schema version 2: selectors, typed
 * overrides, shell layout, and an optional timbre modulation parameter. Each override is stored as
 * a type letter plus text, so it parses back to the same kind of var. Restoring first resets
 * selection and shell to their defaults, then checks each part against the manifest, keeping what
 * passes and adding a note for anything dropped or kept with reservations. Only a
 * savedStateRefusal makes restoring return false. readSavedStateFile applies the size, refusal and
 * root checks to a file before handing back its bytes.
 */
#include "processor/SavedState.h"

#include "processor/RegularFileReading.h"
#include "processor/SavedStateGuard.h"

namespace tw
{

namespace
{
    constexpr int schemaVersion = 2;
    constexpr const char* rootName = "BrisvaleState";

    // Maps void to "n", bool to "b", int and int64 to "i" and double to "f". Anything else,
    // strings included, is written as "s" and comes back as a string.
    juce::String typeLetter (const juce::var& value)
    {
        if (value.isVoid())                        return "n";
        if (value.isBool())                        return "b";
        if (value.isInt() || value.isInt64())      return "i";
        if (value.isDouble())                      return "f";
        return "s";
    }

    // A void value is written as empty text and a bool as "1" or "0"; anything else uses its own
    // string form.
    juce::String valueText (const juce::var& value)
    {
        if (value.isVoid()) return {};
        if (value.isBool()) return (bool) value ? "1" : "0";
        return value.toString();
    }

    // Empty text always fails, whatever characters are allowed.
    bool consistsOnlyOf (const juce::String& text, const char* allowed)
    {
        return text.isNotEmpty() && text.containsOnly (allowed);
    }

    // Parses a value by its type letter; false when the text fails the letter's test.
    bool parseOverrideValue (const juce::String& letter, const juce::String& text, juce::var& value)
    {
        // For "b", any text other than "1" restores as false. An unknown letter, or text that
        // fails the letter's character test, returns false.
        if (letter == "n") { value = juce::var(); return true; }
        if (letter == "b") { value = (text == "1"); return true; }
        if (letter == "s") { value = text; return true; }
        if (letter == "i" && consistsOnlyOf (text, "-0123456789"))
        {
            // Values within int range become int and larger ones stay int64. For example, "12"
            // gives an int, while "3000000000" gives an int64.
            auto number = text.getLargeIntValue();
            value = (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
                        ? juce::var ((int) number) : juce::var (number);
            return true;
        }
        if (letter == "f" && consistsOnlyOf (text, "-+.eE0123456789"))
        {
            // The character test lets "1e5" through but rejects text such as "inf".
            value = text.getDoubleValue();
            return true;
        }
        return false;
    }

    juce::String labelOrId (const InstrumentSpec* instrument, const juce::String& id)
    {
        return instrument != nullptr ? instrument->label : id;
    }

    // A known instrument is restored even when the manifest no longer offers it, with a note
    // saying so. An unknown id leaves the default in place.
    void restoreSelectors (const juce::XmlElement& selectors, const Manifest& manifest,
                           Selection& selection, juce::StringArray& notes)
    {
        const auto unavailable = juce::String (" from this project. Kept as saved; unavailable for new selection.");

        auto instrumentId = selectors.getStringAttribute ("instrument");
        if (auto* instrument = manifest.findInstrument (instrumentId))
        {
            selection.instrument = instrumentId;
            if (! instrument->offered)
                notes.add ("Restored " + instrument->label + unavailable);
        }
        else if (instrumentId.isNotEmpty())
        {
            notes.add ("unknown instrument " + instrumentId);
        }

        // The instrument is looked up again using whatever selection now holds, saved or default,
        // and the style and mode checks below use it.
        auto* instrument = manifest.findInstrument (selection.instrument);

        auto styleId = selectors.getStringAttribute ("style");
        if (indexOfOption (manifest.styles, styleId) >= 0)
        {
            selection.style = styleId;
            // A style that is known to the manifest but missing from this instrument's non-empty
            // player list is kept, with a note.
            if (instrument != nullptr && ! instrument->players.isEmpty() && indexOfOption (instrument->players, styleId) < 0)
                notes.add ("Restored " + manifest.styleLabel (selection.instrument, styleId) + " on "
                           + labelOrId (instrument, selection.instrument) + unavailable);
        }
        else if (styleId.isNotEmpty())
        {
            notes.add ("unknown style " + styleId);
            // For an unknown style, the style is resolved from the current instrument and the
            // default style.
            selection.style = manifest.resolveStyle (selection.instrument, selection.style);
        }

        auto modeId = selectors.getStringAttribute ("midiMode");
        auto modeIndex = indexOfOption (manifest.midiModes, modeId);
        if (modeIndex >= 0)
        {
            selection.midiMode = modeId;
            // A known mode that is missing from this instrument's non-empty mode list is kept
            // unchanged, with a note.
            if (instrument != nullptr && ! instrument->midiModes.isEmpty() && indexOfOption (instrument->midiModes, modeId) < 0)
            {
                auto instrumentName = labelOrId (instrument, selection.instrument);
                auto modeLabel = manifest.midiModes.getReference (modeIndex).label;
                notes.add ("legacy " + instrumentName + " + " + modeLabel
                           + " state restored unchanged; the MIDI mode selector no longer offers "
                           + modeLabel + " for " + instrumentName);
            }
        }
        else if (modeId.isNotEmpty())
        {
            notes.add ("unknown MIDI mode " + modeId);
        }
    }

    // Each entry must pass, in order: its key names a control field, its value parses, it is null
    // only for bend_depth, and a numeric value is within range. Any entry that fails is dropped
    // with a note.
    void restoreOverrides (const juce::XmlElement& overrides, const Manifest& manifest,
                           Selection& selection, juce::StringArray& notes)
    {
        for (auto* element : overrides.getChildIterator())
        {
            auto key = element->getStringAttribute ("k");
            auto letter = element->getStringAttribute ("t");
            auto text = element->getStringAttribute ("v");

            auto* control = manifest.findControlByField (key);
            if (control == nullptr)
            {
                notes.add ("dropped " + key + ": not an overridable control");
                continue;
            }

            juce::var value;
            if (! parseOverrideValue (letter, text, value))
            {
                notes.add ("dropped " + key + ": bad value " + text);
                continue;
            }

            if (value.isVoid() && control->id != "bend_depth")
            {
                notes.add ("dropped " + key + ": null is not a legal value");
                continue;
            }

            // Only numbers are range-checked. For example, with a range of 0 to 1, a value of 1.5
            // is dropped, while a bool or string value is not checked.
            if (control->hasRange && (value.isInt() || value.isInt64() || value.isDouble()))
            {
                auto number = (double) value;
                if (number < control->lo || number > control->hi)
                {
                    notes.add ("dropped " + key + ": outside range");
                    continue;
                }
            }

            // An empty key cannot name a control field; the lookup above already refused it.
            selection.overrides.set (juce::Identifier (key), value);
        }
    }

    void restoreShell (const juce::XmlElement& element, const Manifest& manifest,
                       ShellState& shell, juce::StringArray& notes)
    {
        // A missing tab attribute defaults to "perform"; an unknown one leaves the shell default
        // in place and adds a note.
        auto tab = element.getStringAttribute ("selectedTab", "perform");
        if (tab == "perform" || tab == "shape" || tab == "advanced")
            shell.selectedTab = tab;
        else if (tab.isNotEmpty())
            notes.add ("unknown tab " + tab + "; showing Perform");

        auto page = element.getStringAttribute ("advancedPage", "gesture");
        if (page == "gesture" || page == "variation")
            shell.advancedPage = page;
        else if (page.isNotEmpty())
            notes.add ("unknown advanced page " + page);

        auto width = element.getIntAttribute ("editorWidth");
        auto height = element.getIntAttribute ("editorHeight");
        // Sizes are accepted from 200 to 8000 inclusive. For example, 0x0 counts as not saved,
        // 800x0 is half-specified, 100x600 is out of range, and 900x600 is kept.
        auto inRange = [] (int size) { return size >= 200 && size <= 8000; };
        const bool sizeSaved = width != 0 || height != 0;
        if ((width == 0) != (height == 0))
        {
            notes.add ("ignored a half-specified editor size");
        }
        else if (sizeSaved && inRange (width) && inRange (height))
        {
            shell.editorWidth = width;
            shell.editorHeight = height;
        }
        else if (sizeSaved)
        {
            notes.add ("ignored an out-of-range editor size " + juce::String (width) + "x" + juce::String (height));
        }

        // Unknown lane ids are skipped. If none of the saved lanes is known, the default lanes
        // stay.
        auto tokens = juce::StringArray::fromTokens (element.getStringAttribute ("lanes"), ",", "");
        if (! tokens.isEmpty())
        {
            juce::StringArray taken;
            bool anyUnknown = false;
            for (auto& token : tokens)
            {
                bool known = false;
                for (auto& lane : manifest.lanes)
                    known = known || lane.id == token;
                if (known)
                    taken.add (token);
                else
                    anyUnknown = true;
            }
            if (anyUnknown)
                notes.add ("ignored unknown lanes");
            if (! taken.isEmpty())
                shell.lanes = taken;
        }

        // Only the text "1" restores as modulated; a missing attribute gives false.
        shell.timbreModulated = element.getStringAttribute ("timbreModulated") == "1";
    }

    void restoreParameters (const juce::XmlElement& element, float& timbreModulation, juce::StringArray& notes)
    {
        // When the attribute is absent, the caller's value is left as it was.
        if (! element.hasAttribute ("timbreModulation"))
            return;

        auto text = element.getStringAttribute ("timbreModulation");
        auto value = text.getDoubleValue();
        // The value is kept only when it is numeric text between -1 and 1 inclusive.
        if (consistsOnlyOf (text, "-+.eE0123456789") && value >= -1.0 && value <= 1.0)
            timbreModulation = (float) value;
        else
            notes.add ("ignored a bad timbre modulation value " + text);
    }
}

juce::String savedStateText (const Selection& selection, const ShellState& shell, float timbreModulation)
{
    juce::XmlElement root (rootName);
    root.setAttribute ("schemaVersion", schemaVersion);

    auto* selectors = root.createNewChildElement ("Selectors");
    selectors->setAttribute ("instrument", selection.instrument);
    selectors->setAttribute ("style", selection.style);
    selectors->setAttribute ("midiMode", selection.midiMode);

    auto* overrides = root.createNewChildElement ("Overrides");
    // Overrides are written in sortedOverrideKeys order.
    for (auto& key : sortedOverrideKeys (selection))
    {
        auto value = selection.overrides[juce::Identifier (key)];
        auto* entry = overrides->createNewChildElement ("o");
        entry->setAttribute ("k", key);
        entry->setAttribute ("t", typeLetter (value));
        entry->setAttribute ("v", valueText (value));
    }

    auto* shellElement = root.createNewChildElement ("Shell");
    shellElement->setAttribute ("selectedTab", shell.selectedTab);
    shellElement->setAttribute ("advancedPage", shell.advancedPage);
    shellElement->setAttribute ("editorWidth", shell.editorWidth);
    shellElement->setAttribute ("editorHeight", shell.editorHeight);
    shellElement->setAttribute ("lanes", shell.lanes.joinIntoString (","));
    // The modulated flag is written only when it is set, and Parameters only when the modulation
    // value is non-zero; on restore, a missing flag reads back as false.
    if (shell.timbreModulated)
        shellElement->setAttribute ("timbreModulated", "1");

    if (timbreModulation != 0.0f)
        root.createNewChildElement ("Parameters")->setAttribute ("timbreModulation", timbreModulation);

    return root.toString (juce::XmlElement::TextFormat().singleLine());
}

bool restoreSavedState (const juce::String& text, const Manifest& manifest,
                        Selection& selection, ShellState& shell, juce::StringArray& notes,
                        float* timbreModulation)
{
    // The refusal check comes before the reset, so a refused text leaves selection and shell
    // untouched and returns false.
    if (auto refusal = savedStateRefusal (text); refusal.isNotEmpty())
    {
        notes.add (refusal);
        return false;
    }

    selection = Selection();
    shell = ShellState();

    // Empty, unparsable or wrongly rooted text still returns true, leaving the defaults set above.
    if (text.isEmpty())
    {
        notes.add ("empty state; using defaults");
        return true;
    }

    auto root = juce::XmlDocument::parse (text);
    if (root == nullptr)
    {
        notes.add ("unparsable state");
        return true;
    }

    if (! root->hasTagName (rootName))
    {
        notes.add ("not Brisvale state (root " + root->getTagName() + ")");
        return true;
    }

    // A missing or non-numeric version reads as 0 and is restored like the current schema.
    auto version = root->getStringAttribute ("schemaVersion").getIntValue();

    if (auto* selectors = root->getChildByName ("Selectors"))
        restoreSelectors (*selectors, manifest, selection, notes);
    else
        notes.add ("no <Selectors> element; using defaults");

    // With a version of 3 or above, only the selectors are taken; overrides, shell and parameters
    // are skipped.
    if (version >= 3)
    {
        notes.add ("state schemaVersion " + juce::String (version) + " is newer than this build's "
                   + juce::String (schemaVersion) + "; restored selectors only");
        return true;
    }

    if (auto* overrides = root->getChildByName ("Overrides"))
        restoreOverrides (*overrides, manifest, selection, notes);

    if (auto* shellElement = root->getChildByName ("Shell"))
        restoreShell (*shellElement, manifest, shell, notes);

    auto* parameters = root->getChildByName ("Parameters");
    // Parameters are restored only when the caller supplies somewhere to put them.
    if (parameters != nullptr && timbreModulation != nullptr)
        restoreParameters (*parameters, *timbreModulation, notes);
    return true;
}

// The file is checked as raw bytes, then as decoded text, then as XML with the expected root. Only
// after all three checks does it return the raw bytes.
std::optional<juce::MemoryBlock> readSavedStateFile (const juce::File& file)
{
    // Nothing larger could be restored, so nothing larger is read.
    juce::MemoryBlock bytes;
    // Anything that is not a regular file, cannot be read, or is larger than
    // largestSavedStateBytes yields nullopt.
    if (readRegularFile (file, (juce::int64) largestSavedStateBytes, bytes) != RegularFileRead::read
        || savedStateRefusal (bytes.getData(), bytes.getSize()).isNotEmpty())
        return std::nullopt;

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    if (savedStateRefusal (text).isNotEmpty())
        return std::nullopt;
    const auto root = juce::XmlDocument::parse (text);
    if (root == nullptr || ! root->hasTagName (rootName))
        return std::nullopt;
    return bytes;
}

} // namespace tw
