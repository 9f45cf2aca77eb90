#pragma once

#include "editor/roll/RollViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// The classic piano roll: keyboard gutter, source notes outlined over the performed notes, bar
// lines, the playhead and the expression lanes. It draws the processor's model in place.
class RollView : public juce::Component,
                 private juce::Timer
{
public:
    RollView (RollModel& modelToDraw, RollViewport& viewportToUse);
    ~RollView() override;

    std::function<double()> playheadSource;
    RollModel* model = nullptr;
    RollViewport* viewport = nullptr;
    juce::Point<float> lastMouse;
    const ExpressionLanes* lanes = nullptr;
    juce::StringArray shownLaneIds;
    juce::StringArray shownLaneLabels;
    bool dragging = false;
    bool showPerformed = true;
    bool userMoved = false;

    // The lane area's height at the roll's current size.
    int laneAreaHeight() const { return rollGeometry::laneHeight (getHeight(), ! shownLaneIds.isEmpty()); }
    // The playhead step of the 33 ms timer; public so that tests can drive it without waiting.
    void tick();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override { tick(); }
    const NoteIndex& indexFor (const std::vector<SourceNote>& notes, NoteIndex& cache, const void*& key, std::size_t& size) const;
    void paintLanes (juce::Graphics&, int w, int h, int laneHeight) const;
    static void paintFrame (juce::Graphics&, int w, int h, int gutterWidth, int noteAreaHeight);
    static void fillNote (juce::Graphics&, juce::Rectangle<int> box);
    static void outlineNote (juce::Graphics&, juce::Rectangle<int> box);

    mutable NoteIndex sourceIndex, performedIndex;
    mutable const void* sourceKey = nullptr;
    mutable const void* performedKey = nullptr;
    mutable std::size_t sourceSize = 0, performedSize = 0;
    mutable juce::Path lanePath; // reused so that a paint does not allocate once warmed up
    mutable PointOrder laneOrder[6];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RollView)
};

} // namespace tw
