"""The performance settings: defaults, the request's values and the overrides."""

import math
from dataclasses import dataclass

from .diagnostics import Diagnostics

SWITCH, NUMBER, WHOLE = "switch", "number", "whole"


@dataclass(frozen=True)
class Control:
    id: str
    kind: str
    default: object
    lo: float = 0.0
    hi: float = 1.0


# Times are in milliseconds, rates in Hz, pitch amounts in semitones,
# amounts and shares from 0 to 1.
CONTROLS = (
    Control("pitch_gestures", SWITCH, True),
    Control("bend_depth", NUMBER, 0.5),
    Control("slides", SWITCH, True),
    Control("vibrato", SWITCH, True),
    Control("vibrato_rate", NUMBER, 5.5, 1.0, 12.0),
    Control("expression", NUMBER, 0.6),
    Control("legato", NUMBER, 0.3),
    Control("pressure_contour", SWITCH, True),
    Control("pressure_attack", NUMBER, 80.0, 0.0, 2000.0),
    Control("pressure_decay", NUMBER, 400.0, 0.0, 5000.0),
    Control("mpe_timbre", SWITCH, True),
    Control("mpe_timbre_amount", NUMBER, 0.5),
    Control("mpe_timbre_attack", NUMBER, 60.0, 0.0, 2000.0),
    Control("mpe_timbre_decay", NUMBER, 500.0, 0.0, 5000.0),
    Control("vibrato_onset", NUMBER, 250.0, 0.0, 4000.0),
    Control("vibrato_min_ms", NUMBER, 400.0, 0.0, 10000.0),
    Control("fret_slides", SWITCH, False),
    Control("effect_slides", SWITCH, False),
    Control("effect_slide_amount", NUMBER, 0.5),
    Control("effect_slide_semitones", NUMBER, 5.0, 0.0, 24.0),
    Control("fall_off", SWITCH, False),
    Control("fall_off_semitones", NUMBER, 3.0, 0.0, 24.0),
    Control("velocity_variance", NUMBER, 0.15),
    Control("timing_jitter", NUMBER, 6.0, 0.0, 50.0),
    Control("allow_grace_notes", SWITCH, False),
    Control("use_cc11", SWITCH, True),
    Control("mpe_bend_range", WHOLE, 48, 1, 96),
    Control("seed", WHOLE, 0, -(2 ** 63), 2 ** 63 - 1),
)

_SWITCH_TEXTS = {"true": True, "on": True, "yes": True, "1": True,
                 "false": False, "off": False, "no": False, "0": False}


class Settings:
    """Resolved control values, read as attributes (settings.vibrato_rate).

    `explicit` holds the ids that the overrides set, so that remarks about
    settings that cannot apply are made only for what the user chose.
    """

    def __init__(self, values, explicit):
        self.__dict__.update(values)
        self.explicit = frozenset(explicit)


def _coerce(control, value):
    """Returns (value, ok); ok is False when the value had to be changed."""
    if control.kind == SWITCH:
        if isinstance(value, bool):
            return value, True
        if isinstance(value, (int, float)) and math.isfinite(value):
            return value != 0, True
        if isinstance(value, str) and value.strip().lower() in _SWITCH_TEXTS:
            return _SWITCH_TEXTS[value.strip().lower()], True
        return control.default, False

    number = value
    if isinstance(number, str):
        try:
            number = float(number)
        except ValueError:
            return control.default, False
    if isinstance(number, bool):
        number = 1.0 if number else 0.0
    if not isinstance(number, (int, float)) or not math.isfinite(number):
        return control.default, False
    clamped = min(max(number, control.lo), control.hi)
    if control.kind == WHOLE:
        clamped = int(round(clamped))
        return clamped, clamped == number
    return float(clamped), clamped == number


def resolve_settings(request, diagnostics: Diagnostics):
    """Defaults, then the request's own seed and bend range, then the overrides."""
    values = {c.id: c.default for c in CONTROLS}
    values["seed"] = request.seed
    values["mpe_bend_range"] = request.mpe_bend_range

    explicit = []
    for control in CONTROLS:
        base = control.id in ("seed", "mpe_bend_range")
        if control.id not in request.overrides and not base:
            continue
        raw = request.overrides.get(control.id, values[control.id])
        value, ok = _coerce(control, raw)
        values[control.id] = value
        if control.id in request.overrides:
            explicit.append(control.id)
        if not ok:
            diagnostics.add("clamped", "%s: %s is outside what the engine takes; %s is used"
                            % (control.id, _shown(raw), _shown(value)), control.id)
    return Settings(values, explicit)


def _shown(value):
    text = repr(value) if isinstance(value, str) else str(value)
    return text if len(text) <= 40 else text[:40] + "..."
