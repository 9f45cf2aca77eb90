"""A small Standard MIDI File reader: format 0 and 1, running status, tempo
map, SMPTE timing; meta and system-exclusive events are skipped."""

# The C halves of bisect, collections and operator: loading the modules themselves costs start-up.
from _bisect import bisect_right
from _collections import deque
from _operator import attrgetter, itemgetter

MAX_FILE_BYTES = 64 * 1024 * 1024
UNCLOSED_NOTE_SECONDS = 0.25
DEFAULT_TEMPO = 500000  # microseconds per quarter note


class MidiFileError(Exception):
    """The file is not a MIDI file this reader can take; the text says why."""


class Note:
    __slots__ = ("start", "end", "note", "velocity", "channel")

    def __init__(self, start, end, note, velocity, channel):
        self.start = start
        self.end = end
        self.note = note
        self.velocity = velocity
        self.channel = channel


class Pedal:
    __slots__ = ("time", "channel", "value")

    def __init__(self, time, channel, value):
        self.time = time
        self.channel = channel
        self.value = value


# A track parses to its channel messages in its own order as (tick, track,
# status, first data byte, second data byte or None) tuples, and its tempo
# changes as (tick, microseconds) pairs. Play order is by tick and track,
# then as each track has them.


class SourceMidi:
    __slots__ = ("format", "division", "track_count", "notes", "pedals")

    def __init__(self, format, division, track_count, notes=None, pedals=None):
        self.format = format
        self.division = division
        self.track_count = track_count
        self.notes = [] if notes is None else notes
        self.pedals = [] if pedals is None else pedals


def read_midi_file(path, track=0, bpm=None):
    """Reads `path`; see parse_midi_bytes for `track` and `bpm`."""
    try:
        with open(path, "rb") as f:
            data = f.read(MAX_FILE_BYTES + 1)
    except OSError as e:
        raise MidiFileError("the MIDI file could not be opened: " + (e.strerror or type(e).__name__)) from None
    except ValueError:
        raise MidiFileError("the MIDI file path is not usable (it holds a NUL character)") from None
    if len(data) > MAX_FILE_BYTES:
        raise MidiFileError("the MIDI file is larger than 64 MiB")
    return parse_midi_bytes(data, track, bpm)


def parse_midi_bytes(data, track=0, bpm=None):
    """Parses a whole file.

    track 0 takes the notes of every track; N >= 1 only those of the N-th
    track chunk. The tempo map always comes from every track. A positive
    `bpm` replaces the file's tempo map with that constant tempo.
    Times are seconds from the start of the file.
    """
    if len(data) < 14 or data[0:4] != b"MThd":
        raise MidiFileError("not a Standard MIDI File (no MThd header)")
    header_length = int.from_bytes(data[4:8], "big")
    if header_length < 6 or 8 + header_length > len(data):
        raise MidiFileError("the MIDI header is truncated")
    fmt = int.from_bytes(data[8:10], "big")
    declared_tracks = int.from_bytes(data[10:12], "big")
    division = int.from_bytes(data[12:14], "big")
    if fmt not in (0, 1):
        raise MidiFileError("MIDI format %d is not supported (only 0 and 1)" % fmt)
    if division == 0:
        raise MidiFileError("the MIDI header has a time division of 0")

    tracks = []
    pos = 8 + header_length
    while pos < len(data) and len(tracks) < declared_tracks:
        if pos + 8 > len(data):
            raise MidiFileError("the MIDI file is truncated inside a chunk header")
        chunk_id = data[pos:pos + 4]
        length = int.from_bytes(data[pos + 4:pos + 8], "big")
        body_start = pos + 8
        if body_start + length > len(data):
            raise MidiFileError("the MIDI file is truncated inside a chunk")
        if chunk_id == b"MTrk":
            tracks.append(_parse_track(data[body_start:body_start + length], len(tracks)))
        pos = body_start + length

    if not tracks:
        raise MidiFileError("the MIDI file holds no track")
    if track < 0 or track > len(tracks):
        raise MidiFileError("track %d is not in the MIDI file (it has %d)" % (track, len(tracks)))

    to_seconds = _time_base(division, [tempos for _, tempos in tracks], bpm)
    chosen = [messages for messages, _ in (tracks if track == 0 else [tracks[track - 1]]) if messages]
    # One track's messages are in play order as they stand; the sort is stable.
    merged = chosen[0] if len(chosen) == 1 else sorted((e for messages in chosen for e in messages),
                                                       key=itemgetter(0, 1))

    result = SourceMidi(format=fmt, division=division, track_count=len(tracks))
    notes, pedals = result.notes, result.pedals
    open_notes = {}   # channel << 8 | key: the onsets waiting for their releases
    for tick, _, status, key, value in merged:
        kind = status & 0xF0
        if kind == 0x90 and value:
            # A queue per key: a file may stack thousands of onsets of one key before their releases.
            waiting = open_notes.get((status & 0x0F) << 8 | key)
            if waiting is None:
                waiting = open_notes[(status & 0x0F) << 8 | key] = deque()
            waiting.append((to_seconds(tick), value))
        elif kind == 0x80 or kind == 0x90:
            waiting = open_notes.get((status & 0x0F) << 8 | key)
            if waiting:
                start, velocity = waiting.popleft()
                notes.append(Note(start, to_seconds(tick), key, velocity, status & 0x0F))
        elif kind == 0xB0 and key == 64:
            pedals.append(Pedal(to_seconds(tick), status & 0x0F, value))

    for channel_key, waiting in open_notes.items():
        for start, velocity in waiting:
            notes.append(Note(start, start + UNCLOSED_NOTE_SECONDS, channel_key & 0xFF, velocity, channel_key >> 8))

    result.notes.sort(key=attrgetter("start", "note", "channel"))
    return result


def _read_vlq(chunk, pos):
    value = 0
    for i in range(4):
        if pos >= len(chunk):
            raise MidiFileError("a track ends inside a variable-length number")
        byte = chunk[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos
    raise MidiFileError("a variable-length number is longer than four bytes")


def _parse_track(chunk, track_index):
    events = []
    append = events.append
    tempos = []
    end = len(chunk)
    tick = 0
    pos = 0
    running = None
    while pos < end:
        byte = chunk[pos]
        if byte < 0x80:   # a one-byte delta time, by far the most common
            tick += byte
            pos += 1
        else:
            delta, pos = _read_vlq(chunk, pos)
            tick += delta
        if pos >= end:
            raise MidiFileError("a track ends after a delta time")
        byte = chunk[pos]

        # Channel messages first: they are nearly all of a track.
        if byte < 0xF0:
            if byte >= 0x80:
                running = byte
                pos += 1
            elif running is None:
                raise MidiFileError("a data byte without a status byte")
            if 0xC0 <= running < 0xE0:   # program change and channel pressure: one data byte
                if pos + 1 > end:
                    raise MidiFileError("a track ends inside a channel message")
                first = chunk[pos]
                if first >= 0x80:
                    raise MidiFileError("a channel message has a data byte above 127")
                append((tick, track_index, running, first, None))
                pos += 1
            else:
                if pos + 2 > end:
                    raise MidiFileError("a track ends inside a channel message")
                first = chunk[pos]
                second = chunk[pos + 1]
                if first >= 0x80 or second >= 0x80:
                    raise MidiFileError("a channel message has a data byte above 127")
                append((tick, track_index, running, first, second))
                pos += 2
            continue

        if byte == 0xFF:
            if pos + 2 > end:
                raise MidiFileError("a track ends inside a meta event")
            meta_type = chunk[pos + 1]
            length, pos = _read_vlq(chunk, pos + 2)
            if pos + length > end:
                raise MidiFileError("a meta event runs past the end of its track")
            if meta_type == 0x51 and length >= 3:
                tempo = int.from_bytes(chunk[pos:pos + 3], "big")
                if tempo > 0:
                    tempos.append((tick, tempo))
            pos += length
            if meta_type == 0x2F:
                break
            continue

        if byte in (0xF0, 0xF7):
            length, pos = _read_vlq(chunk, pos + 1)
            if pos + length > end:
                raise MidiFileError("a system-exclusive event runs past the end of its track")
            pos += length
            continue

        raise MidiFileError("unexpected status byte 0x%02X in a track" % byte)
    return events, tempos


def _time_base(division, tempo_lists, bpm):
    """Returns a function from ticks to seconds; `tempo_lists` holds each track's tempo changes."""
    if division & 0x8000:
        frames = 256 - (division >> 8)
        per_frame = division & 0xFF
        rate = 29.97 if frames == 29 else float(frames)
        if frames <= 0 or per_frame == 0:
            raise MidiFileError("the MIDI header has an invalid SMPTE time division")
        return lambda tick: tick / (rate * per_frame)

    if bpm is not None and bpm > 0:
        seconds_per_tick = 60.0 / bpm / division
        return lambda tick: tick * seconds_per_tick

    changes = sorted((c for tempos in tempo_lists for c in tempos), key=lambda c: c[0])
    # Segments (start tick, start seconds, tempo); a later change at the same tick wins.
    segments = [(0, 0.0, DEFAULT_TEMPO)]
    for tick, tempo in changes:
        start_tick, start_seconds, current = segments[-1]
        if tick == start_tick:
            segments[-1] = (start_tick, start_seconds, tempo)
        else:
            seconds = start_seconds + (tick - start_tick) * current / 1e6 / division
            segments.append((tick, seconds, tempo))

    if len(segments) == 1:
        start_tick, start_seconds, tempo = segments[0]
        return lambda tick: start_seconds + (tick - start_tick) * tempo / 1e6 / division

    starts = [s[0] for s in segments]

    def to_seconds(tick):
        start_tick, start_seconds, tempo = segments[bisect_right(starts, tick) - 1]
        return start_seconds + (tick - start_tick) * tempo / 1e6 / division

    return to_seconds
