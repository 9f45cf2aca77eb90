"""Timbre (CC74) in MPE: the amount moves it from the centre, at 0 nothing is
sent, and the host may still modulate timbre wherever Timbre is on."""

import unittest

from closure.instruments import CAPABILITIES
from closure.players import PLAYERS
from tests.reply_checks import controllers, diagnostic_kinds
from tests.test_players import PhrasesCase, values_of


class Timbre(PhrasesCase):
    def perform(self, output="mpe", instrument="synth_lead", overrides=None, **request):
        return self.reply(output, instrument, overrides, **request)

    def test_the_amount_moves_cc74_from_the_centre_and_0_sends_none(self):
        # amount: where every CC74 lies against the centre (None: no CC74 at all)
        cases = [(0.0, None), (0.004, None), (-0.004, None), (0.5, "above"), (1.0, "above"),
                 (-0.5, "below"), (-1.0, "below")]
        for amount, side in cases:
            with self.subTest(amount=amount):
                values = [e["b"][2] for e in controllers(self.perform(overrides={"mpe_timbre_amount": amount}), 74)]
                if side is None:
                    self.assertEqual(values, [])
                    continue
                self.assertTrue(values)
                if side == "above":
                    self.assertGreater(min(values), 64)
                    self.assertLessEqual(max(values), 127)
                else:
                    self.assertLess(max(values), 64)

    def test_every_style_with_timbre_on_at_amount_0_sends_none(self):
        styles = [(instrument, player) for instrument, players in PLAYERS.items() for player in players
                  if "timbre" in CAPABILITIES[instrument] and values_of(instrument, player)["mpe_timbre"]
                  and values_of(instrument, player)["mpe_timbre_amount"] == 0.0]
        self.assertEqual(len(styles), 9, "the three styles each of Synth Lead, Violin and Saxophone")
        for instrument, player in styles:
            with self.subTest(instrument=instrument, player=player):
                reply = self.perform(instrument=instrument, player=player)
                self.assertEqual(controllers(reply, 74), [])
                self.assertTrue(reply["host_modulation_permitted"], "the host's timbre modulation still acts")
                self.assertNotIn("timbre_amount_zero", diagnostic_kinds(reply), "the user chose nothing")

    def test_timbre_set_by_hand_at_amount_0_is_remarked_and_the_host_may_modulate_where_timbre_is_on(self):
        # (output, instrument, overrides, remarked, host modulation permitted)
        cases = [
            ("mpe", "synth_lead", {}, False, True),
            ("mpe", "synth_lead", {"mpe_timbre": True}, True, True),
            ("mpe", "violin", {"mpe_timbre_amount": 0.0}, True, True),
            ("mpe", "saxophone", {"mpe_timbre_attack": 400}, True, True),
            ("mpe", "synth_lead", {"mpe_timbre_decay": 900, "mpe_timbre_amount": 0.001}, True, True),
            ("mpe", "synth_lead", {"mpe_timbre": True, "mpe_timbre_amount": 0.5}, False, True),
            ("mpe", "synth_lead", {"mpe_timbre": False, "mpe_timbre_amount": 0.0}, False, False),
            ("mpe", "guitar_lead", {"mpe_timbre": True}, False, False),
            ("standard", "synth_lead", {"mpe_timbre": True}, False, False),
        ]
        for output, instrument, overrides, remarked, permitted in cases:
            with self.subTest(output=output, instrument=instrument, overrides=overrides):
                reply = self.perform(output, instrument, overrides)
                self.assertEqual("timbre_amount_zero" in diagnostic_kinds(reply), remarked)
                self.assertEqual(reply["host_modulation_permitted"], permitted)


if __name__ == "__main__":
    unittest.main()
