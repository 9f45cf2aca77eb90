#include "app/TarnwellApp.h"

// The plug-in's standalone build asks for this factory instead of JUCE's own application.
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new tw_app::TarnwellApp();
}
