import json
import os
import re
import subprocess
import unittest

from closure.helper import handle
from closure.performer import GATED_NEEDS
from tests.midi_fixture import TempFiles, envelope, melody
from tests.reply_checks import channel_messages, check_ok_reply, controllers, diagnostic_kinds, notes
from tests.test_capabilities import MANIFEST

ENGINE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "zn4_helper.py")

# A phrase with a slide-friendly line, a long note, a rest and a chord, at 120 BPM and 480 PPQ.
PHRASE = [(0, 240, 60, 90), (240, 240, 62, 80), (480, 960, 64, 100), (1440, 240, 67, 70),
          (1680, 1440, 65, 110), (3600, 480, 60, 90), (3600, 480, 64, 90), (3600, 480, 67, 90)]
QUIET = {"velocity_variance": 0, "timing_jitter": 0}


class EngineCase(unittest.TestCase):
    def setUp(self):
        self.files = TempFiles()
        self.addCleanup(self.files.cleanup)
        self.midi = self.files.write("phrase.mid", melody(PHRASE))

    def perform(self, output="standard", **kwargs):
        return handle(envelope(self.midi, output, **kwargs))


class StandardAndMpe(EngineCase):
    def test_both_modes_give_well_formed_performances(self):
        for output in ("standard", "mpe"):
            for overrides in ({}, {"allow_grace_notes": True, "fall_off": 1.0, "effect_slides": True,
                                   "effect_slide_amount": 1.0, "legato": 1.0, "pitch_gestures": 1.0,
                                   "timing_jitter": 200, "velocity_variance": 64}):
                with self.subTest(output=output, overrides=overrides):
                    check_ok_reply(self, self.perform(output, overrides=overrides), len(PHRASE), output == "mpe")

    def test_standard_uses_one_channel_and_sets_its_bend_range(self):
        reply = self.perform()
        self.assertEqual({e["b"][0] & 0x0F for e in reply["events"]}, {0})
        rpn = [e["b"][1:] for e in controllers(reply, 101) + controllers(reply, 100) + controllers(reply, 6)]
        self.assertIn([6, 12], rpn)
        self.assertTrue(channel_messages(reply, 0xE), "no pitch gestures")
        self.assertTrue(controllers(reply, 11), "no CC11 expression")
        self.assertTrue(channel_messages(reply, 0xD), "no pressure contour")

    def test_standard_puts_a_source_on_several_channels_onto_one(self):
        # The line and the chord's root on channel 1, the rest of the chord on channel 2,
        # its 64 doubled on channel 3, and a second 60 on channel 4 while the first
        # still sounds, which one channel can only sound one after the other.
        spread = [(s, l, n, v, 1 if s >= 3600 and n != 60 else 0) for s, l, n, v in PHRASE]
        spread += [(s, l, n, v, 2) for s, l, n, v in PHRASE if s >= 3600 and n == 64]
        spread += [(3840, 480, 60, 80, 3)]
        self.midi = self.files.write("channels.mid", melody(spread))
        for instrument in ("synth_lead", "piano"):
            with self.subTest(instrument=instrument):
                reply = self.perform(instrument=instrument, overrides=QUIET)
                check_ok_reply(self, reply, len(spread), False)
                self.assertEqual({e["b"][0] & 0x0F for e in reply["events"]}, {0})
                played = [(round(s, 6), n) for s, _, _, n, _ in notes(reply)]
                self.assertEqual(played.count((3.75, 64)), 1, "doubled onsets make one note")
                self.assertIn((4.0, 60), played)

    def test_mpe_configures_the_zone_and_gives_each_sounding_note_a_channel(self):
        reply = self.perform("mpe", overrides={"mpe_bend_range": 24})
        head = [e["b"] for e in reply["events"][:3]]
        self.assertEqual(head, [[0xB0, 101, 0], [0xB0, 100, 6], [0xB0, 6, 15]])
        ranges = {e["b"][0] & 0x0F for e in controllers(reply, 6) if e["b"][2] == 24}
        self.assertEqual(ranges, set(range(1, 16)))
        chord_channels = {n[2] for n in notes(reply) if n[0] >= 3.7}
        self.assertEqual(len(chord_channels), 3)
        self.assertTrue(reply["host_modulation_permitted"])

    def test_more_than_fifteen_simultaneous_notes_share_no_channel(self):
        cluster = [(0, 960, 40 + i, 80) for i in range(20)]
        self.midi = self.files.write("cluster.mid", melody(cluster))
        reply = self.perform("mpe", overrides=QUIET)
        check_ok_reply(self, reply, 20, True)
        # The five placed first give way; each later note keeps its voice.
        self.assertEqual(sorted(n[3] for n in notes(reply)), list(range(45, 60)))
        self.assertEqual(diagnostic_kinds(reply), ["clamped"])
        self.assertEqual(re.findall(r"\d+", reply["diagnostics"][0]["text"]), ["5", "5"], "stolen, left out")

    def test_past_fifteen_voices_the_longest_sounding_note_yields(self):
        # A note enters every 0.125 s and lasts 2 s: from the sixteenth on, each
        # takes the voice of the note fifteen before it, which ends there.
        entries = [(i * 120, 1920, 40 + i % 40, 80) for i in range(40)]
        self.midi = self.files.write("entries.mid", melody(entries))
        reply = self.perform("mpe", overrides=QUIET)
        check_ok_reply(self, reply, 40, True)
        played = notes(reply)
        self.assertEqual(len(played), 40, "no note may be lost")
        for i, (start, end, channel, _, _) in enumerate(played[:25]):
            later = played[i + 15]
            self.assertEqual((end, channel), (later[0], later[2]), "note %d" % i)
        self.assertEqual(diagnostic_kinds(reply), ["clamped"])
        self.assertEqual(re.findall(r"\d+", reply["diagnostics"][0]["text"]), ["25"], "stolen, none left out")

    def test_one_seed_gives_one_performance(self):
        first = self.perform("mpe", seed=7)
        self.assertEqual(first, self.perform("mpe", seed=7))
        self.assertNotEqual(first["events"], self.perform("mpe", seed=8)["events"])
        self.assertEqual(first["events"], self.perform("mpe", seed=0, overrides={"seed": 7})["events"])

    def test_without_variance_and_jitter_the_notes_keep_the_source(self):
        reply = self.perform(overrides=dict(QUIET, legato=0))
        performed = [(round(s, 6), round(e, 6), n, v) for s, e, _, n, v in notes(reply)]
        source = sorted((s / 960, (s + l) / 960, n, v) for s, l, n, v in PHRASE)
        self.assertEqual(performed, source)

    def test_legato_overlaps_joined_notes(self):
        def overlaps(reply):
            line = [n for n in notes(reply) if n[0] < 3.5]  # the single line before the chord
            return sum(1 for a, b in zip(line, line[1:]) if a[1] > b[0])

        self.assertEqual(overlaps(self.perform(overrides=dict(QUIET, legato=0))), 0)
        self.assertGreater(overlaps(self.perform(overrides=dict(QUIET, legato=1))), 0)

    def test_switches_and_zero_amounts_remove_their_events(self):
        # switch: (what it sends, the settings under which it sends it)
        cases = {
            "use_cc11": (lambda r: controllers(r, 11), {}),
            "mpe_timbre": (lambda r: controllers(r, 74), {"mpe_timbre_amount": 0.5}),
        }
        for switch, (found, sending) in cases.items():
            with self.subTest(switch):
                self.assertTrue(found(self.perform("mpe", overrides=sending)))
                self.assertFalse(found(self.perform("mpe", overrides=dict(sending, **{switch: False}))))
        no_pitch = self.perform(overrides={"pitch_gestures": 0.0, "vibrato": 0.0, "fall_off": 1.0})
        self.assertEqual([e["k"] for e in channel_messages(no_pitch, 0xE)], ["setup"])

    def test_velocity_variance_is_in_velocity_steps(self):
        source = [n[3] for n in sorted(PHRASE)]
        for steps in (0, 5, 30):
            with self.subTest(steps=steps):
                performed = [n[4] for n in notes(self.perform(overrides={"velocity_variance": steps,
                                                                         "timing_jitter": 0, "legato": 0}))]
                spread = max(abs(p - s) for p, s in zip(performed, source))
                self.assertLessEqual(spread, steps)
                self.assertGreaterEqual(spread, steps // 2)

    def test_grace_notes_only_when_allowed(self):
        rests = [(i * 960, 480, 60 + i % 5, 90) for i in range(20)]
        self.midi = self.files.write("rests.mid", melody(rests))
        kinds = lambda reply: {e["k"] for e in reply["events"]}
        self.assertNotIn("grace_on", kinds(self.perform(overrides={"allow_grace_notes": False})))
        allowed = self.perform(overrides={"allow_grace_notes": True})
        self.assertIn("grace_on", kinds(allowed))
        check_ok_reply(self, allowed, 20, False)

    def test_times_count_from_the_first_note_on(self):
        late = [(s + 1920, l, n, v) for s, l, n, v in PHRASE]
        self.midi = self.files.write("late.mid", melody(late))
        reply = self.perform(overrides=QUIET)
        self.assertEqual(notes(reply)[0][0], 0.0)
        self.assertEqual(reply["capture"]["source_notes"][0][:2], [0.0, 0.25])


class ExpressionControls(EngineCase):
    def bends(self, reply, kind):
        return [(e["b"][1] | e["b"][2] << 7) - 8192 for e in channel_messages(reply, 0xE) if e["k"] == kind]

    def test_fall_off_distance_sign_chooses_fall_or_rise(self):
        for semitones, direction in ((-5.0, -1), (5.0, 1)):
            with self.subTest(semitones=semitones):
                overrides = dict(QUIET, vibrato=0, fall_off=1.0, fall_off_semitones=semitones)
                offsets = self.bends(self.perform(overrides=overrides), "fall_off")
                self.assertTrue(offsets)
                self.assertTrue(all(o * direction > 0 for o in offsets), offsets)

    def test_vibrato_rate_scales_the_swings(self):
        def swings(rate):
            reply = self.perform(overrides=dict(QUIET, vibrato=1.0, vibrato_rate=rate, pitch_gestures=0))
            offsets = [o for o in self.bends(reply, "vibrato") if o]
            return sum(1 for a, b in zip(offsets, offsets[1:]) if (a > 0) != (b > 0))

        slow, fast = swings(0.5), swings(2.0)
        self.assertGreater(slow, 0)
        self.assertGreater(fast, 3 * slow)

    def test_slides_choose_between_slide_and_bend_into_joined_notes(self):
        def entries(slides):
            reply = self.perform(overrides=dict(QUIET, pitch_gestures=1.0, slides=slides, vibrato=0))
            return {e["k"] for e in channel_messages(reply, 0xE)} & {"slide", "bend"}

        self.assertEqual(entries(1.0), {"slide", "bend"}, "notes after a rest still bend")
        self.assertEqual(entries(0.0), {"bend"})

    def test_custom_pressure_contour_follows_its_attack(self):
        def peak_time(overrides):
            pressure = [e for e in channel_messages(self.perform(overrides=overrides), 0xD) if e["t"] < 0.25]
            return max(pressure, key=lambda e: e["b"][1])["t"]

        modelled = peak_time({"pressure_attack": 2000})
        custom = peak_time({"pressure_envelope": "custom", "pressure_attack": 2000})
        self.assertLess(modelled, 0.15)
        self.assertGreater(custom, modelled)


class Diagnostics(EngineCase):
    def test_settings_that_cannot_apply_are_reported(self):
        cases = [
            ("standard", {"vibrato_min_ms": 4000}, "vibrato_gate_above_material"),
            ("standard", {"vibrato_onset": 3.0, "vibrato_min_ms": 100, "vibrato": 1.0}, "vibrato_timing_inaudible"),
            ("standard", {"mpe_timbre": True}, "timbre_needs_mpe"),
            ("standard", {"fret_slides": True}, "fret_slides_unavailable"),
            ("standard", {"effect_slides": True, "effect_slide_amount": 0}, "effect_slide_amount_zero"),
            ("standard", {"effect_slides": True, "pitch_gestures": 0}, "effect_slides_unavailable"),
            ("standard", {"fall_off": 0.5, "pitch_gestures": 0}, "fall_off_unavailable"),
            ("mpe", {"fall_off": 1.0, "fall_off_semitones": -12, "mpe_bend_range": 2},
             "fall_off_beyond_physical_limit"),
            ("standard", {"bend_depth": 7}, "clamped"),
            ("standard", {"vibrato": "maybe"}, "clamped"),
        ]
        # Notes too short for the latest vibrato onset, long enough for the gate.
        short = self.files.write("short.mid", melody([(i * 240, 240, 60 + i, 90) for i in range(8)]))
        phrase = self.midi
        for output, overrides, kind in cases:
            with self.subTest(kind=kind, overrides=overrides):
                self.midi = short if kind == "vibrato_timing_inaudible" else phrase
                reply = self.perform(output, overrides=overrides)
                self.assertEqual(reply["status"], "ok")
                self.assertIn(kind, diagnostic_kinds(reply))

    def test_a_control_that_only_shapes_what_another_makes_is_remarked_while_that_makes_nothing(self):
        # (instrument, output, overrides, the control left out, or None where it acts or the editors dim it)
        cases = [
            ("violin", "standard", {"vibrato": "none", "vibrato_onset": 0.5}, "vibrato_onset"),
            ("synth_lead", "mpe", {"vibrato": "none", "vibrato_min_ms": 100}, "vibrato_min_ms"),
            ("synth_lead", "standard", {"vibrato": "subtle", "vibrato_rate": 2.0}, None),
            ("synth_lead", "standard", {"pitch_gestures": 0, "bend_depth": 0.9}, "bend_depth"),
            ("trumpet", "mpe", {"pitch_gestures": 0, "slides": "slide"}, "slides"),
            ("guitar_lead", "mpe", {"pitch_gestures": 0, "effect_slide_semitones": 7}, "effect_slide_semitones"),
            ("synth_lead", "standard", {"fall_off_semitones": 4.0}, "fall_off_semitones"),
            ("synth_lead", "standard", {"fall_off": 1.0, "fall_off_semitones": 4.0}, None),
            ("flute", "standard", {"fall_off_semitones": 4.0}, None),
            ("saxophone", "mpe", {"mpe_timbre": False, "mpe_timbre_attack": 500}, "mpe_timbre_attack"),
            ("saxophone", "standard", {"mpe_timbre": False, "mpe_timbre_attack": 500}, None),
            ("guitar_lead", "standard", {"use_cc11": False, "expression": "high"}, "expression"),
            ("trumpet", "standard", {"use_cc11": False, "expression": "high"}, None),
        ]
        for instrument, output, overrides, left_out in cases:
            with self.subTest(instrument=instrument, output=output, overrides=overrides):
                reply = self.perform(output, instrument=instrument, overrides=dict(QUIET, **overrides))
                suppressed = {d.get("control") for d in reply["diagnostics"] if d["kind"] == "suppressed"}
                self.assertEqual(suppressed, {left_out} - {None})
                if left_out is not None:
                    without = {k: v for k, v in overrides.items() if k != left_out}
                    alone = self.perform(output, instrument=instrument, overrides=dict(QUIET, **without))
                    self.assertEqual(reply["events"], alone["events"], "the remark says it was left out")

    def test_the_gated_controls_need_what_the_editors_say_they_need(self):
        with open(MANIFEST, encoding="utf-8") as f:
            requires = {c["field"]: c["requires"] for c in json.load(f)["controls"]}
        for field, need in GATED_NEEDS.items():
            self.assertEqual(requires[field], [need], field)

    def test_defaults_on_a_plain_phrase_need_no_remark(self):
        self.assertEqual(self.perform()["diagnostics"], [])

    def test_pressure_needs_a_single_line_in_standard_mode(self):
        self.midi = self.files.write("chords.mid", melody([(0, 960, 60, 90), (0, 960, 64, 90)]))
        self.assertIn("pressure_lane_absent", diagnostic_kinds(self.perform()))


def piano_controls():
    """The fields of the controls the editors show Piano's user (those it has every capability for)."""
    with open(MANIFEST, encoding="utf-8") as f:
        shown = json.load(f)
    can = {c for c, on in shown["instruments"]["piano"]["capabilities"].items() if on}
    return {c["field"] for c in shown["controls"] if set(c["requires"]) <= can}


class Piano(EngineCase):
    def test_a_plain_keyboard_performance(self):
        pedals = [(0, 127), (1440, 0), (1500, 127)]
        self.midi = self.files.write("piano.mid", melody(PHRASE, pedals=pedals))
        reply = self.perform(instrument="piano", player="neutral", overrides={"vibrato": True})
        check_ok_reply(self, reply, len(PHRASE), False)

        statuses = {e["b"][0] for e in reply["events"]}
        self.assertLessEqual(statuses, {0x80, 0x90, 0xB0})
        self.assertEqual({e["b"][1] for e in channel_messages(reply, 0xB)}, {64})
        pedal_values = [e["b"][2] for e in controllers(reply, 64)]
        self.assertEqual(pedal_values, [127, 0, 127, 0], "the pedal is lifted after the last note")
        self.assertEqual(diagnostic_kinds(reply), ["suppressed"])

    def test_each_control_set_by_hand_changes_the_performance_or_is_remarked(self):
        # Every value a user can give a control that Piano shows, and one kept from another instrument.
        settings = [("expression", "low"), ("expression", "high"), ("legato", 0.0), ("legato", 0.3),
                    ("legato", 0.9), ("velocity_variance", 30), ("timing_jitter", 40),
                    ("allow_grace_notes", True), ("use_cc11", True), ("vibrato", "strong")]
        self.assertLessEqual(piano_controls(), {field for field, _ in settings})
        alone = self.perform(instrument="piano", player="neutral")["events"]
        for field, value in settings:
            with self.subTest(field=field, value=value):
                reply = self.perform(instrument="piano", player="neutral", overrides={field: value})
                changed = reply["events"] != alone
                remarked = any(d["kind"] == "suppressed" and d.get("control") == field for d in reply["diagnostics"])
                self.assertTrue(changed != remarked, "changed %s, remarked %s" % (changed, remarked))

    def test_pedals_on_several_channels_hold_while_any_is_down(self):
        pedals = [(0, 127, 0), (480, 100, 1), (960, 0, 0), (1920, 0, 1), (2400, 127, 1)]
        self.midi = self.files.write("pedals.mid", melody(PHRASE, pedals=pedals))
        for output in ("standard", "mpe"):
            with self.subTest(output=output):
                reply = self.perform(output, instrument="piano", player="neutral", overrides=QUIET)
                pedal = [(e["t"], e["b"][0] & 0x0F, e["b"][2]) for e in controllers(reply, 64)]
                self.assertEqual(pedal, [(0.0, 0, 127), (1.0, 0, 100), (2.0, 0, 0), (2.5, 0, 127), (4.25, 0, 0)])


class ThroughTheScript(EngineCase):
    def run_engine(self, data):
        return subprocess.run(["/usr/bin/python3", "-I", "-B", ENGINE], input=data, capture_output=True,
                              timeout=60)

    def test_the_envelope_the_processor_writes(self):
        text = ('{"midi_path":"%s","op":"perform","protocol_version":1,"request":{"bend_rate":100.0,'
                '"fuse_arrivals":false,"instrument":"synth_lead","mpe_bend_range":48,"output":"standard",'
                '"overrides":{"bend_depth":0.500000,"legato":1,"vibrato":true},"player":"fusion_lead","seed":0,'
                '"tempo":null,"track":0,"vibrato_target":null},"request_id":"d193-standard"}' % self.midi)
        run = self.run_engine(text.encode("utf-8"))
        self.assertEqual(run.stderr, b"")
        self.assertEqual(run.stdout.count(b"\n"), 1)
        check_ok_reply(self, json.loads(run.stdout), len(PHRASE), False)

    def test_a_path_with_a_raw_line_break_is_still_read(self):
        odd = self.files.write('odd "name"\nhere.mid', melody(PHRASE))
        text = envelope("@@").replace(b'"@@"', b'"' + odd.replace('"', '\\"').encode() + b'"')
        reply = json.loads(self.run_engine(text).stdout)
        self.assertEqual(reply["status"], "ok", reply.get("message"))

    def test_a_bad_envelope_still_answers_one_json_object(self):
        run = self.run_engine(b"not json")
        self.assertEqual(run.stderr, b"")
        self.assertEqual(json.loads(run.stdout)["code"], "BAD_REQUEST")


if __name__ == "__main__":
    unittest.main()
