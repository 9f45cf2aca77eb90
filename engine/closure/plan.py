"""Note planning: timing, velocity, phrasing, legato, grace notes, channels."""

from _operator import attrgetter   # operator's C half, without loading the module

SOLO_TOLERANCE = 0.03    # overlap a monophonic line may have and stay monophonic
CONNECT_GAP = 0.12       # notes closer than this belong to one gesture
PHRASE_GAP = 0.25        # a rest at least this long ends a phrase
FUSE_WINDOW = 0.03
GRACE_SECONDS = 0.045
GRACE_SHARE = 0.2
LEGATO_OVERLAP = 0.05    # at legato 1
MIN_NOTE = 0.02
MPE_MEMBERS = range(1, 16)

# The plan's order; a C key costs a sort far less than a lambda.
START_AND_NOTE = attrgetter("start", "note")


class PlannedNote:
    __slots__ = ("start", "end", "note", "velocity", "channel", "grace", "solo", "previous_pitch", "after_rest",
                 "phrase_end", "owner_end")

    def __init__(self, start, end, note, velocity, channel=0, grace=False, solo=False, previous_pitch=None,
                 after_rest=True, phrase_end=False, owner_end=0.0):
        self.start = start
        self.end = end
        self.note = note
        self.velocity = velocity
        self.channel = channel
        self.grace = grace
        self.solo = solo
        self.previous_pitch = previous_pitch   # the pitch this note is joined from
        self.after_rest = after_rest
        self.phrase_end = phrase_end
        self.owner_end = owner_end   # end of the span whose channel controllers this note owns


def rebase(notes):
    """Times from the first note-on, as the reply counts them."""
    first = min(map(attrgetter("start"), notes))
    return first, [PlannedNote(n.start - first, n.end - first, n.note, n.velocity, n.channel) for n in notes]


def fuse_arrivals(plan):
    """Near-simultaneous onsets become one chord onset."""
    group_start = None
    for n in plan:
        if group_start is not None and n.start - group_start <= FUSE_WINDOW:
            length = n.end - n.start
            n.start = group_start
            n.end = n.start + length
        else:
            group_start = n.start


def humanise(plan, velocity_variance, jitter_ms, rng):
    """Spreads velocities by up to `velocity_variance` steps either way and
    times by up to `jitter_ms`; three draws per note whatever the amounts."""
    jitter = jitter_ms / 1000.0
    draw = rng.random
    for n in plan:
        # rng.uniform(-1, 1) three times, as it computes it.
        dv, ds, de = -1 + 2 * draw(), -1 + 2 * draw(), -1 + 2 * draw()
        # min and max written out, as they decide ties and NaN: a call each costs more than the note's work.
        velocity = round(n.velocity + dv * velocity_variance)
        n.velocity = 1 if velocity < 1 else (127 if velocity > 127 else velocity)
        start = n.start + ds * jitter
        n.start = start = start if start > 0.0 else 0.0
        end = n.end + de * jitter * 0.5
        n.end = start + MIN_NOTE if start + MIN_NOTE > end else end
    plan.sort(key=START_AND_NOTE)


def mark_solo(plan):
    """A note is solo when no other note sounds with it (beyond a small tolerance).

    The plan is in start order. Notes a and b, b the later, overlap by
    min(a.end, b.end) - b.start: beyond the tolerance exactly when both ends
    pass b.start + tolerance. So a note longer than the tolerance is not solo
    when the latest end before it passes its start by more than that, and any
    note is not solo when its end passes by more than that the nearest later
    start of a note longer than the tolerance. One sweep each way finds both,
    instead of comparing every pair.
    """
    latest_end = float("-inf")
    for n in plan:
        n.solo = not (n.end - n.start > SOLO_TOLERANCE and latest_end - n.start > SOLO_TOLERANCE)
        latest_end = max(latest_end, n.end)
    next_start = None
    for n in reversed(plan):
        if next_start is not None and n.end - next_start > SOLO_TOLERANCE:
            n.solo = False
        if n.end - n.start > SOLO_TOLERANCE:
            next_start = n.start


def mark_phrases(plan):
    for i, n in enumerate(plan):
        following = plan[i + 1] if i + 1 < len(plan) else None
        n.phrase_end = following is None or following.start - n.end >= PHRASE_GAP
        if following is not None:
            joined = n.solo and following.solo and following.start - n.end <= CONNECT_GAP
            following.after_rest = not joined
            following.previous_pitch = n.note if joined else None


def apply_legato(plan, legato):
    if legato <= 0:
        return
    for a, b in zip(plan, plan[1:]):
        if b.previous_pitch is not None and a.note != b.note:
            a.end = max(a.end, b.start + LEGATO_OVERLAP * legato)


def add_grace_notes(plan, rng):
    """Short approach notes a half step below some notes that follow a rest."""
    graces = []
    previous_end = 0.0
    for n in plan:
        chance = rng.random()
        start = n.start - GRACE_SECONDS
        if (n.solo and n.after_rest and chance < GRACE_SHARE and n.note > 0
                and start >= previous_end and start >= 0.0):
            graces.append(PlannedNote(start, n.start, n.note - 1, max(1, int(round(n.velocity * 0.7))),
                                      grace=True, after_rest=True))
        previous_end = max(previous_end, n.end)
    plan.extend(graces)
    plan.sort(key=START_AND_NOTE)


def separate_same_keys(plan):
    """On one channel a key sounds once: a repeat ends the note before it."""
    kept = []
    last = {}
    for n in plan:
        key = (n.channel, n.note)
        previous = last.get(key)
        if previous is not None and previous.end > n.start:
            if n.start - previous.start < MIN_NOTE:
                # Doubled onsets: one louder note that lasts as long as both.
                previous.velocity = max(previous.velocity, n.velocity)
                previous.end = max(previous.end, n.end)
                continue
            previous.end = n.start
        last[key] = n
        kept.append(n)
    plan[:] = kept


def assign_mpe_channels(plan):
    """One member channel per sounding note, the longest-idle channel first.

    With all fifteen sounding, the new note takes the channel of the note that
    has sounded longest, the first placed among equal starts, so that a chord
    of more than fifteen does not keep evicting the note placed just before.
    The yielding note ends there, or is left out when it would not have
    sounded for MIN_NOTE. Returns how many notes yielded and how many of
    them were left out.
    """
    sounding = {}    # channel: (index in the plan, note)
    left_out = set()
    stolen = 0
    for i, n in enumerate(plan):
        free = [c for c in MPE_MEMBERS if c not in sounding or sounding[c][1].end <= n.start]
        if free:
            channel = min(free, key=lambda c: (sounding[c][1].end if c in sounding else -1.0, c))
        else:
            channel = min(sounding, key=lambda c: (sounding[c][1].start, sounding[c][0]))
            index, oldest = sounding[channel]
            stolen += 1
            if n.start - oldest.start < MIN_NOTE:
                left_out.add(index)
            else:
                oldest.end = n.start
        n.channel = channel
        sounding[channel] = (i, n)
    if left_out:
        plan[:] = [n for i, n in enumerate(plan) if i not in left_out]
    return stolen, len(left_out)


def set_owner_spans(plan, mpe):
    """In standard mode a note owns the shared channel controllers until the
    next note starts; in MPE mode until its own end."""
    for i, n in enumerate(plan):
        n.owner_end = n.end
        if not mpe and i + 1 < len(plan):
            n.owner_end = min(n.end, max(plan[i + 1].start, n.start))
