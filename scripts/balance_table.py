#!/usr/bin/env python3
"""Plays every level of every world with the four autoplay policies and prints the balance table.

Each run is a fresh data folder, one level (--world W --level L --levels 1), so an idle level that
never ends does not hide the levels after it. Usage:

    scripts/balance_table.py [--vortex build/release/apps/vortex/vortex] [--seeds 3,7,11]
                             [--worlds 0,1,2,3] [--jobs 4] [--reports DIR]

The table shows, per world, level and seed: the game seconds each policy needed (a number
followed by "+" did not finish within the cap), how much sooner the offers policy (the human who
also takes every offer and watches every advert) finished than the human, the adverts it watched
and the boosts it was granted, the human's last purchase and the mean gap between its purchases
up to then, and the taps' share of the money earned in the first 30 s. A row ends with "ok" when
it meets the targets, else with what it misses.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

POLICIES = ("human", "idle", "tapper", "offers")
# How much sooner than the human the offers policy should finish: a boost worth watching for.
OFFERS_GAIN = (0.15, 0.30)
LEVELS_PER_WORLD = 4


def play(vortex, world, level, policy, seed, seconds, reports):
    report = os.path.join(reports, f"w{world}-l{level}-{policy}-s{seed}.json")
    with tempfile.TemporaryDirectory() as data:
        subprocess.run([vortex, "--headless", "--autoplay", "--policy", policy, "--seed", str(seed),
                        "--world", str(world), "--level", str(level), "--levels", "1",
                        "--seconds", str(seconds), "--data-dir", data, "--report", report],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(report) as f:
        return json.load(f)["levels"][0]


def tap_share(level, until=30):
    samples = [s for s in level["timeline"] if s["t"] <= until]
    if not samples:
        return 0.0
    last = samples[-1]
    earned = last["moneyFromTaps"] + last["moneyFromVoxels"]
    return last["moneyFromTaps"] / earned if earned > 0 else 0.0


def counted(level, field):
    """A count object of the report ("advertsWatched", "boostsUsed") as its total; 0 when absent."""
    value = level.get(field, {})
    return value.get("total", 0) if isinstance(value, dict) else int(value)


def offers_gain(human, offers):
    """The share of the human's time the offers policy saved; None unless both finished."""
    if not human["finished"] or not offers["finished"] or human["gameSeconds"] <= 0:
        return None
    return 1.0 - offers["gameSeconds"] / human["gameSeconds"]


def row(world, level, seed, runs):
    human, idle, tapper, offers = (runs[p] for p in POLICIES)
    t = {p: runs[p]["gameSeconds"] for p in POLICIES}
    purchases = human["purchases"]
    last_buy = purchases[-1]["t"] if purchases else 0.0
    # Mean gap between purchases from the level's start to the last one; the human buys as soon
    # as it can afford, so a purchase marks an upgrade becoming affordable.
    mean_gap = last_buy / len(purchases) if purchases else float("inf")
    share = tap_share(human)
    misses = []
    if not human["finished"] or not 60.0 <= t["human"] <= 180.0:
        misses.append("human time")
    if idle["finished"] and t["idle"] < 3.0 * t["human"]:
        misses.append("idle fast")
    if tapper["finished"] and t["tapper"] < 2.0 * t["human"]:
        misses.append("tapper fast")
    if human["finished"] and last_buy < 0.8 * t["human"]:
        misses.append("last buy early")
    if mean_gap > 15.0:
        misses.append("gaps")
    if share < 0.2:
        misses.append("tap share")
    # Taking the offers keeps the level inside the human's time window, and clearly shorter.
    if not offers["finished"] or not 60.0 <= t["offers"] <= 180.0:
        misses.append("offers time")
    gain = offers_gain(human, offers)
    if gain is not None and gain < OFFERS_GAIN[0] * 0.5:
        misses.append("offers gain")
    shown = {p: f"{t[p]:.0f}{'' if runs[p]['finished'] else '+'}" for p in POLICIES}
    shown_gain = f"{100.0 * gain:.0f}%" if gain is not None else "-"
    name = human["worldName"]
    print(f"{name:<16} {level:>5} {seed:>4} {shown['human']:>6} {shown['idle']:>6} {shown['tapper']:>7} "
          f"{shown['offers']:>6} {shown_gain:>6} {counted(offers, 'advertsWatched'):>4} "
          f"{counted(offers, 'boostsUsed'):>6} "
          f"{last_buy:>7.1f} {100.0 * last_buy / max(t['human'], 1e-9):>5.0f}% {mean_gap:>6.1f} {100.0 * share:>6.1f}%  "
          f"{'ok' if not misses else ', '.join(misses)}")
    return not misses, gain


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--vortex", default=os.path.join(here, "..", "build", "release", "apps", "vortex", "vortex"))
    parser.add_argument("--seeds", default="3,7,11")
    parser.add_argument("--worlds", default="0,1,2,3")
    parser.add_argument("--levels", default="0,1,2,3")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--cap", type=float, default=600.0, help="game seconds after which a run stops")
    parser.add_argument("--reports", default=None, help="keep the reports here")
    args = parser.parse_args()
    reports = args.reports or tempfile.mkdtemp(prefix="vortex-balance-")
    os.makedirs(reports, exist_ok=True)
    seeds = [int(s) for s in args.seeds.split(",")]
    worlds = [int(w) for w in args.worlds.split(",")]
    levels = [int(l) for l in args.levels.split(",")]
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for w in worlds:
            for l in levels:
                for s in seeds:
                    for p in POLICIES:
                        jobs[(w, l, s, p)] = pool.submit(play, args.vortex, w, l, p, s, args.cap, reports)
        print(f"{'world':<16} {'level':>5} {'seed':>4} {'human':>6} {'idle':>6} {'tapper':>7} "
              f"{'offers':>6} {'faster':>6} {'ads':>4} {'boosts':>6} "
              f"{'lastbuy':>7} {'of':>6} {'gap':>6} {'taps30':>7}")
        passed = 0
        total = 0
        gains = []
        for w in worlds:
            for l in levels:
                for s in seeds:
                    runs = {p: jobs[(w, l, s, p)].result() for p in POLICIES}
                    ok, gain = row(w, l, s, runs)
                    passed += ok
                    total += 1
                    if gain is not None:
                        gains.append(gain)
    if gains:
        gains.sort()
        middle = gains[len(gains) // 2] if len(gains) % 2 else 0.5 * (gains[len(gains) // 2 - 1] + gains[len(gains) // 2])
        aim = f"aim {100 * OFFERS_GAIN[0]:.0f}-{100 * OFFERS_GAIN[1]:.0f}%"
        print(f"offers finished {100 * middle:.0f}% sooner than the human in the middle row "
              f"({100 * gains[0]:.0f}% to {100 * gains[-1]:.0f}%; {aim})")
    print(f"{passed} of {total} rows meet every target; reports in {reports}")
    return 0 if passed == total else 1


if __name__ == "__main__":
    sys.exit(main())
