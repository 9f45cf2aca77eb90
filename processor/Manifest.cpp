/*
 * Turns a parsed JSON manifest into the controls, instruments, lanes and option lists of a
 * Manifest, and answers lookups over them. readManifest clears the lists, then fills them from the
 * root object; loadManifestFile adds the file-existence and JSON-parsing checks around it. Each
 * instrument's capability map is owned by Manifest::capabilityMaps as a unique_ptr, while the
 * InstrumentSpec keeps only a raw pointer, so a spec's capabilities stay usable only while that
 * Manifest holds its maps. Every lookup is a linear scan returning the first match, and the label
 * helpers fall back to the raw id when nothing matches.
 */
#include "processor/Manifest.h"

#include "processor/JsonObject.h"

namespace tw
{

// A null map, as in a default-constructed spec, reads as false, and so does an absent name; only a
// present entry holding true gives true.
bool InstrumentSpec::capability (const juce::String& name) const
{
    if (capabilities == nullptr)
        return false;
    auto found = capabilities->find (name);
    return found != capabilities->end() && found->second;
}

// The id compare is juce::String equality, which is case-sensitive, and the scan stops at the
// first match when ids repeat.
int indexOfOption (const juce::Array<DomainEntry>& options, const juce::String& id)
{
    for (int i = 0; i < options.size(); ++i)
        if (options.getReference (i).id == id)
            return i;
    return -1;
}

// The pointer points into the instruments array, so it is valid only until that array is cleared
// or grows, for example by a later readManifest.
const InstrumentSpec* Manifest::findInstrument (const juce::String& id) const
{
    for (auto& instrument : instruments)
        if (instrument.id == id)
            return &instrument;
    return nullptr;
}

// When several controls share an id, the first in manifest order wins.
const ControlSpec* Manifest::findControlById (const juce::String& id) const
{
    for (auto& control : controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

// Same first-match rule as findControlById, but keyed on the field a control writes.
const ControlSpec* Manifest::findControlByField (const juce::String& field) const
{
    for (auto& control : controls)
        if (control.field == field)
            return &control;
    return nullptr;
}

// A player label wins only when it is not empty; an empty one falls through to the global styles
// list. Example: a player {id "soft", label ""} with a style {id "soft", label "Soft"} yields
// "Soft", and an id found in neither list comes back unchanged.
juce::String Manifest::styleLabel (const juce::String& instrumentId, const juce::String& styleId) const
{
    if (auto* instrument = findInstrument (instrumentId))
        for (auto& player : instrument->players)
            if (player.id == styleId && player.label.isNotEmpty())
                return player.label;

    auto index = indexOfOption (styles, styleId);
    if (index >= 0)
        return styles.getReference (index).label;

    return styleId;
}

juce::String Manifest::instrumentLabel (const juce::String& instrumentId) const
{
    if (auto* instrument = findInstrument (instrumentId))
        return instrument->label;
    return instrumentId;
}

// Picks the instrument's players when it has any, else the global styles, then keeps styleId if it
// is listed, else the instrument's default player if that is listed, else the first option.
// Example: players [a, b] with default "b" turn "z" into "b"; with default "q" they turn it into
// "a".
juce::String Manifest::resolveStyle (const juce::String& instrumentId, const juce::String& styleId) const
{
    auto* instrument = findInstrument (instrumentId);
    const auto& options = (instrument != nullptr && ! instrument->players.isEmpty()) ? instrument->players : styles;

    // With nothing to choose from, the style is passed through unvalidated.
    if (options.isEmpty())
        return styleId;
    if (indexOfOption (options, styleId) >= 0)
        return styleId;
    if (instrument != nullptr && indexOfOption (options, instrument->defaultPlayer) >= 0)
        return instrument->defaultPlayer;
    return options.getReference (0).id;
}

// Appends to target without clearing it; a value that is not an array adds nothing.
void readLabelledOptions (const juce::var& list, juce::Array<DomainEntry>& target)
{
    if (! list.isArray())
        return;

    for (auto& element : *list.getArray())
    {
        // The id falls back to "value" and the value falls back to the id. Example: {"value": 3,
        // "label": "Three"} gives id "3" with value 3, while {"id": "x"} gives value "x".
        auto idValue = element["id"];
        if (idValue.isVoid())
            idValue = element["value"];

        auto optionValue = element["value"];
        if (optionValue.isVoid())
            optionValue = idValue;

        target.add ({ idValue.toString(), element["label"].toString(), optionValue });
    }
}

namespace
{
    // Tells a missing key from one present with a false or zero value; an element that is not an
    // object has no keys.
    bool hasKey (const juce::var& element, const char* key)
    {
        auto* object = element.getDynamicObject();
        return object != nullptr && object->hasProperty (key);
    }

    // Missing keys become empty strings or false, so a partial entry still yields a control.
    ControlSpec readControl (const juce::var& element)
    {
        ControlSpec control;
        control.id = element["id"].toString();
        control.field = element["field"].toString();
        control.label = element["label"].toString();
        control.section = element["section"].toString();
        control.kind = element["kind"].toString();
        control.unit = element["unit"].toString();
        control.mpeOnly = (bool) element["mpeOnly"];

        if (auto* requires = element["requires"].getArray())
            for (auto& condition : *requires)
                control.requires.add (condition.toString());

        // A range needs both bounds; with only one, hasRange stays false and lo/hi keep their 0 to
        // 1 defaults.
        if (hasKey (element, "lo") && hasKey (element, "hi"))
        {
            control.hasRange = true;
            control.lo = (double) element["lo"];
            control.hi = (double) element["hi"];
        }

        control.styleOwned = (bool) element["styleOwned"];
        control.reserved = (bool) element["reserved"];

        if (auto* landmarks = element["landmarks"].getArray())
            for (auto& landmark : *landmarks)
                control.landmarks.add ({ landmark["label"].toString(), (double) landmark["value"] });

        if (auto* modes = element["modes"].getArray())
            for (auto& mode : *modes)
            {
                auto label = mode["label"].toString();
                // A mode's label serves as both its id and label; its value stays void when the
                // entry has no "value" key.
                control.modes.add ({ label, label, hasKey (mode, "value") ? mode["value"] : juce::var() });
            }

        readLabelledOptions (element["domain"], control.domain);
        return control;
    }

    InstrumentSpec readInstrument (const juce::String& id, const juce::var& entry, Manifest& manifest)
    {
        InstrumentSpec instrument;
        instrument.id = id;
        instrument.label = entry["label"].toString();
        instrument.consequence = entry["consequence"].toString();

        // The map is handed to capabilityMaps before the spec is returned; moving the unique_ptr
        // leaves the map where it is, so the raw pointer survives the vector reallocating.
        auto map = std::make_unique<CapabilityMap>();
        if (auto* capabilities = entry["capabilities"].getDynamicObject())
            for (auto& property : capabilities->getProperties())
                (*map)[property.name.toString()] = (bool) property.value;
        instrument.capabilities = map.get();
        manifest.capabilityMaps.push_back (std::move (map));

        readLabelledOptions (entry["players"], instrument.players);
        instrument.defaultPlayer = entry["defaultPlayer"].toString();
        readLabelledOptions (entry["midiModes"], instrument.midiModes);

        auto offered = entry["offered"];
        // An absent "offered" means offered; only a present false value withholds the instrument.
        instrument.offered = offered.isVoid() || (bool) offered;
        instrument.allBeta = (bool) entry["allBeta"];

        // Beta players are recorded by their "value" field, not by the id fallback
        // readLabelledOptions applies, so a beta player given only an "id" is listed with an empty
        // value.
        if (auto* players = entry["players"].getArray())
            for (auto& player : *players)
                if (player["availability"].toString() == "beta")
                    instrument.betaPlayers.add (player["value"].toString());

        return instrument;
    }
}

bool readManifest (Manifest& manifest, const juce::var& root, juce::String& error)
{
    manifest.controls.clear();
    manifest.instruments.clear();
    manifest.styles.clear();
    manifest.midiModes.clear();
    manifest.lanes.clear();
    manifest.capabilityMaps.clear();

    auto touch = root["touch"];
    if (isJsonObject (touch))
    {
        // Only a present touch object overwrites the defaults, and a key missing inside it
        // converts to 0 rather than keeping the default.
        manifest.minPrimaryPt = (int) touch["minPrimaryPt"];
        manifest.minTransportPt = (int) touch["minTransportPt"];
        manifest.minSpacingPt = (int) touch["minSpacingPt"];
        manifest.minLabelPt = (int) touch["minLabelPt"];
    }

    // These scalar fields are not reset first, so a manifest lacking a key keeps whatever an
    // earlier read left in the field, except the strings, which read as empty.
    manifest.instrumentDefaultLabel = root["instrumentDefaultLabel"].toString();
    manifest.effective = root["effective"];
    manifest.pairingDescription = root["pairingDescription"];
    manifest.legacySelectionText = root["legacySelectionText"].toString();

    readLabelledOptions (root["styles"], manifest.styles);
    readLabelledOptions (root["midiModes"], manifest.midiModes);

    manifest.instrumentOrder.clear();
    if (auto* order = root["instrumentOrder"].getArray())
        for (auto& id : *order)
            manifest.instrumentOrder.add (id.toString());

    manifest.betaLabelSuffix = root["betaLabelSuffix"].toString();

    if (auto* controls = root["controls"].getArray())
        for (auto& element : *controls)
            manifest.controls.add (readControl (element));

    if (auto* instruments = root["instruments"].getDynamicObject())
    {
        juce::StringArray ids;
        for (auto& property : instruments->getProperties())
            ids.add (property.name.toString());
        // sort (true) ignores case, so instruments are stored in case-insensitive id order
        // whatever order the JSON object held; the display order lives separately in
        // instrumentOrder.
        ids.sort (true);

        for (auto& id : ids)
            manifest.instruments.add (readInstrument (id, instruments->getProperty (id), manifest));
    }

    if (auto* lanes = root["lanes"].getArray())
        for (auto& lane : *lanes)
            manifest.lanes.add ({ lane["id"].toString(), lane["label"].toString(), lane["requires"].toString() });

    // Failure leaves the lists partly filled; error is written only on this path.
    if (manifest.controls.isEmpty() || manifest.instruments.isEmpty())
    {
        error = "manifest carries no controls or no instruments";
        return false;
    }
    return true;
}

juce::String loadManifestFile (Manifest& manifest, const juce::File& manifestFile)
{
    if (! manifestFile.existsAsFile())
        return "ui_manifest.json not found at " + manifestFile.getFullPathName();

    // Malformed text parses to a void var, which fails the object test below.
    auto parsed = juce::JSON::parse (manifestFile.loadFileAsString());
    // An array passes this test too; the reader then finds no controls in it.
    if (! parsed.isObject())
        return "ui_manifest.json is not a JSON object";

    juce::String error;
    if (! readManifest (manifest, parsed, error))
        return error;
    return {};
}

juce::StringArray sortedOverrideKeys (const Selection& selection)
{
    juce::StringArray keys;
    for (auto& entry : selection.overrides)
        keys.add (entry.name.toString());
    keys.sort (true);
    return keys;
}

} // namespace tw
