#pragma once

#include "processor/Zn4RecordProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A host play head the tests move by hand.
struct FakePlayHead : juce::AudioPlayHead
{
    bool present = true, playing = false, hasPosition = true;
    double ppq = 0.0, bpm = 120.0;
    juce::int64 samples = -1;   // reported when not negative

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! present)
            return {};
        PositionInfo info;
        info.setIsPlaying (playing);
        if (hasPosition)
            info.setPpqPosition (ppq);
        if (samples >= 0)
            info.setTimeInSamples (samples);
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 3, 4 });
        return info;
    }
};

// A processor with a fake host around it and a way to install a performance as Perform does.
struct ProcessorRig
{
    juce::ScopedJuceInitialiser_GUI gui;
    Zn4RecordProcessor processor { juce::File (TW_BUNDLE_CONTENTS) };
    FakePlayHead head;
    juce::AudioBuffer<float> audio { 2, 512 };
    juce::MidiBuffer midi;

    ProcessorRig()
    {
        processor.setPlayHead (&head);
        processor.prepareToPlay (48000.0, 512);
        midi.ensureSize (65536);
    }

    void install (std::unique_ptr<zn3::Schedule> performed, std::unique_ptr<zn3::Schedule> original = {})
    {
        block(); // the host's tempo is known before the performance, as after a real Perform
        processor.installSchedule (std::move (performed), std::move (original));
        processor.refreshTempo();
        processor.workflow.state = tw::PerformanceReady;
        processor.workflow.performedFingerprint = processor.workflow.fingerprint();
    }

    void block (int numSamples = 512)
    {
        audio.setSize (2, numSamples, false, false, true);
        processor.processBlock (audio, midi);
    }

    // One block with the host advanced past it, as a playing transport does.
    void playingBlock()
    {
        head.playing = true;
        midi.clear();
        block();
        head.ppq += head.bpm / 60.0 / 48000.0 * 512;
    }
};
