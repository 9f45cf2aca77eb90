#pragma once

#include "processor/Selection.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace tw
{

struct DomainEntry
{
    juce::String id;
    juce::String label;
    juce::var value;
};

struct Landmark
{
    juce::String label;
    double value = 0.0;
};

struct ControlSpec
{
    juce::String id, field, label, section, kind, unit;
    juce::StringArray requires;
    bool mpeOnly = false;
    bool hasRange = false;
    double lo = 0.0;
    double hi = 1.0;
    juce::Array<DomainEntry> domain;
    juce::Array<Landmark> landmarks;
    juce::Array<DomainEntry> modes;
    bool styleOwned = false;
    bool reserved = false;
};

using CapabilityMap = std::map<juce::String, bool>;

struct InstrumentSpec
{
    juce::String id, label, consequence;
    const CapabilityMap* capabilities = nullptr; // owned by Manifest::capabilityMaps
    juce::Array<DomainEntry> players;
    juce::String defaultPlayer;
    juce::Array<DomainEntry> midiModes;
    bool offered = true;
    bool allBeta = false;
    juce::StringArray betaPlayers;

    bool capability (const juce::String& name) const;
};

struct LaneSpec
{
    juce::String id, label, requires;
};

// The UI manifest: what the editors offer and what a restored selection is checked against.
struct Manifest
{
    juce::Array<ControlSpec> controls;
    juce::Array<InstrumentSpec> instruments;
    juce::Array<DomainEntry> styles;
    juce::Array<DomainEntry> midiModes;
    juce::Array<LaneSpec> lanes;
    std::vector<std::unique_ptr<CapabilityMap>> capabilityMaps;
    int minPrimaryPt = 44;
    int minTransportPt = 56;
    int minSpacingPt = 8;
    int minLabelPt = 13;
    juce::String instrumentDefaultLabel;
    juce::var effective;
    juce::var pairingDescription;
    juce::String legacySelectionText;
    juce::StringArray instrumentOrder;
    juce::String betaLabelSuffix;

    const InstrumentSpec* findInstrument (const juce::String& id) const;
    const ControlSpec* findControlById (const juce::String& id) const;
    const ControlSpec* findControlByField (const juce::String& field) const;

    juce::String styleLabel (const juce::String& instrumentId, const juce::String& styleId) const;
    juce::String instrumentLabel (const juce::String& instrumentId) const;
    juce::String resolveStyle (const juce::String& instrumentId, const juce::String& styleId) const;
};

bool readManifest (Manifest& manifest, const juce::var& parsed, juce::String& error);
void readLabelledOptions (const juce::var& list, juce::Array<DomainEntry>& target);

// Reads "ui_manifest.json" from a bundle's Contents/Resources folder; returns an error text or empty.
juce::String loadManifestFile (Manifest& manifest, const juce::File& manifestFile);

// Override names sorted without regard to case: the order state, envelope and settings key use.
juce::StringArray sortedOverrideKeys (const Selection& selection);

// Index of the first option with the id, or -1.
int indexOfOption (const juce::Array<DomainEntry>& options, const juce::String& id);

} // namespace tw
