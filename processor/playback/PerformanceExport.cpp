/*
 * Turns a performance schedule into a MIDI file on its source's beat grid and writes it where the
 * user chose. secondsToTicks maps event seconds to ticks through the snapshot's tempo events, and
 * performanceMidiFile builds the tracks with it. exportToChosenFile first refuses a target that is
 * a source file, an unasked-about existing file, or a source with no grid. Only then does it call
 * writePerformanceFile, which writes through a temporary file.
 */
#include "processor/playback/PerformanceExport.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

namespace tw
{

namespace
{
    bool isTempoEvent (const juce::MidiMessage& m)
    {
        // A tempo meta event is FF 51 03 followed by three data bytes, six bytes in all, which
        // microsecondsPerQuarter reads.
        return m.getRawDataSize() >= 6 && m.getRawData()[0] == 0xff && m.getRawData()[1] == 0x51;
    }

    double microsecondsPerQuarter (const juce::MidiMessage& tempo)
    {
        const auto* d = tempo.getRawData() + 3; // FF 51 03, then three big-endian bytes
        // Example: the bytes 07 A1 20 give 500000 microseconds per quarter, which is 120 BPM.
        return (double) ((d[0] << 16) | (d[1] << 8) | d[2]);
    }

    juce::String resolvedPath (const juce::File& file)
    {
        // The file may not exist yet: resolve its folder and keep its name.
        char buffer[PATH_MAX];
        // realpath resolves links and relative parts only for a path that exists, so for a target
        // not yet written the parent folder is resolved instead.
        if (::realpath (file.getFullPathName().toRawUTF8(), buffer) != nullptr)
            return juce::String::fromUTF8 (buffer);
        if (::realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), buffer) != nullptr)
            return juce::File (juce::String::fromUTF8 (buffer)).getChildFile (file.getFileName()).getFullPathName();
        // When neither path resolves, the path is compared exactly as given.
        return file.getFullPathName();
    }
}

double secondsToTicks (const TempoMap& map, double seconds)
{
    const double q = map.timeFormat;
    // Before any tempo event, the standard MIDI default of 500000 microseconds per quarter (120
    // BPM) holds.
    double tempo = 500000.0, segmentTick = 0.0, segmentSeconds = 0.0;
    for (const auto& event : map.tempoEvents)
    {
        if (! isTempoEvent (event))
            continue;
        // Gives the seconds at which this event's tick falls, counted from the previous segment at
        // the previous tempo. Example: at 480 ticks per quarter and the default tempo, an event at
        // tick 960 starts at 500000 × 960 / 1e6 / 480 = 1.0 s.
        const double start = segmentSeconds + tempo * (event.getTimeStamp() - segmentTick) / 1.0e6 / q;
        if (seconds < start)
            break;
        tempo = microsecondsPerQuarter (event);
        segmentTick = event.getTimeStamp();
        segmentSeconds = start;
    }
    // Within the last segment reached, the mapping is linear. At 120 BPM and 480 ticks per
    // quarter, 1.5 s gives 1.5 × 1e6 / 500000 × 480 = 1440 ticks. This needs a positive
    // timeFormat, which exportToChosenFile checks before building the file.
    return segmentTick + (seconds - segmentSeconds) * 1.0e6 / tempo * q;
}

juce::MidiFile performanceMidiFile (const zn3::Schedule& performance, const ExportSnapshot& snapshot)
{
    juce::MidiMessageSequence tempoTrack;
    for (const auto& event : snapshot.tempo.tempoEvents)
        tempoTrack.addEvent (event);

    juce::MidiMessageSequence performed;
    // For MPE, every performed event joins the tempo track, which becomes the file's single track.
    auto& target = snapshot.mpe ? tempoTrack : performed;
    for (const auto& event : performance.events)
    {
        if (event.length < 1 || event.length > 3)
            continue;
        // Schedule times count from the first note, so the source's first note-on time is added to
        // place each event on the source's time line.
        const double ticks = secondsToTicks (snapshot.tempo, event.seconds + snapshot.tempo.firstNoteOnSeconds);
        // Times before the grid's start go to tick 0; all others round to the nearest whole tick.
        const double tick = ticks < 0.0 ? 0.0 : std::round (ticks);
        target.addEvent (juce::MidiMessage (event.bytes.data(), (int) event.length, tick));
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (snapshot.tempo.timeFormat);
    file.addTrack (tempoTrack);
    if (! snapshot.mpe)
        file.addTrack (performed);
    return file;
}

juce::File exportTargetFor (const juce::File& chosen)
{
    // Example: "take.midi" stays as it is, while "take" becomes "take.mid" and "take.txt" becomes
    // "take.mid".
    return chosen.hasFileExtension ("mid;midi") ? chosen : chosen.withFileExtension ("mid");
}

bool isSameFileOnDisk (const juce::File& a, const juce::File& b)
{
    struct stat sa {}, sb {};
    // When both files exist, equal device and inode numbers catch hard and symbolic links.
    // Otherwise, such as for a target not yet written, the resolved paths are compared.
    if (::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return resolvedPath (a) == resolvedPath (b);
}

juce::File suggestedExportFile (const ExportSnapshot& snapshot, const juce::String& sourceName)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    // An empty or relative source path, or one whose folder is gone, keeps the user's music
    // folder.
    if (snapshot.sourceFile.isNotEmpty() && juce::File::isAbsolutePath (snapshot.sourceFile))
        if (auto parent = juce::File (snapshot.sourceFile).getParentDirectory(); parent.isDirectory())
            folder = parent;

    const auto name = juce::File::createLegalFileName (sourceName.isNotEmpty() ? sourceName : juce::String ("Performance"));
    return folder.getChildFile (name + " - Performed.mid");
}

juce::String writePerformanceFile (const juce::MidiFile& file, int type, const juce::File& target)
{
    const auto failed = "The file could not be written: " + target.getFullPathName();
    // The temporary file sits beside the target, and the target is replaced only after the whole
    // file has been written.
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile(), 32768);
        if (! out.openedOk())
            return failed;
        if (! file.writeTo (out, type))
            return failed;
        out.flush();
        // Flushing first makes errors in buffered writes show up in the status.
        if (out.getStatus().failed())
            return "The file could not be written: " + out.getStatus().getErrorMessage();
    }
    return temporary.overwriteTargetFileWithTemporary() ? juce::String() : failed;
}

ExportOutcome exportToChosenFile (const zn3::Schedule& performance, const ExportSnapshot& snapshot,
                                  const juce::File& chosen, const juce::Array<juce::File>& sources, bool stale)
{
    const auto target = exportTargetFor (chosen);
    // The source check runs before the existence check, so a source file is refused even when the
    // chooser already agreed to replace it.
    for (const auto& source : sources)
        if (isSameFileOnDisk (target, source))
            return { "Export never overwrites the source file. Choose another name.", false };

    // The chooser asked about replacing the name the user typed, not the one with ".mid" added.
    if (target != chosen && target.exists())
        return { "A file named \"" + target.getFileName() + "\" already exists. Choose another name.", false };

    // Ticks need a positive ticks-per-quarter value: 0 means the timing was never set, and a
    // negative value is SMPTE.
    if (snapshot.tempo.timeFormat <= 0)
        return { "The source of this performance has no beat grid to export on. Import it again, then Perform.", false };

    // Type 0 is used for MPE, whose events share one track; type 1 holds a tempo track and a
    // performance track.
    if (auto error = writePerformanceFile (performanceMidiFile (performance, snapshot), snapshot.mpe ? 0 : 1, target); error.isNotEmpty())
        return { error, false };

    juce::String message ("Exported the last performance (");
    message << (snapshot.mpe ? "MPE" : "Standard MIDI") << ") to \"" << target.getFileName() << "\".";
    if (stale)
        message << " It was performed before your latest setting changes; Perform again to export those.";
    return { message, true };
}

} // namespace tw
