import math
import random
import unittest

from closure.events import quantise, quantise_all, round_micro, sample_times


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

    def test_quantising_a_list_matches_quantising_each(self):
        rng = random.Random(8)
        values = [0.0, -0.0, -1e-9, -3.0, 1e-300, 2.5e-6, 2.0 ** 40 / 1e6 + 0.5e-6, 1e13, math.inf]
        values += [rng.randrange(1, 10 ** 9) / 1e6 + rng.choice((0.5e-6, 0.0, rng.random() * 1e-6))
                   for _ in range(20000)]
        quantised = quantise_all(values)
        self.assertEqual([str(t) for t in quantised], [str(quantise(x)) for x in values])


class SampleTimes(unittest.TestCase):
    def one_by_one(self, start, step, stop, k=1):
        times = []
        while round(start + k * step, 6) < stop:
            times.append(round(start + k * step, 6))
            k += 1
        return times

    def test_matches_rounding_each_sample_whether_made_at_once_or_one_by_one(self):
        # Steps of the controllers and bend rates, spans short and long, a start whose samples land
        # on halves of a microsecond (one by one), stops on a sample and between, and none at all.
        cases = [(0.0, 0.02, 0.5), (12.3456785, 0.01, 13.9), (1.0000005, 0.05, 4.0000005), (3.5, 0.002, 3.9),
                 (0.25, 0.1, 0.35), (7.0, 0.01, 7.005), (2.0, 0.02, 2.0), (1e6, 0.02, 1e6 + 1.0),
                 (0.0, 0.05, 9000.0)]
        for start, step, stop in cases:
            with self.subTest(start=start, step=step, stop=stop):
                self.assertEqual(sample_times(start, step, stop), self.one_by_one(start, step, stop))
                # Extending a list already holding the first samples, and starting past a gap.
                first = sample_times(start, step, (start + stop) / 2)
                self.assertEqual(sample_times(start, step, stop, list(first)), self.one_by_one(start, step, stop))
                self.assertEqual(sample_times(start, step, stop, k=4), self.one_by_one(start, step, stop, 4))


if __name__ == "__main__":
    unittest.main()
