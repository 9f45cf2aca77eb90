"""Each request plays with the values of its player on its instrument, as the
UI manifest's effective table gives them, and the overrides on top."""

import itertools
import json
import unittest

from closure.diagnostics import Diagnostics
from closure.envelope import Request
from closure.helper import handle
from closure.players import DEFAULT_PLAYERS, PLAYERS
from closure.settings import CONTROLS, resolve_settings
from tests.midi_fixture import TempFiles, envelope, melody
from tests.reply_checks import check_ok_reply, diagnostic_kinds
from tests.test_capabilities import MANIFEST, phrases

OUTPUTS = ("standard", "mpe")


def manifest():
    with open(MANIFEST, encoding="utf-8") as f:
        return json.load(f)


def values_of(instrument, player):
    """What the engine takes for the pair: the settings' defaults and the player's own values."""
    values = {c.field: c.default for c in CONTROLS}
    values.update(PLAYERS[instrument][player])
    return values


class TheTable(unittest.TestCase):
    def test_the_engine_knows_each_player_as_the_manifest_gives_it(self):
        shown = manifest()
        effective = shown["effective"]
        self.assertEqual({"%s|%s" % (p, i) for i, players in PLAYERS.items() for p in players}, set(effective))
        for pair, row in effective.items():
            player, instrument = pair.split("|")
            with self.subTest(pair):
                values = values_of(instrument, player)
                self.assertEqual({field: values[field] for field in row}, row)
                self.assertLessEqual(set(PLAYERS[instrument][player]), set(row), "a value the editors do not show")
        for name, entry in shown["instruments"].items():
            with self.subTest(name):
                self.assertEqual(list(PLAYERS[name]), [p["value"] for p in entry["players"]])
                self.assertEqual(DEFAULT_PLAYERS[name], entry["defaultPlayer"])


def first_difference(a, b):
    """Where two event lists part, for a message shorter than their whole difference."""
    return next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))


class PhrasesCase(unittest.TestCase):
    """Performs the capability tests' single-line phrases, written to a temporary file of the test's own."""

    def setUp(self):
        self.files = TempFiles()
        self.addCleanup(self.files.cleanup)
        self.notes = phrases()
        self.midi = self.files.write("phrases.mid", melody(self.notes))

    def reply(self, output, instrument, overrides=None, **request):
        reply = handle(envelope(self.midi, output, instrument, overrides, **request))
        check_ok_reply(self, reply, len(self.notes), output == "mpe")
        return reply


class Styles(PhrasesCase):
    def events(self, output, instrument, player, overrides=None):
        return self.reply(output, instrument, overrides, player=player)["events"]

    def assertSameEvents(self, a, b):
        if a != b:
            i = first_difference(a, b)
            self.fail("%d and %d events, parting at event %d: %s against %s"
                      % (len(a), len(b), i, a[i] if i < len(a) else None, b[i] if i < len(b) else None))

    def test_each_style_plays_as_the_default_style_with_its_values_set(self):
        for instrument, players in PLAYERS.items():
            if instrument == "piano":
                continue
            for player, output in itertools.product(players, OUTPUTS):
                with self.subTest(instrument=instrument, player=player, output=output):
                    self.assertSameEvents(self.events(output, instrument, player),
                                          self.events(output, instrument, DEFAULT_PLAYERS[instrument],
                                                      values_of(instrument, player)))

    def test_styles_whose_values_differ_play_differently(self):
        for instrument, players in PLAYERS.items():
            if instrument == "piano":
                continue
            for output in OUTPUTS:
                played = {player: self.events(output, instrument, player) for player in players}
                for a, b in itertools.combinations(players, 2):
                    if values_of(instrument, a) == values_of(instrument, b):
                        continue
                    with self.subTest(instrument=instrument, output=output, players=(a, b)):
                        self.assertTrue(played[a] != played[b], "the two play alike")

    def test_piano_styles_play_with_their_own_values(self):
        for player in PLAYERS["piano"]:
            with self.subTest(player):
                diagnostics = Diagnostics()
                request = Request(midi_path="x.mid", instrument="piano", output="standard", player=player)
                settings = resolve_settings(request, diagnostics)
                for field, value in values_of("piano", player).items():
                    self.assertEqual(getattr(settings, field), value, field)
                self.assertEqual(diagnostics.entries, [])
        # A keyboard part takes their velocity variance and timing.
        light, heavy = (self.events("standard", "piano", p) for p in ("piano_light_natural", "piano_heavy_natural"))
        self.assertTrue(light != heavy, "light and heavy play alike")
        self.assertSameEvents(heavy, self.events("standard", "piano", "neutral", {"velocity_variance": 20}))

    def test_a_player_the_instrument_lacks_gives_way_to_its_default_player(self):
        # (instrument, player, the remark, the pair that plays instead)
        cases = [
            ("violin", "prog_lead", "custom_player_instrument", ("violin", "romantic")),
            ("violin", "nobody", "custom_player", ("violin", "romantic")),
            ("piano", "fusion_lead", "custom_player_instrument", ("piano", "neutral")),
            ("strings", "fusion_lead", "custom_player_instrument", ("synth_lead", "fusion_lead")),
            ("strings", "romantic", "custom_player_instrument", ("synth_lead", "fusion_lead")),
            ("strings", "", "custom_player", ("synth_lead", "fusion_lead")),
        ]
        for instrument, player, kind, instead in cases:
            for output in OUTPUTS:
                with self.subTest(instrument=instrument, player=player, output=output):
                    reply = handle(envelope(self.midi, output, instrument, player=player))
                    check_ok_reply(self, reply, len(self.notes), output == "mpe")
                    self.assertEqual(diagnostic_kinds(reply), [kind])
                    self.assertSameEvents(reply["events"], self.events(output, *instead))


if __name__ == "__main__":
    unittest.main()
