import math
import random
import unittest

from closure.events import round_micro


class RoundMicro(unittest.TestCase):
    def test_rounds_as_round_does_near_every_half_and_past_its_range(self):
        rng = random.Random(5)
        values = [math.inf, 1e-300, 5e-7, 1.5e-6, 2.5e-6, 1e12, 1e12 + 0.5e-6, 2.0 ** 40 / 1e6 + 0.5e-6]
        for _ in range(200000):
            micro = rng.randrange(1, 10 ** rng.randint(1, 11))
            # Exactly on a half of a microsecond, a hair to either side, or anywhere between.
            nudge = rng.choice((0.5e-6, 0.5e-6 * (1 + 1e-12), 0.5e-6 * (1 - 1e-12), 0.0, rng.random() * 1e-6))
            values.append(micro / 1e6 + nudge)
        mismatches = [x for x in values if round_micro(x) != round(x, 6)]
        self.assertEqual(mismatches, [])


if __name__ == "__main__":
    unittest.main()
