#pragma once

#include "console/control/ConsoleModel.h"
#include "console/resources/ConsoleResources.h"
#include "processor/Manifest.h"

#include <vector>

namespace tw::console
{

/** The native roll and lanes' places on the canvas, from the skin manifest's "native_views". */
struct NativeGeometry
{
    float pianoRollX = 0, pianoRollY = 0, pianoRollW = 0, pianoRollH = 0;
    float ccLanesX = 0, ccLanesY = 0, ccLanesW = 0, ccLanesH = 0;
    float chipX = 0, chipY = 0, chipW = 0, chipH = 0;
    float laneH = 0;
    float reasonTextLeft = 0;
    int lanes = 0;
};

/** Binds every skin control to its fixed meaning and checks that the manifest has what those
    meanings need: each knob's control with the skin's range, every required control, and an
    option for every control that the console steps through. Fills bindings with one entry
    per skin knob. False with the first failing check's text in error. */
bool bindConsoleControls (const ConsoleSkin& skin, const Manifest& manifest,
                          std::vector<KnobBinding>& bindings, juce::String& error);

/** Reads "native_views" from the skin manifest. On failure the text replaces error. */
bool readNativeGeometry (const ResourceLoader& load, NativeGeometry& geometry, juce::String& error);

} // namespace tw::console
