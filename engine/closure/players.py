"""The players each instrument offers and the values each plays with, as the
editors show them: a performance uses its player's values wherever the
request's overrides set none."""

# The piano's players share the keyboard's values and differ by touch and articulation (legato).
_KEYBOARD = {"pitch_gestures": 0.0, "slides": 0.0, "vibrato": 0.0, "mpe_timbre": False, "timing_jitter": 8}
_LIGHT = {"expression": 0.3, "velocity_variance": 10}
_MEDIUM = {"velocity_variance": 14}
_HEAVY = {"expression": 0.9, "velocity_variance": 20}


def _piano(touch, legato):
    return {**_KEYBOARD, **touch, "legato": legato}


# Each instrument's players, its default player first, each by the values in
# which it differs from the settings' defaults (those of the default player on
# the default instrument). The engine's tests hold this table to the UI
# manifest's effective values.
PLAYERS = {
    "synth_lead": {
        "fusion_lead": {},
        "prog_lead": {"pitch_gestures": 0.5, "vibrato": 0.66, "vibrato_rate": 1.25, "expression": 0.9},
        "glide_lead": {"slides": 1.0, "legato": 0.95, "vibrato_onset": 1.5, "timing_jitter": 6},
    },
    "guitar_lead": {
        "blues_lead": {"pitch_gestures": 0.6, "slides": 1.0, "vibrato": 0.66, "vibrato_rate": 0.75,
                       "mpe_timbre": False, "fret_slides": True, "effect_slides": True,
                       "effect_slide_amount": 0.3, "fall_off": 0.1, "fall_off_semitones": -3.0},
        "rock_lead": {"pitch_gestures": 0.5, "slides": 1.0, "vibrato": 1.0, "expression": 0.9,
                      "mpe_timbre": False, "fret_slides": True, "effect_slides": True, "effect_slide_amount": 0.2,
                      "effect_slide_semitones": 5.0, "fall_off": 0.2, "fall_off_semitones": -5.0},
        "fusion_lead": {"pitch_gestures": 0.5, "vibrato": 0.66, "legato": 0.9, "mpe_timbre": False,
                        "fret_slides": True, "effect_slides": True, "effect_slide_amount": 0.1, "fall_off": 0.1,
                        "fall_off_semitones": -3.0, "timing_jitter": 8},
    },
    "violin": {
        "romantic": {"pitch_gestures": 0.3, "vibrato": 0.66, "legato": 0.9, "pressure_attack": 180,
                     "pressure_decay": 400, "vibrato_min_ms": 300, "velocity_variance": 12, "timing_jitter": 10},
        "baroque": {"pitch_gestures": 0.3, "slides": 0.0, "legato": 0.6, "pressure_attack": 180,
                    "pressure_decay": 400, "vibrato_onset": 1.5, "vibrato_min_ms": 300, "velocity_variance": 12,
                    "timing_jitter": 10},
        "folk_fiddle": {"pitch_gestures": 0.3, "slides": 1.0, "vibrato": 0.0, "expression": 0.9, "legato": 0.5,
                        "pressure_attack": 180, "pressure_decay": 400, "vibrato_min_ms": 300,
                        "velocity_variance": 24, "timing_jitter": 10},
    },
    "saxophone": {
        "smooth_sax": {"pitch_gestures": 0.5, "pressure_attack": 90, "pressure_decay": 320, "fall_off": 0.15,
                       "fall_off_semitones": -3.0},
        "bebop": {"pitch_gestures": 0.3, "vibrato": 0.0, "expression": 0.9, "legato": 0.6, "pressure_attack": 90,
                  "pressure_decay": 320, "fall_off": 0.15, "fall_off_semitones": -3.0, "timing_jitter": 8},
        "fusion_lead": {"pitch_gestures": 0.5, "vibrato_rate": 1.25, "legato": 0.9, "pressure_attack": 90,
                        "pressure_decay": 320, "fall_off": 0.1, "fall_off_semitones": -3.0},
    },
    "trumpet": {
        "big_band": {"slides": 0.0, "pressure_attack": 60, "pressure_decay": 280, "mpe_timbre": False,
                     "fall_off": 0.2, "fall_off_semitones": -5.0},
        "cool_jazz": {"slides": 0.0, "vibrato": 0.0, "expression": 0.3, "legato": 0.9, "pressure_attack": 60,
                      "pressure_decay": 280, "mpe_timbre": False, "fall_off": 0.1},
        "mariachi": {"pitch_gestures": 0.5, "slides": 0.0, "vibrato": 1.0, "vibrato_rate": 1.25,
                     "expression": 0.9, "pressure_attack": 60, "pressure_decay": 280, "mpe_timbre": False,
                     "fall_off": 0.2, "fall_off_semitones": -5.0},
    },
    "flute": {
        "classical_flute": {"pitch_gestures": 0.2, "slides": 0.0, "vibrato": 0.66, "legato": 0.85,
                            "pressure_attack": 150, "pressure_decay": 360, "mpe_timbre": False,
                            "vibrato_min_ms": 350, "velocity_variance": 12},
        "celtic": {"pitch_gestures": 0.3, "slides": 0.0, "vibrato": 0.0, "legato": 0.7, "pressure_attack": 150,
                   "pressure_decay": 360, "mpe_timbre": False, "vibrato_min_ms": 350, "velocity_variance": 12,
                   "timing_jitter": 14},
        "jazz_flute": {"pressure_attack": 150, "pressure_decay": 360, "mpe_timbre": False, "vibrato_min_ms": 350,
                       "velocity_variance": 12},
    },
    "harmonica": {
        "blues_harp": {"pitch_gestures": 0.6, "slides": 0.0, "vibrato": 0.66, "vibrato_rate": 0.75,
                       "mpe_timbre": False},
        "folk_harp": {"pitch_gestures": 0.3, "slides": 0.0, "vibrato_rate": 0.75, "expression": 0.3,
                      "mpe_timbre": False},
    },
    "piano": {
        "neutral": _piano(_MEDIUM, 0.6),
        "piano_light_legato": _piano(_LIGHT, 0.9),
        "piano_light_natural": _piano(_LIGHT, 0.6),
        "piano_light_staccato": _piano(_LIGHT, 0.3),
        "piano_legato": _piano(_MEDIUM, 0.9),
        "piano_staccato": _piano(_MEDIUM, 0.3),
        "piano_heavy_legato": _piano(_HEAVY, 0.9),
        "piano_heavy_natural": _piano(_HEAVY, 0.6),
        "piano_heavy_staccato": _piano(_HEAVY, 0.3),
    },
}
DEFAULT_PLAYERS = {instrument: next(iter(players)) for instrument, players in PLAYERS.items()}
# An instrument the engine does not know plays as the synth lead does.
OTHER_INSTRUMENT = "synth_lead"
