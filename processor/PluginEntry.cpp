/*
 * Plug-in entry point: hands the JUCE wrapper a new processor, which the wrapper then owns.
 */
#include "processor/Zn4RecordProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Zn4RecordProcessor();
}
