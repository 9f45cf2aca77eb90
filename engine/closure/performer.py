"""Turns source notes and settings into the performed events."""

from _operator import attrgetter   # operator's C half, without loading the module
# The random module's own imports cost start-up; its generator is this one, and for a
# whole-number seed it draws the very same numbers.
from _random import Random

from . import plan as planning
from .contours import emit_expression, emit_pressure, emit_timbre, phrases, timbre_audible
from .events import BEND_CENTRE, RELEASE, SETUP, EventList
from .gestures import choose_gesture, emit_bends
from .instruments import PITCH_CAPABILITIES, Playing, capabilities_of, playing

STANDARD_BEND_RANGE = 12
STANDARD_CHANNEL = 0
MPE_MANAGER = 0
PEDAL_DOWN = 64

KEYBOARD_INSTRUMENTS = ("piano",)

# Settings that a keyboard performance leaves out: remarked when they ask for something.
KEYBOARD_SUPPRESSED = ("pitch_gestures", "slides", "vibrato", "fret_slides", "effect_slides", "fall_off",
                       "pressure_envelope", "mpe_timbre", "use_cc11", "allow_grace_notes")
# Settings a keyboard performance never reads, remarked at any value: the piano's touch and
# articulation come from its style, through the exact pass.
KEYBOARD_UNREAD = ("expression", "legato")
# The controls of timbre: set by hand while the amount is 0, they get a remark that nothing is sent.
TIMBRE_CONTROLS = ("mpe_timbre", "mpe_timbre_amount", "mpe_timbre_attack", "mpe_timbre_decay")
# Controls that only shape what another one makes: set by hand while that one makes nothing, they are
# left out, and said so. Each row: the controls, why they do nothing, and whether that holds for
# (settings, context, mpe). A control whose capability the instrument lacks is dimmed by the editors,
# which say why, and gets no remark here.
GATED = (
    (("vibrato_rate", "vibrato_onset", "vibrato_min_ms"), "there is no vibrato",
     lambda s, ctx, mpe: ctx.vibrato_depth <= 0),
    (("bend_depth", "slides", "effect_slide_amount", "effect_slide_semitones", "fall_off_semitones"),
     "pitch gestures are at 0", lambda s, ctx, mpe: s.pitch_gestures <= 0),
    (("fall_off_semitones",), "fall off is at 0", lambda s, ctx, mpe: s.fall_off <= 0),
    (("mpe_timbre_amount", "mpe_timbre_attack", "mpe_timbre_decay"), "timbre is off",
     lambda s, ctx, mpe: mpe and not s.mpe_timbre),
    (("expression",), "use CC11 is off and the instrument plays no pressure",
     lambda s, ctx, mpe: not s.use_cc11 and "pressure" not in ctx.can),
)
# The capability each gated control needs, as the editors have it (the engine's tests hold it to them).
GATED_NEEDS = {"vibrato_rate": "vibrato", "vibrato_onset": "vibrato", "vibrato_min_ms": "vibrato", "bend_depth": "bend",
               "slides": "bend", "effect_slide_amount": "effect_slides", "effect_slide_semitones": "effect_slides",
               "fall_off_semitones": "fall_off", "mpe_timbre_amount": "timbre", "mpe_timbre_attack": "timbre",
               "mpe_timbre_decay": "timbre"}


class Context:
    __slots__ = ("bend_range", "can", "vibrato_depth", "play")

    def __init__(self, bend_range, can, vibrato_depth, play):
        self.bend_range = bend_range
        self.can = can                       # the instrument's capabilities
        self.vibrato_depth = vibrato_depth   # semitones; 0 when the note gets no vibrato
        self.play = play                     # Playing


class Performance:
    __slots__ = ("times", "bodies", "first_note_seconds", "timbre_modulable")

    def __init__(self, times, bodies, first_note_seconds, timbre_modulable):
        self.times = times      # the events in play order: their times
        self.bodies = bodies    # and their bytes and kinds as reply text
        self.first_note_seconds = first_note_seconds
        # The host's timbre modulation may move this performance's CC74, even where it sends none itself.
        self.timbre_modulable = timbre_modulable


def perform(source, request, settings, diagnostics):
    """The whole performance of `source` (a SourceMidi with at least one note)."""
    rng = Random(settings.seed)
    mpe = request.output == "mpe"
    keyboard = request.instrument in KEYBOARD_INSTRUMENTS
    can = capabilities_of(request.instrument)
    bend_range = settings.mpe_bend_range if mpe else STANDARD_BEND_RANGE

    first, notes = planning.rebase(source.notes)
    if request.fuse_arrivals:
        planning.fuse_arrivals(notes)
    planning.humanise(notes, settings.velocity_variance, settings.timing_jitter, rng)
    planning.mark_solo(notes)
    if not keyboard:
        planning.mark_phrases(notes)
        planning.apply_legato(notes, settings.legato)
        if settings.allow_grace_notes and "grace_notes" in can:
            planning.add_grace_notes(notes, rng)
    if mpe:
        _remark_voices(*planning.assign_mpe_channels(notes), diagnostics)
    else:
        # Standard output is one channel whatever the source used: its bend
        # range, expression and pedal reach only notes that share it.
        for n in notes:
            n.channel = STANDARD_CHANNEL
        planning.separate_same_keys(notes)
    planning.set_owner_spans(notes, mpe)

    events = EventList()
    if mpe or not keyboard:
        # A plain keyboard part carries no bend set-up, so the piano exact pass can take it.
        _setup(events, mpe, bend_range, not PITCH_CAPABILITIES.isdisjoint(can))
    events.notes(notes)

    timbre = mpe and settings.mpe_timbre and "timbre" in can
    if keyboard:
        _keyboard_pedal(events, source.pedals, first, notes, mpe)
        _remark_keyboard(settings, diagnostics)
    else:
        play = playing(settings, request.instrument)
        depth = (play.vibrato_depth if request.vibrato_target is None
                 else min(max(request.vibrato_target, 0.0), bend_range))
        if settings.vibrato <= 0 or "vibrato" not in can:
            depth = 0.0
        ctx = Context(bend_range, can, depth, play)
        _expressive(events, notes, settings, ctx, mpe, timbre, request.bend_rate, rng, diagnostics)
        _remark_settings(request, settings, ctx, mpe, timbre, diagnostics)

    return Performance(*events.in_play_order(), first, timbre)


def _setup(events, mpe, bend_range, bends):
    """Bend ranges by RPN, then everything centred, unless the instrument
    sends no pitch bend at all."""
    def rpn_range(channel, semitones):
        for number, value in ((101, 0), (100, 0), (6, semitones), (38, 0), (101, 127), (100, 127)):
            events.controller(0.0, SETUP, channel, number, value, "setup")

    if mpe:
        # MPE configuration message: a lower zone with fifteen member channels.
        for number, value in ((101, 0), (100, 6), (6, 15)):
            events.controller(0.0, SETUP, MPE_MANAGER, number, value, "mpe_config")
        for channel in planning.MPE_MEMBERS:
            rpn_range(channel, bend_range)
            if bends:
                events.bend(0.0, SETUP, channel, BEND_CENTRE, "setup")
    else:
        rpn_range(STANDARD_CHANNEL, bend_range)
        if bends:
            events.bend(0.0, SETUP, STANDARD_CHANNEL, BEND_CENTRE, "setup")


def _keyboard_pedal(events, pedals, first, notes, mpe):
    """The source's sustain pedal on the one channel that carries it, lifted
    after the last note if left down. Where the source pedals on several
    channels, the deepest of them counts: one channel lifting its pedal must
    not cut the notes another still holds."""
    channel = MPE_MANAGER if mpe else STANDARD_CHANNEL
    held = {}
    last = None
    for p in sorted(pedals, key=lambda p: p.time):
        held[p.channel] = p.value
        value = max(held.values())
        if value != last:
            events.controller(p.time - first, SETUP, channel, 64, value, "sustain")
        last = value
    if last is not None and last >= PEDAL_DOWN:
        events.controller(max(map(attrgetter("end"), notes)), SETUP, channel, 64, 0, "sustain")


def _expressive(events, notes, s, ctx, mpe, timbre, bend_rate, rng, diagnostics):
    step = 1.0 / min(max(bend_rate, 10.0), 500.0)
    cc11 = s.use_cc11 and s.expression > 0
    pressure = "pressure" in ctx.can
    sends_timbre = timbre and timbre_audible(s.mpe_timbre_amount)
    vibrato_notes = 0
    pressure_notes = 0

    if cc11 and not mpe:
        for start, end in phrases(notes, planning.PHRASE_GAP):
            emit_expression(events, STANDARD_CHANNEL, start, end, s.expression)

    for n in notes:
        draws = rng.random(), rng.random(), rng.random()
        if n.grace:
            continue
        owns_channel = mpe or n.solo
        if owns_channel:
            g = choose_gesture(n, s, ctx, draws)
            emit_bends(events, n, g, ctx.bend_range, step)
            vibrato_notes += g.vibrato_start is not None
            if pressure:
                pressure_notes += emit_pressure(events, n, s.expression, ctx.play.pressure_attack_ms,
                                                ctx.play.pressure_decay_ms)
        if mpe and cc11:
            emit_expression(events, n.channel, n.start, n.end, s.expression)
        if sends_timbre:
            emit_timbre(events, n, s.mpe_timbre_amount, s.mpe_timbre_attack, s.mpe_timbre_decay)

    # In standard mode only single-line notes carry gestures.
    eligible = [n for n in notes if not n.grace and (mpe or n.solo)]
    if ctx.vibrato_depth > 0 and vibrato_notes == 0 and eligible:
        longest = max(n.owner_end - n.start for n in eligible) * 1000.0
        if longest < s.vibrato_min_ms:
            diagnostics.add("vibrato_gate_above_material",
                            "no note reaches the vibrato minimum of %.0f ms (the longest is %.0f ms)"
                            % (s.vibrato_min_ms, longest), "vibrato_min_ms")
        else:
            diagnostics.add("vibrato_timing_inaudible",
                            "the vibrato onset of %.0f ms comes after every note long enough for vibrato ends"
                            % ctx.play.vibrato_onset_ms, "vibrato_onset")
    if pressure and pressure_notes == 0:
        diagnostics.add("pressure_lane_absent",
                        "no note could carry a pressure contour: in standard mode only single-line notes do",
                        "pressure_envelope")


def _remark_settings(request, s, ctx, mpe, timbre, diagnostics):
    chosen = s.explicit
    if s.pitch_gestures <= 0:
        if s.fall_off > 0 and "fall_off" in chosen:
            diagnostics.add("fall_off_unavailable", "fall-offs need pitch gestures above 0", "fall_off")
        if s.effect_slides and "effect_slides" in chosen:
            diagnostics.add("effect_slides_unavailable", "effect slides need pitch gestures above 0",
                            "effect_slides")
    if s.fret_slides and "fret_slides" in chosen and "fret_slides" not in ctx.can:
        diagnostics.add("fret_slides_unavailable",
                        "fret slides apply to fretted instruments only; plain slides are used", "fret_slides")
    if s.effect_slides and s.effect_slide_amount == 0:
        diagnostics.add("effect_slide_amount_zero", "effect slides are on with an amount of 0",
                        "effect_slide_amount")
    if s.fall_off > 0 and abs(s.fall_off_semitones) > ctx.bend_range:
        diagnostics.add("fall_off_beyond_physical_limit",
                        "a fall-off of %g semitones exceeds the bend range of %d and is held to it"
                        % (s.fall_off_semitones, ctx.bend_range), "fall_off_semitones")
    if not mpe and s.mpe_timbre and "mpe_timbre" in chosen:
        diagnostics.add("timbre_needs_mpe", "timbre modulation needs the MPE output mode", "mpe_timbre")
    if timbre and not timbre_audible(s.mpe_timbre_amount) and not chosen.isdisjoint(TIMBRE_CONTROLS):
        diagnostics.add("timbre_amount_zero", "timbre is on with an amount of 0: no CC74 is sent", "mpe_timbre_amount")
    for controls, reason, idle in GATED:
        for control in controls:
            need = GATED_NEEDS.get(control)
            if control in chosen and (need is None or need in ctx.can) and idle(s, ctx, mpe):
                diagnostics.add("suppressed", "%s has no effect while %s" % (control, reason), control)
    if request.vibrato_target is not None:
        diagnostics.add("vibrato_target_override",
                        "the request sets the vibrato depth to %g semitones" % request.vibrato_target)


def _remark_voices(stolen, left_out, diagnostics):
    if stolen == 0:
        return
    text = ("%d notes found all fifteen MPE voices sounding and took the voice of the note that had "
            "sounded longest, which ended there" % stolen)
    if left_out:
        text += "; %d of the notes that gave way had only just begun and were left out" % left_out
    diagnostics.add("clamped", text, severity="warning")


def _remark_keyboard(s, diagnostics):
    for control in KEYBOARD_SUPPRESSED + KEYBOARD_UNREAD:
        if control in s.explicit and (control in KEYBOARD_UNREAD or _active(getattr(s, control))):
            diagnostics.add("suppressed", "%s does not apply to a keyboard performance" % control, control)


def _active(value):
    """Whether a setting asks for something: on, above 0, or a custom contour."""
    return value == "custom" if isinstance(value, str) else bool(value)
