#pragma once

#include "processor/Manifest.h"

namespace tw::test
{

// The ui_manifest.json of the source tree, read once through the processor's own loader.
struct ShippedManifest
{
    tw::Manifest manifest;
    juce::String loadError;
};

const ShippedManifest& shippedManifest();

// Ids of the given options, in order.
juce::StringArray optionIds (const juce::Array<tw::DomainEntry>& options);

} // namespace tw::test
