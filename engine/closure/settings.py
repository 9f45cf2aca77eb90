"""The performance settings, read under the UI's field names and in its units."""

import math

from .diagnostics import Diagnostics
from .players import DEFAULT_PLAYERS, OTHER_INSTRUMENT, PLAYERS

NUMBER, CHOICE, TOGGLE, MODES, WHOLE = "number", "choice", "toggle", "modes", "whole"


class Control:
    __slots__ = ("field", "kind", "default", "lo", "hi", "options")

    def __init__(self, field, kind, default, lo=0.0, hi=1.0, options=()):
        self.field = field
        self.kind = kind
        self.default = default
        self.lo = lo
        self.hi = hi
        self.options = options   # the (id, value) pairs of a choice or of the modes


# Shares and amounts run 0..1, rates and onsets are ratios of the instrument's
# own, times are in milliseconds, distances in semitones, variance in velocity
# steps. The defaults are those of the default player on the default instrument;
# every other player's values are given by how they differ from these.
CONTROLS = (
    Control("pitch_gestures", NUMBER, 0.4),
    Control("bend_depth", MODES, None, 0.05, 1.0, (("Instrument", None), ("Shipped", "shipped"))),
    Control("slides", CHOICE, 0.5, options=(("bend", 0.0), ("even", 0.5), ("slide", 1.0))),
    Control("vibrato", CHOICE, 0.33,
            options=(("none", 0.0), ("subtle", 0.33), ("moderate", 0.66), ("strong", 1.0))),
    Control("vibrato_rate", NUMBER, 1.0, 0.5, 2.0),
    Control("expression", CHOICE, 0.6, options=(("low", 0.3), ("medium", 0.6), ("high", 0.9))),
    Control("legato", NUMBER, 0.8),
    Control("pressure_envelope", CHOICE, "modelled", options=(("modelled", "modelled"), ("custom", "custom"))),
    Control("pressure_attack", NUMBER, 120.0, 50.0, 4000.0),
    Control("pressure_decay", NUMBER, 240.0, 50.0, 4000.0),
    Control("mpe_timbre", TOGGLE, True),
    Control("mpe_timbre_amount", NUMBER, 0.0, -1.0, 1.0),
    Control("mpe_timbre_attack", NUMBER, 120.0, 50.0, 4000.0),
    Control("mpe_timbre_decay", NUMBER, 240.0, 50.0, 4000.0),
    Control("vibrato_onset", NUMBER, 1.0, 0.25, 3.0),
    Control("vibrato_min_ms", NUMBER, 500.0, 0.0, 4000.0),
    Control("fret_slides", TOGGLE, False),
    Control("effect_slides", TOGGLE, False),
    Control("effect_slide_amount", NUMBER, 0.0),
    Control("effect_slide_semitones", NUMBER, 2.0, 0.0, 12.0),
    Control("fall_off", NUMBER, 0.0),
    Control("fall_off_semitones", NUMBER, -2.0, -12.0, 12.0),
    Control("velocity_variance", NUMBER, 18.0, 0.0, 64.0),
    Control("timing_jitter", NUMBER, 12.0, 0.0, 200.0),
    Control("allow_grace_notes", TOGGLE, True),
    Control("use_cc11", TOGGLE, True),
    Control("mpe_bend_range", WHOLE, 48, 1, 96),
    Control("seed", WHOLE, 0, -(2 ** 63), 2 ** 63 - 1),
)
FIELDS = {c.field: c for c in CONTROLS}

_SWITCH_TEXTS = {"true": True, "on": True, "yes": True, "1": True,
                 "false": False, "off": False, "no": False, "0": False}


class Settings:
    """Resolved values, read as attributes named by field (settings.vibrato_rate).

    `explicit` holds the fields that the overrides set, so that remarks about
    settings that cannot apply are made only for what the user chose.
    """

    def __init__(self, values, explicit):
        self.__dict__.update(values)
        self.explicit = frozenset(explicit)


def _number(value):
    """The value as a finite number, or None; texts are read as the editors write numbers."""
    if isinstance(value, bool):
        return 1.0 if value else 0.0
    if isinstance(value, str):
        try:
            value = float(value)
        except ValueError:
            return None
    if isinstance(value, (int, float)) and math.isfinite(value):
        return value
    return None


def _in_range(control, value, fallback):
    number = _number(value)
    if number is None:
        return fallback, False
    clamped = min(max(number, control.lo), control.hi)
    if control.kind == WHOLE:
        whole = int(round(clamped))
        return whole, whole == number
    return float(clamped), clamped == number


def _coerce(control, value, fallback):
    """Returns (value, ok); ok is False when the value had to be changed, and
    `fallback` stands for a value that cannot be read at all."""
    if control.kind == TOGGLE:
        if isinstance(value, bool):
            return value, True
        if isinstance(value, (int, float)) and math.isfinite(value):
            return value != 0, True
        if isinstance(value, str) and value.strip().lower() in _SWITCH_TEXTS:
            return _SWITCH_TEXTS[value.strip().lower()], True
        return fallback, False

    if control.kind in (CHOICE, MODES):
        for option_id, option_value in control.options:
            if value == option_value and type(value) is type(option_value):
                return option_value, True
            if isinstance(value, str) and value.strip().lower() == option_id.lower():
                return option_value, True
        textual = any(isinstance(v, str) for _, v in control.options if v is not None)
        if control.kind == CHOICE and textual:
            return fallback, False
        if control.kind == CHOICE:
            numbers = [v for _, v in control.options]
            control = Control(control.field, NUMBER, control.default, min(numbers), max(numbers))
    return _in_range(control, value, fallback)


def resolve_settings(request, diagnostics: Diagnostics):
    """The player's values on the instrument, then the request's own seed and
    bend range, then the overrides."""
    values = {c.field: c.default for c in CONTROLS}
    values.update(_player_values(request.instrument, request.player, diagnostics))
    values["seed"] = request.seed
    values["mpe_bend_range"] = request.mpe_bend_range

    # Every value is read as an override is, so that a player's value and the
    # same value set as an override play alike.
    explicit = []
    for control in CONTROLS:
        fallback = values[control.field]
        raw = request.overrides.get(control.field, fallback)
        value, ok = _coerce(control, raw, fallback)
        values[control.field] = value
        if control.field in request.overrides:
            explicit.append(control.field)
        if not ok:
            diagnostics.add("clamped", "%s: %s is outside what the engine takes; %s is used"
                            % (control.field, _shown(raw), _shown(value)), control.field)
    return Settings(values, explicit)


def _player_values(instrument, player, diagnostics):
    """The player's values on the instrument where the instrument offers it;
    else those of the instrument's default player, with a remark."""
    offered = PLAYERS.get(instrument)
    if offered is not None and player in offered:
        return offered[player]
    known = instrument if offered is not None else OTHER_INSTRUMENT
    default = DEFAULT_PLAYERS[known]
    instead = default if known == instrument else "%s of %s" % (default, known)
    if any(player in players for players in PLAYERS.values()):
        diagnostics.add("custom_player_instrument", "%s has no player %s; %s plays instead"
                        % (_shown(instrument), _shown(player), instead))
    else:
        diagnostics.add("custom_player", "no player %s is known; %s plays instead" % (_shown(player), instead))
    return PLAYERS[known][default]


def _shown(value):
    if value is None:
        return "the instrument default"
    text = repr(value) if isinstance(value, str) else str(value)
    return text if len(text) <= 40 else text[:40] + "..."
