import json
import os
import unittest

from closure.diagnostics import Diagnostics
from closure.envelope import Request
from closure.instruments import playing
from closure.players import DEFAULT_PLAYERS
from closure.settings import CHOICE, FIELDS, MODES, NUMBER, TOGGLE, resolve_settings

MANIFEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "processor", "ui_manifest.json")
DEFAULT_SELECTION = "fusion_lead|synth_lead"


def resolve(overrides, instrument="synth_lead", player=None):
    """(settings, played amounts, diagnostic kinds) for one set of overrides,
    by default on the instrument's default player."""
    diagnostics = Diagnostics()
    request = Request(midi_path="x.mid", instrument=instrument, output="mpe",
                      player=player or DEFAULT_PLAYERS[instrument], overrides=overrides)
    settings = resolve_settings(request, diagnostics)
    return settings, playing(settings, instrument), [d["kind"] for d in diagnostics.entries]


class Mappings(unittest.TestCase):
    def test_values_in_the_ui_units_become_the_played_amounts(self):
        # (instrument, overrides, attribute of the settings or of the played amounts, expected)
        cases = [
            ("synth_lead", {}, "vibrato_hz", 5.5),
            ("violin", {"vibrato_rate": 2.0}, "vibrato_hz", 12.0),
            ("violin", {"vibrato_rate": 0.5}, "vibrato_hz", 3.0),
            ("saxophone", {"vibrato_onset": 0.5}, "vibrato_onset_ms", 150.0),
            ("saxophone", {"vibrato_onset": 3.0}, "vibrato_onset_ms", 900.0),
            ("violin", {}, "bend_semitones", 0.5),
            ("violin", {"bend_depth": None}, "bend_semitones", 0.5),
            ("violin", {"bend_depth": "shipped"}, "bend_semitones", 1.0),
            ("violin", {"bend_depth": 0.75}, "bend_semitones", 1.5),
            ("synth_lead", {"vibrato": "strong"}, "vibrato_depth", 0.45),
            ("synth_lead", {"vibrato": 0.0}, "vibrato_depth", 0.0),
            ("trumpet", {"pressure_attack": 1000}, "pressure_attack_ms", 60.0),
            ("trumpet", {"pressure_envelope": "custom", "pressure_attack": 1000}, "pressure_attack_ms", 1000.0),
            # Big band's own decay.
            ("trumpet", {"pressure_envelope": "custom"}, "pressure_decay_ms", 280.0),
            ("synth_lead", {"expression": "high"}, "expression", 0.9),
            ("synth_lead", {"slides": "0.5"}, "slides", 0.5),
            ("synth_lead", {"velocity_variance": 64}, "velocity_variance", 64.0),
            ("synth_lead", {"timing_jitter": 200}, "timing_jitter", 200.0),
            ("synth_lead", {"fall_off_semitones": -12.0}, "fall_off_semitones", -12.0),
            ("synth_lead", {"mpe_timbre_amount": -1.0}, "mpe_timbre_amount", -1.0),
            ("synth_lead", {"mpe_timbre": False}, "mpe_timbre", False),
        ]
        for instrument, overrides, name, expected in cases:
            with self.subTest(instrument=instrument, overrides=overrides):
                settings, played, kinds = resolve(overrides, instrument)
                value = getattr(played, name) if hasattr(played, name) else getattr(settings, name)
                self.assertAlmostEqual(value, expected)
                self.assertEqual(kinds, [])

    def test_values_outside_the_ui_ranges_are_clamped_and_remarked(self):
        cases = [
            ({"vibrato_rate": 3}, "vibrato_rate", 2.0),
            ({"vibrato_onset": 0.1}, "vibrato_onset", 0.25),
            ({"timing_jitter": 250}, "timing_jitter", 200.0),
            ({"velocity_variance": -3}, "velocity_variance", 0.0),
            ({"pressure_attack": 10}, "pressure_attack", 50.0),
            ({"mpe_timbre_decay": 5000}, "mpe_timbre_decay", 4000.0),
            ({"mpe_timbre_amount": -2}, "mpe_timbre_amount", -1.0),
            ({"fall_off_semitones": 20}, "fall_off_semitones", 12.0),
            ({"effect_slide_semitones": 24}, "effect_slide_semitones", 12.0),
            ({"bend_depth": 0}, "bend_depth", 0.05),
            ({"bend_depth": "deep"}, "bend_depth", None),
            ({"slides": 2}, "slides", 1.0),
            ({"expression": 0.1}, "expression", 0.3),
            ({"vibrato": "maybe"}, "vibrato", 0.33),
            ({"pressure_envelope": "wobbly"}, "pressure_envelope", "modelled"),
            ({"pressure_envelope": 1}, "pressure_envelope", "modelled"),
            ({"use_cc11": "sometimes"}, "use_cc11", True),
            ({"legato": float("nan")}, "legato", 0.8),
        ]
        for overrides, field, expected in cases:
            with self.subTest(overrides=overrides):
                settings, _, kinds = resolve(overrides)
                self.assertEqual(getattr(settings, field), expected)
                self.assertEqual(kinds, ["clamped"])


class AgainstTheManifest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(MANIFEST, encoding="utf-8") as f:
            cls.manifest = json.load(f)

    def test_every_control_field_is_read_in_its_kind(self):
        kinds = {"toggle": TOGGLE, "choice": CHOICE, "ratio_modes": MODES}
        for control in self.manifest["controls"]:
            with self.subTest(control["id"]):
                self.assertIn(control["field"], FIELDS)
                self.assertEqual(FIELDS[control["field"]].kind, kinds.get(control["kind"], NUMBER))

    def test_every_range_end_option_and_mode_is_taken_as_given(self):
        for control in self.manifest["controls"]:
            field = control["field"]
            values = [e["value"] for e in control.get("domain", []) + control.get("modes", [])
                      if "value" in e]
            values += [None for e in control.get("modes", []) if "value" not in e]
            values += [control[end] for end in ("lo", "hi") if end in control]
            values += [False, True] if control["kind"] == "toggle" else []
            for value in values:
                with self.subTest(field=field, value=value):
                    settings, _, kinds = resolve({field: value})
                    self.assertEqual(kinds, [])
                    self.assertEqual(getattr(settings, field), value)
                    self.assertIn(field, settings.explicit)

    def test_just_beyond_each_range_is_clamped(self):
        for control in self.manifest["controls"]:
            if "lo" not in control:
                continue
            for outside in (control["lo"] - 0.01, control["hi"] + 0.01):
                with self.subTest(field=control["field"], value=outside):
                    self.assertEqual(resolve({control["field"]: outside})[2], ["clamped"])

    def test_every_style_default_is_accepted(self):
        for pair, row in self.manifest["effective"].items():
            with self.subTest(pair):
                player, instrument = pair.split("|")
                self.assertEqual(resolve(dict(row), instrument, player)[2], [])

    def test_absent_values_are_those_of_the_default_selection(self):
        settings, _, _ = resolve({})
        for field, value in self.manifest["effective"][DEFAULT_SELECTION].items():
            with self.subTest(field):
                self.assertEqual(getattr(settings, field), value)
        self.assertIsNone(settings.bend_depth, "no bend depth means the instrument's own")


if __name__ == "__main__":
    unittest.main()
