"""The performed event list and its play order."""

# At one instant: releases first, then controller set-up for what follows,
# then note-ons, then the expression that runs on inside a note.
RELEASE, SETUP, ONSET, FOLLOW = 0, 1, 2, 3

BEND_CENTRE = 8192


def quantise(seconds):
    """Event times are kept to the microsecond, never before the first note."""
    return round(max(seconds, 0.0), 6)


def bend_value(semitones, bend_range):
    value = BEND_CENTRE + int(round(semitones / bend_range * BEND_CENTRE))
    return min(max(value, 0), 16383)


class EventList:
    def __init__(self):
        self._items = []

    def add(self, seconds, order, kind, *data):
        self._items.append((quantise(seconds), order, len(self._items), list(data), kind))

    def note_on(self, seconds, channel, note, velocity, kind="note_on"):
        self.add(seconds, ONSET, kind, 0x90 | channel, note, velocity)

    def note_off(self, seconds, channel, note, kind="note_off"):
        self.add(seconds, RELEASE, kind, 0x80 | channel, note, 0)

    def controller(self, seconds, order, channel, number, value, kind):
        self.add(seconds, order, kind, 0xB0 | channel, number, value)

    def bend(self, seconds, order, channel, value, kind):
        self.add(seconds, order, kind, 0xE0 | channel, value & 0x7F, value >> 7)

    def pressure(self, seconds, order, channel, value, kind="pressure"):
        self.add(seconds, order, kind, 0xD0 | channel, value)

    def to_reply(self):
        """The events in play order as reply objects {"t", "b", "k"}."""
        ordered = sorted(self._items, key=lambda item: item[:3])
        return [{"t": t, "b": data, "k": kind} for t, _, _, data, kind in ordered]
