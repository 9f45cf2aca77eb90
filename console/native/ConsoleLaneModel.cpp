/*
 * Builds the console's piano roll and expression lanes from the editor host. rebuild is the
 * refresh step: it hashes the host's notes and lanes, and only on a changed hash does it copy the
 * notes, indexes, tempo and curves. It then refits the viewport unless userMoved is set and
 * recomputes each lane's state and reason. splitCurves cuts lane points into per-channel curves at
 * note starts, beatGrid derives bar and beat marks for the visible span, and laneStates explains
 * empty or inapplicable lanes. rebuild reports whether anything it keeps changed.
 */
#include "console/native/ConsoleLaneModel.h"

#include "editor/column/SelectionTexts.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tw::console
{

namespace
{

// Rounds half away from zero for hashing. Non-finite input gives 0, and the clamp keeps the cast
// within int64 range.
juce::int64 roundHalfAway (double x)
{
    if (! std::isfinite (x))
        return 0;
    x = juce::jlimit (-9.0e15, 9.0e15, x);
    return (juce::int64) (x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5));
}

// Caps the marks in one grid. A wider view returns no grid at all, not a partial one.
constexpr int maxBeatMarks = 4096;

} // namespace

// Returns one mark per beat within viewStart to viewStart + secondsPerPixel × viewWidth, with bar
// and beat counted from 1. Example: 2 beats per second, 4 per bar and a view from 0 to 2 s give
// beats 0 to 4 at 0, 0.5 … 2.0, and index 4 is bar 2, beat 1.
std::vector<BeatMark> beatGrid (const RollModel& roll)
{
    std::vector<BeatMark> marks;
    const double bps = roll.beatsPerSecond;
    const int bpb = roll.beatsPerBar;

    // 0.01 to 100 beats per second is 0.6 to 6000 BPM: anything else is a broken tempo.
    if (! std::isfinite (bps) || bps < 0.01 || bps > 100.0 || bpb <= 0 || bpb > 64)
        return marks;

    const double start = roll.viewStart;
    const double end = start + roll.secondsPerPixel * roll.viewWidth;
    const double beat = 1.0 / bps;

    if (! std::isfinite (start) || ! std::isfinite (end) || (end - start) / beat > maxBeatMarks)
        return marks;

    for (auto i = (juce::int64) std::floor (start / beat); (double) i * beat <= end; ++i)
    {
        // Skips negative beats when the view starts before zero. The 1e-9 slack keeps a beat lying
        // on start despite rounding in start / beat.
        if (i < 0 || (double) i * beat < start - 1e-9)
            continue;

        marks.push_back ({ (double) i * beat, (int) (i / bpb) + 1, (int) (i - bpb * (i / bpb)) + 1 });
    }

    return marks;
}

// The five lanes start empty. The roll has no tempo, so beatGrid yields nothing until rebuild
// copies one in.
ConsoleLaneModel::ConsoleLaneModel (EditorHost& hostToUse)
    : host (&hostToUse),
      lanes { { { "velocity", "VELOCITY", 0xff2ad4e6, LaneState::empty, {} },
                { "cc11", "CC11", 0xfff0d84a, LaneState::empty, {} },
                { "pressure", "PRESSURE", 0xffec7fdc, LaneState::empty, {} },
                { "pitch", "PITCH", 0xff3be0e8, LaneState::empty, {} },
                { "timbre", "TIMBRE", 0xff6bea78, LaneState::empty, {} } } }
{
    roll.viewStart = -0.245;
    roll.secondsPerPixel = 0.01;
    roll.lowNote = 36;
    roll.highNote = 84;
    roll.viewWidth = viewWidth;
    roll.viewHeight = viewHeight;
    roll.beatsPerSecond = 0.0;
    roll.beatsPerBar = 0;
    viewport.model = &roll;
    viewport.contentStart = 0.0;
    viewport.contentEnd = 4.0;
}

// Returns an explicit override first, otherwise the default for the selection's style and
// instrument.
juce::var ConsoleLaneModel::controlValue (const juce::String& setting) const
{
    const auto& selection = host->selection();

    if (const auto* value = selection.overrides.getVarPointer (setting))
        return *value;

    return effectiveDefault (host->manifest(), selection.style, selection.instrument, setting);
}

void ConsoleLaneModel::normalise()
{
    viewport.normalise();
}

// Fingerprints what the view draws: note counts, each note's start and end in whole milliseconds
// and its pitch, the tempo, the total lane point count, and the lanes' revision.
juce::uint64 ConsoleLaneModel::contentHashOf (const RollModel& r, const ExpressionLanes& l)
{
    // Unsigned, so that the wrap-around is defined.
    auto h = (juce::uint64) r.sourceNotes.size() * 1000003u + (juce::uint64) r.performedNotes.size() * 7919u;
    auto mix = [&h] (juce::int64 v) { h = h * 31u + (juce::uint64) v; };

    for (const auto* list : { &r.sourceNotes, &r.performedNotes })
        for (const auto& note : *list)
        {
            mix (roundHalfAway (note.start * 1000.0));
            mix (roundHalfAway (note.end * 1000.0));
            mix ((juce::int64) note.note * 1000);
        }

    mix (roundHalfAway (r.beatsPerSecond * 1000.0));
    mix ((juce::int64) r.beatsPerBar * 1000);
    mix ((juce::int64) (l.velocity.size() + l.cc11.size() + l.pressure.size() + l.pitch.size() + l.timbre.size()) * 1000);
    // A new Perform of the same notes can keep every count and move only the curves' values.
    mix ((juce::int64) l.revision);
    return h;
}

// Sets each lane's state in priority order. Timbre needs MPE offered, then selected. A lane whose
// manifest requirement the instrument lacks is not applicable, and Piano gets its own pitch text.
// A lane with points is on; any other lane is empty with a reason.
void ConsoleLaneModel::laneStates (const Manifest& manifest, const Selection& selection, const juce::StringArray& withPoints,
                                   const std::function<juce::var (const juce::String&)>& value,
                                   std::array<ConsoleLane, 5>& out)
{
    const auto* instrument = manifest.findInstrument (selection.instrument);
    const auto& modes = instrument != nullptr && ! instrument->midiModes.isEmpty() ? instrument->midiModes : manifest.midiModes;
    bool mpeOffered = false;

    for (const auto& mode : modes)
        mpeOffered = mpeOffered || mode.id == "mpe";

    const bool mpeSelected = selection.midiMode == "mpe";
    auto lacks = [&] (const juce::String& laneId)
    {
        for (const auto& lane : manifest.lanes)
            if (lane.id == laneId)
                return lane.requires.isNotEmpty() && (instrument == nullptr || ! instrument->capability (lane.requires));
        return false;
    };

    for (auto& lane : out)
    {
        const juce::String id (lane.id);
        auto set = [&lane] (LaneState state, const juce::String& reason)
        {
            lane.state = state;
            lane.reason = reason;
        };

        if (id == "timbre" && ! mpeOffered)
            set (LaneState::notApplicable, "Not generated for this instrument");
        else if (id == "timbre" && ! mpeSelected)
            set (LaneState::notApplicable, "Available in MPE mode");
        else if (id == "pitch" && lacks (id))
            set (LaneState::notApplicable, selection.instrument == "piano" ? "No bend events for Piano"
                                                                           : "Not generated for this instrument");
        else if (lacks (id))
            set (LaneState::notApplicable, "Not generated for this instrument");
        else if (withPoints.contains (id))
            set (LaneState::on, {});
        else if (id == "cc11" && ! (bool) value ("use_cc11"))
            set (LaneState::empty, "Use CC11 is Off");
        else if (id == "timbre" && ! (bool) value ("mpe_timbre"))
            set (LaneState::empty, "Timbre is Off");
        else if (id == "timbre" && std::abs ((double) value ("mpe_timbre_amount")) < 0.005)
            set (LaneState::empty, "Amount 0.00: no CC74 emitted");
        else
            set (LaneState::empty, "No events generated");
    }
}

// Stable-sorts points by time, then splits them into curves. If every performed note is on channel
// 0, the whole lane is one curve. Otherwise a channel's curve ends once a note on that channel
// starts after the curve's last point and at or before the new point. Example: notes at 0 and 1 s,
// with points at 0.2, 0.8 and 1.1, give {0.2, 0.8} and {1.1}.
std::vector<LaneCurve> ConsoleLaneModel::splitCurves (const std::vector<LanePoint>& input,
                                                      const std::vector<SourceNote>& performed)
{
    std::vector<LaneCurve> result;
    auto points = input;
    std::stable_sort (points.begin(), points.end(), [] (const LanePoint& a, const LanePoint& b) { return a.time < b.time; });

    const bool perChannel = std::any_of (performed.begin(), performed.end(), [] (const SourceNote& n) { return n.channel != 0; });

    if (! perChannel)
    {
        if (! points.empty())
            result.push_back ({ points });
        return result;
    }

    // Note starts per channel, sorted once; each point then looks up only its own channel.
    std::map<int, std::vector<double>> starts;
    for (const auto& note : performed)
        starts[note.channel].push_back (note.start);
    for (auto& [channel, list] : starts)
        std::sort (list.begin(), list.end());

    // Which curve each point joins, then each curve filled at its final size: an MPE phrase has
    // thousands of short curves, kept until the content changes, and growing them point by point
    // would keep their spare room too.
    std::map<int, size_t> open;   // channel -> index of its current curve
    std::vector<size_t> curveOf (points.size());
    std::vector<size_t> sizes;
    std::vector<double> lastTime;

    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& point = points[i];
        auto it = open.find (point.channel);
        bool startNew = it == open.end();

        if (! startNew)
        {
            // A channel with no performed notes gets an empty list here, so after its first point
            // it never starts another curve.
            const auto& list = starts[point.channel];
            const auto next = std::upper_bound (list.begin(), list.end(), lastTime[it->second]);
            startNew = next != list.end() && *next <= point.time;
        }

        if (startNew)
        {
            open[point.channel] = sizes.size();
            sizes.push_back (0);
            lastTime.push_back (point.time);
        }

        const auto curve = open[point.channel];
        curveOf[i] = curve;
        ++sizes[curve];
        lastTime[curve] = point.time;
    }

    // A second pass fills each curve after reserving its exact size.
    result.resize (sizes.size());
    for (size_t curve = 0; curve < sizes.size(); ++curve)
        result[curve].points.reserve (sizes[curve]);
    for (size_t i = 0; i < points.size(); ++i)
        result[curveOf[i]].points.push_back (points[i]);

    // Orders curves by their first point. Each curve has at least one point, so front() is
    // defined.
    std::stable_sort (result.begin(), result.end(),
                      [] (const LaneCurve& a, const LaneCurve& b) { return a.points.front().time < b.points.front().time; });

    return result;
}

bool ConsoleLaneModel::rebuild()
{
    bool changed = false;
    auto& h = *host;

    // A new source revision clears userMoved, so the next content change refits the view.
    if (const int revision = h.sourceRevision(); revision != lastRevision)
    {
        lastRevision = revision;
        userMoved = false;
    }

    const auto& source = h.rollModel();
    const auto& expression = h.expressionLanes();

    if (const auto hash = contentHashOf (source, expression); hash != contentHash)
    {
        contentHash = hash;
        roll.sourceNotes = source.sourceNotes;
        roll.performedNotes = source.performedNotes;
        sourceIndex = NoteIndex::of (roll.sourceNotes);
        performedIndex = NoteIndex::of (roll.performedNotes);
        roll.beatsPerSecond = source.beatsPerSecond;
        roll.beatsPerBar = source.beatsPerBar;
        roll.viewWidth = viewWidth;
        roll.viewHeight = viewHeight;
        normalise();

        // Refits only when userMoved is clear and there is at least one note. An empty roll keeps
        // its current view.
        if (! userMoved && (! roll.sourceNotes.empty() || ! roll.performedNotes.empty()))
            viewport.fitToContent();

        pitchScale = expression.pitchScale;

        for (size_t i = 0; i < lanes.size(); ++i)
        {
            curves[i] = splitCurves (expression.lane (lanes[i].id), roll.performedNotes);
            // longestCurve[i] ends up as the longest time span of any curve in lane i, or 0 when
            // the lane has none.
            longestCurve[i] = 0.0;
            for (const auto& curve : curves[i])
                longestCurve[i] = juce::jmax (longestCurve[i], curve.points.back().time - curve.points.front().time);
        }

        changed = true;
    }

    if (const bool listens = h.listensToPerformed(); listens != listensToPerformed)
    {
        listensToPerformed = listens;
        changed = true;
    }

    // Lane states are recomputed on every call, because settings and selection can change while
    // the content hash stays the same.
    lanesWithPoints = tw::lanesWithPoints (expression);

    auto next = lanes;
    laneStates (h.manifest(), h.selection(), lanesWithPoints,
                [this] (const juce::String& setting) { return controlValue (setting); }, next);

    // Compares state and reason against the previous lanes before they are replaced.
    for (size_t i = 0; i < lanes.size(); ++i)
        changed = changed || next[i].state != lanes[i].state || next[i].reason != lanes[i].reason;

    lanes = next;
    return changed;
}

} // namespace tw::console
