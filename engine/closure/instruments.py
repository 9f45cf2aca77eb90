"""How each instrument plays by nature, and what the user's relative settings
become on it: vibrato speed and onset, bend depth, the modelled pressure swell;
and what it can play at all, its capabilities."""

# The "Shipped" bend depth: the fixed depth every instrument used before the
# depth followed the instrument.
SHIPPED_BEND_DEPTH = 0.5
FULL_VIBRATO_DEPTH = 0.45   # semitones at the strongest vibrato
BEND_SEMITONES = 2.0        # entry bend from below at depth 1


class Instrument:
    __slots__ = ("vibrato_hz", "vibrato_onset_ms", "bend_depth", "pressure_attack_ms", "pressure_decay_ms")

    def __init__(self, vibrato_hz, vibrato_onset_ms, bend_depth, pressure_attack_ms, pressure_decay_ms):
        self.vibrato_hz = vibrato_hz
        self.vibrato_onset_ms = vibrato_onset_ms
        self.bend_depth = bend_depth
        self.pressure_attack_ms = pressure_attack_ms
        self.pressure_decay_ms = pressure_decay_ms


INSTRUMENTS = {
    "synth_lead": Instrument(5.5, 250.0, 0.5, 120.0, 240.0),
    "guitar_lead": Instrument(5.0, 200.0, 0.6, 120.0, 240.0),
    "violin": Instrument(6.0, 180.0, 0.25, 180.0, 400.0),
    "saxophone": Instrument(5.2, 300.0, 0.4, 90.0, 320.0),
    "trumpet": Instrument(5.8, 300.0, 0.35, 60.0, 280.0),
    "flute": Instrument(5.0, 250.0, 0.2, 150.0, 360.0),
    "harmonica": Instrument(6.2, 220.0, 0.5, 120.0, 240.0),
}
OTHER_INSTRUMENT = INSTRUMENTS["synth_lead"]

# What each instrument can play, under the names and with the flags the editors
# show: a gesture or contour the instrument lacks is never performed, whatever
# the settings ask. The engine's tests hold this table to the UI manifest.
CAPABILITIES = {
    "synth_lead": frozenset(("bend", "vibrato", "fall_off", "pressure", "timbre", "grace_notes")),
    "guitar_lead": frozenset(("bend", "vibrato", "fret_slides", "effect_slides", "fall_off", "grace_notes")),
    "violin": frozenset(("bend", "vibrato", "pressure", "timbre", "grace_notes")),
    "saxophone": frozenset(("bend", "vibrato", "fall_off", "pressure", "timbre", "grace_notes")),
    "trumpet": frozenset(("bend", "vibrato", "fall_off", "pressure", "grace_notes")),
    "flute": frozenset(("bend", "vibrato", "pressure", "grace_notes")),
    "harmonica": frozenset(("bend", "vibrato", "pressure", "grace_notes")),
    "piano": frozenset(("grace_notes",)),
}
CAPABILITY_NAMES = ("bend", "vibrato", "fret_slides", "effect_slides", "fall_off", "pressure", "timbre",
                    "grace_notes")
# The capabilities that move the pitch: an instrument with none of them sends no pitch bend at all.
PITCH_CAPABILITIES = frozenset(("bend", "vibrato", "fret_slides", "effect_slides", "fall_off"))


class Playing:
    """The settings turned into physical amounts for one instrument."""
    __slots__ = ("bend_semitones", "vibrato_depth", "vibrato_hz", "vibrato_onset_ms", "pressure_attack_ms",
                 "pressure_decay_ms")

    def __init__(self, bend_semitones, vibrato_depth, vibrato_hz, vibrato_onset_ms, pressure_attack_ms,
                 pressure_decay_ms):
        self.bend_semitones = bend_semitones
        self.vibrato_depth = vibrato_depth
        self.vibrato_hz = vibrato_hz
        self.vibrato_onset_ms = vibrato_onset_ms
        self.pressure_attack_ms = pressure_attack_ms
        self.pressure_decay_ms = pressure_decay_ms


def instrument_of(name):
    return INSTRUMENTS.get(name, OTHER_INSTRUMENT)


def capabilities_of(name):
    """An instrument the engine does not know plays as the synth lead does."""
    return CAPABILITIES.get(name, CAPABILITIES["synth_lead"])


def bend_depth_of(value, instrument):
    """Bend depth 0..1: no value means the instrument's own, "shipped" the old fixed one."""
    if value is None:
        return instrument.bend_depth
    if value == "shipped":
        return SHIPPED_BEND_DEPTH
    return value


def playing(settings, name):
    inst = instrument_of(name)
    custom = settings.pressure_envelope == "custom"
    return Playing(
        bend_semitones=BEND_SEMITONES * bend_depth_of(settings.bend_depth, inst),
        vibrato_depth=FULL_VIBRATO_DEPTH * settings.vibrato,
        vibrato_hz=inst.vibrato_hz * settings.vibrato_rate,
        vibrato_onset_ms=inst.vibrato_onset_ms * settings.vibrato_onset,
        pressure_attack_ms=settings.pressure_attack if custom else inst.pressure_attack_ms,
        pressure_decay_ms=settings.pressure_decay if custom else inst.pressure_decay_ms,
    )
