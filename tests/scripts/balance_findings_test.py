"""The balance report's findings: a design easier or paying less than the one before it beyond the
noise of the runs, a curve that falls too little, a money-shot distance nobody scores."""
import importlib.machinery
import importlib.util
import sys
import unittest

loader = importlib.machinery.SourceFileLoader("balance_report", sys.argv.pop(1))
spec = importlib.util.spec_from_loader("balance_report", loader)
report = importlib.util.module_from_spec(spec)
loader.exec_module(report)


def runs(design, ratios, credited=1000, spots=()):
    return [(design, 0.5, 0, [{"ratio": r, "credited": credited if isinstance(credited, int) else credited[i],
                               "bonusAttempts": 0, "score": 10, "simSeconds": 60.0,
                               "spots": list(spots)} for i, r in enumerate(ratios)], [])]


def findings(results, designs):
    table = report.summarise(results, designs, [0.5])
    return report.findings(table, designs, [0.5])


SCORED = [{"distance": 17, "money": 1700, "result": "score"}]


class FindingsTest(unittest.TestCase):
    def test_a_rise_is_a_finding_only_beyond_the_noise(self):
        cases = [
            ("clear rise", [0.80, 0.81, 0.79, 0.80], [0.90, 0.91, 0.89, 0.90], True),
            ("rise within the noise", [0.70, 0.95, 0.75, 0.90], [0.85, 0.80, 0.95, 0.70], False),
            ("a fall", [0.90, 0.91, 0.89, 0.90], [0.80, 0.81, 0.79, 0.80], False),
            ("equal and steady", [0.90] * 4, [0.90] * 4, False),
            ("one run each, a rise", [0.80], [0.85], True),
        ]
        for what, before, after, expected in cases:
            with self.subTest(what):
                found = findings(runs(0, before, spots=SCORED) + runs(1, after, spots=SCORED), 2)
                self.assertEqual(any("design 1 scores a ratio" in f for f in found), expected, found)

    def test_money_falling_beyond_the_noise_is_a_finding(self):
        cases = [
            ("clear fall", [5000, 5100, 4900, 5000], [3000, 3100, 2900, 3000], True),
            ("fall within the noise", [5000, 9000, 1000, 5000], [4000, 8000, 1500, 4500], False),
            ("a rise", [3000, 3100, 2900, 3000], [5000, 5100, 4900, 5000], False),
        ]
        for what, before, after, expected in cases:
            with self.subTest(what):
                found = findings(runs(0, [0.9] * 4, before, SCORED) + runs(1, [0.8] * 4, after, SCORED), 2)
                self.assertEqual(any("design 1 pays" in f for f in found), expected, found)

    def test_the_curve_must_fall_by_a_tenth_from_the_first_three_designs_to_the_last_three(self):
        for what, last, expected in [("falls 0.15", 0.80, True), ("falls 0.05", 0.90, False)]:
            with self.subTest(what):
                ratios = [0.95, 0.95, 0.95, 0.95, 0.95, 0.95, last, last, last]
                # Steady runs would make any step a finding; spread them so only the curve is judged.
                results = [r for d, x in enumerate(ratios)
                           for r in runs(d, [x - 0.02 * (d % 2), x, x + 0.02 * (d % 2), x], spots=SCORED)]
                found = findings(results, len(ratios))
                self.assertEqual(any("less than 0.1 below" in f for f in found), not expected, found)

    def test_a_distance_band_nobody_scores_is_a_finding(self):
        missed = [{"distance": 42, "money": 4200, "result": "miss"}]
        found = findings(runs(0, [0.9] * 2, spots=SCORED + missed), 1)
        self.assertIn("money-shot spots at 40-45 were never scored, at any skill", found)
        self.assertFalse(any("15-20" in f for f in found), found)


if __name__ == "__main__":
    unittest.main()
