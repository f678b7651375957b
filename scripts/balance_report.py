#!/usr/bin/env python3
"""Turns the player bot's event lines (merlon-drive --bot, see src/app/headless/Bot.h) into the balance
report: docs/balance/README.md with a table per policy, the targets met or broken, and the plots."""
import argparse
import collections
import itertools
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

BUILDINGS = ["lumbermillLevel", "farmLevel", "houseLevel", "barracksLevel", "marketLevel", "keepLevel",
             "archeryLevel", "blacksmithLevel", "granaryLevel", "stablesLevel", "workshopLevel",
             "libraryLevel", "templeLevel", "mageTowerLevel"]
RESOURCES = ["Coins", "Wood", "Food"]
COLORS = {"careful": "tab:blue", "eager": "tab:red", "idle": "tab:green"}
POLICIES = {
    "careful": "four sittings a day (8:00, 12:00, 18:00, 21:00) of 15 minutes; at the gate, from the fight's "
               "start, the counter to the bigger threat of the two announced kinds (the one with more health on "
               "the field), never a squad the other kind breaks, waiting for the pool to pay for it unless the gate "
               "is under attack, every third squad against foot soldiers an archer or a mage; in an expedition it "
               "deploys once an enemy is on the field; in the castle one squad a look, the dearest first",
    "eager": "the same sittings; deploys every squad it can afford at once, seen or not (the castle too); "
             "like every policy it presses one control a frame, as a finger does",
    "idle": "two sittings a day (8:00 and 20:00) of 5 minutes, fighting as careful does",
}
MAX_WAVE = 60
DAYS = 14
REFERENCE = {"hunt": {}, "invasion": {}}


def read(path):
    ev = collections.defaultdict(list)
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            kind = fields[0]
            if kind == "store":
                continue
            day, played = int(fields[1]), float(fields[2])
            rest = fields[3:]
            if kind == "wave":
                level, won, left, maxgate, length, fall, e1, e2 = rest
                ev["wave"].append(dict(day=day, t=played, level=int(level), won=won == "1",
                                       left=None if left == "-" else float(left),
                                       max=None if maxgate == "-" else float(maxgate), length=float(length),
                                       fall=None if fall == "-" else float(fall), enemies=f"{e1} {e2}"))
            elif kind == "snapshot":
                values = dict(kv.split("=") for kv in rest)
                ev["snapshot"].append(dict(day=day, t=played, **{k: int(v) for k, v in values.items()}))
            elif kind == "buy":
                ev["buy"].append(dict(day=day, t=played, what=rest[0]))
            elif kind in ("hunt", "dungeon", "invasion"):
                ev[kind].append(dict(day=day, t=played, what=rest[0], won=rest[1] == "1", length=float(rest[2])))
            elif kind == "castle":
                level, won, length, silver, tax = rest
                ev["castle"].append(dict(day=day, t=played, level=int(level), won=won == "1",
                                         length=float(length), silver=int(silver), tax=int(tax)))
            elif kind == "castlebuy":
                ev["castlebuy"].append(dict(day=day, t=played, what=rest[0], silver=int(rest[1])))
            elif kind == "raid":
                ev["raid"].append(dict(day=day, t=played, what=rest[0], won=rest[1] == "1", length=float(rest[2])))
            elif kind == "tutorial":
                ev["tutorial"].append(dict(day=day, t=played))
    return ev


def read_reference(path):
    """The fixed army's fights (merlon-drive --bot reference): {kind: {what: [seconds, ...]}} in the
    order fought, a fight the limit ended counted as the limit."""
    ref = {"hunt": collections.OrderedDict(), "invasion": collections.OrderedDict()}
    if not path or not os.path.exists(path):
        return ref
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] != "reference":
                continue
            _, _draw, kind, what, won, seconds, _left = fields
            ref[kind].setdefault(what, []).append(float(seconds))
    return ref


def reference_means(ref, kind):
    return collections.OrderedDict((k, mean(v)) for k, v in ref[kind].items())


def per_wave(ev, day_limit=None):
    stats = {}
    for w in ev["wave"]:
        if day_limit and w["day"] > day_limit:
            continue
        s = stats.setdefault(w["level"], dict(tries=0, wins=0, left=[], length=[], fall=[]))
        s["tries"] += 1
        s["wins"] += w["won"]
        if w["left"] is not None and w["max"]:
            s["left"].append(100 * w["left"] / w["max"])
        s["length"].append(w["length"])
        if not w["won"] and w["fall"] is not None:
            s["fall"].append(w["fall"])
    return stats


def mean(xs):
    return sum(xs) / len(xs) if xs else None


def hero_day(ev, level):
    for s in ev["snapshot"]:
        if s.get("HeroLevel", 0) >= level:
            return s["day"]
    return None


def targets(name, ev, all_ev):
    """The issue's targets for this policy: (target, figure, met)."""
    rows = []
    day1 = per_wave(ev, 1)
    if name == "careful":
        lost_early = [lv for lv in range(1, 6) if day1.get(lv, {}).get("wins", 0) < day1.get(lv, {}).get("tries", 1)
                      or lv not in day1]
        rows.append(("wins every wave of 1-5 on day 1", "lost or not reached: " + (
            ", ".join(map(str, lost_early)) if lost_early else "none"), not lost_early))
        tries = sum(day1[lv]["tries"] for lv in range(6, 21) if lv in day1)
        wins = sum(day1[lv]["wins"] for lv in range(6, 21) if lv in day1)
        reached = max(day1) if day1 else 0
        rate = wins / tries if tries else 0
        rows.append(("wins at least 80 % of the fights of waves 6-20 on day 1",
                     f"{wins}/{tries} = {100 * rate:.0f} % (reached wave {reached})", rate >= 0.8 and reached >= 20))
    falls = [w["fall"] for w in ev["wave"] if not w["won"] and w["fall"] is not None]
    quick = [f for f in falls if f < 15]
    rows.append(("a lost wave's gate falls over at least 15 s from the first breach",
                 f"{len(falls)} lost; shortest fall {min(falls):.1f} s" if falls else "no wave lost", not quick))
    if ev["tutorial"]:
        t0 = ev["tutorial"][0]["t"]
        buys = [b for b in ev["buy"] if b["t"] >= t0]
        first = buys[0]["t"] - t0 if buys else None
        rows.append(("first purchase within 3 min of play after the tutorial",
                     f"{first:.0f} s ({buys[0]['what']})" if buys else "none", first is not None and first <= 180))
        times = [t0] + [b["t"] for b in buys if b["day"] <= 3]
        end3 = max([s["t"] for s in ev["snapshot"] if s["day"] <= 3], default=t0)
        times.append(end3)
        gaps = [b - a for a, b in zip(times, times[1:])]
        worst = max(gaps) if gaps else 0
        rows.append(("a purchase at least every 10 min of play through day 3",
                     f"longest wait {worst / 60:.1f} min", worst <= 600))
    hunts = ev["hunt"]
    if hunts:
        rows.append(("first hunt lasts at least 30 s", f"{hunts[0]['length']:.1f} s ({hunts[0]['what']})",
                     hunts[0]["length"] >= 30))
    for kind in ("hunt", "invasion"):
        # Harder by the fixed army's measure (its mean seconds to win each); the player's own first wins
        # beside it, for its army grows between two of them.
        means = reference_means(REFERENCE, kind)
        seq = list(means.values())
        harder = bool(seq) and all(b > a for a, b in zip(seq, seq[1:]))
        firsts = collections.OrderedDict()
        for h in ev[kind]:
            if h["won"] and h["what"] not in firsts:
                firsts[h["what"]] = h["length"]
        own = "; own first wins " + (", ".join(f"{v:.0f}" for v in firsts.values()) or "none")
        rows.append((f"each {kind} harder than the one before (the reference army's mean seconds to win)",
                     " < ".join(f"{k} {v:.0f}s" for k, v in means.items()) + own, harder))
    ref_hunt = reference_means(REFERENCE, "hunt")
    if ref_hunt:
        first, secs = next(iter(ref_hunt.items()))
        rows.append(("first hunt lasts at least 30 s with the reference army (tier I)", f"{secs:.1f} s ({first})",
                     secs >= 30))
    d5, d10 = hero_day(ev, 5), hero_day(ev, 10)
    rows.append(("king level 5 on day 1", f"day {d5}" if d5 else "not reached", d5 == 1))
    rows.append(("king level 10 in the first week", f"day {d10}" if d10 else "not reached",
                 d10 is not None and d10 <= 7))
    if name == "eager" and "careful" in all_ev:
        # By blocks of ten waves: one wave's two or three fights are too few to rank two players by.
        mine, theirs = per_wave(ev), per_wave(all_ev["careful"])
        top = min(max(mine, default=0), max(theirs, default=0))
        better = []
        for lo in range(11, top + 1, 10):
            block = range(lo, min(lo + 10, top + 1))
            rate = lambda st: sum(st[l]["wins"] for l in block if l in st) / max(1, sum(
                st[l]["tries"] for l in block if l in st))
            if rate(mine) > rate(theirs):
                better.append(f"{lo}-{block[-1]} ({100 * rate(mine):.0f} % vs {100 * rate(theirs):.0f} %)")
        top_e, top_c = max(mine, default=0), max(theirs, default=0)
        rows.append(("never better than careful on waves above 10 (win rate by ten waves; furthest wave)",
                     f"better on {', '.join(better) or 'none'}; furthest {top_e} vs {top_c}",
                     not better and top_e <= top_c))
    return rows


def reference_table(ref, all_ev):
    """Each hunt and settlement: the fixed army's seconds to win (mean and range over the draws) beside
    each player's first win."""
    names = list(all_ev)
    lines = ["| fight | reference army: mean (least-most) | " + " | ".join(f"{n}: first win" for n in names) + " |",
             "|---|---:|" + "---:|" * len(names)]
    for kind in ("hunt", "invasion"):
        for what, xs in ref[kind].items():
            own = []
            for n in names:
                wins = [h["length"] for h in all_ev[n][kind] if h["won"] and h["what"] == what]
                own.append(f"{wins[0]:.0f} s" if wins else "-")
            label = what if kind == "hunt" else f"settlement {what}"
            lines.append(f"| {label} | {mean(xs):.0f} s ({min(xs):.0f}-{max(xs):.0f}) | " + " | ".join(own) + " |")
    return lines


def wave_table(stats):
    lines = ["| wave | fights | won | win rate | gate left (mean) | fight length (mean) | fall from breach |",
             "|---:|---:|---:|---:|---:|---:|---:|"]
    for lv in range(1, MAX_WAVE + 1):
        if lv not in stats:
            continue
        s = stats[lv]
        rate = s["wins"] / s["tries"]
        left = mean(s["left"])
        fall = min(s["fall"]) if s["fall"] else None
        mark = " ✗" if (fall is not None and fall < 15) else ""
        lines.append(f"| {lv} | {s['tries']} | {s['wins']} | {100 * rate:.0f} % | "
                     f"{'-' if left is None else f'{left:.0f} %'} | {mean(s['length']):.0f} s | "
                     f"{'-' if fall is None else f'{fall:.1f} s'}{mark} |")
    return lines


def daily_table(ev):
    lines = ["| day | wave reached | king | coins | wood | food | settlements | purchases | fights won/fought |",
             "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for day in sorted({s["day"] for s in ev["snapshot"]}):
        last = [s for s in ev["snapshot"] if s["day"] == day][-1]
        fights = [w for w in ev["wave"] if w["day"] == day]
        buys = [b for b in ev["buy"] if b["day"] == day]
        lines.append(f"| {day} | {last['Level']} | {last['HeroLevel']} | {last['Coins']} | {last['Wood']} | "
                     f"{last['Food']} | {last['settlements']} | {len(buys)} | "
                     f"{sum(w['won'] for w in fights)}/{len(fights)} |")
    return lines


def expeditions_table(ev):
    rows = sorted((h["t"], kind, h) for kind in ("hunt", "dungeon", "invasion") for h in ev[kind])
    lines = ["| day | played | kind | which | won | length |", "|---:|---:|---|---|---|---:|"]
    for t, kind, h in rows:
        lines.append(f"| {h['day']} | {t / 60:.0f} min | {kind} | {h['what']} | "
                     f"{'yes' if h['won'] else 'no'} | {h['length']:.0f} s |")
    return lines


def castle_table(ev):
    """The castle by day: its waves, raids and what the silver bought."""
    lines = ["| day | castle waves won/fought | villages raided (won) | silver spent | buys | tax a tick | silver held |",
             "|---:|---:|---:|---:|---:|---:|---:|"]
    for day in sorted({s["day"] for s in ev["snapshot"]}):
        last = [s for s in ev["snapshot"] if s["day"] == day][-1]
        waves = [c for c in ev["castle"] if c["day"] == day]
        raids = [r for r in ev["raid"] if r["day"] == day]
        buys = [b for b in ev["castlebuy"] if b["day"] == day]
        lines.append(f"| {day} | {sum(c['won'] for c in waves)}/{len(waves)} | "
                     f"{', '.join(r['what'] + ('' if r['won'] else ' lost') for r in raids) or '-'} | "
                     f"{sum(b['silver'] for b in buys)} | {len(buys)} | {last.get('TaxAmount', 0)} | "
                     f"{last.get('Silver', 0)} |")
    return lines


def days_axis(ev):
    return [s["day"] - 1 + (i_in_day(ev, s)) for s in ev["snapshot"]]


def i_in_day(ev, snap):
    same = [s for s in ev["snapshot"] if s["day"] == snap["day"]]
    return same.index(snap) / max(1, len(same))


def plots(all_ev, out):
    names = list(all_ev)
    fig, (a, b) = plt.subplots(2, 1, figsize=(10, 7), sharex=True)
    for n in names:
        st = per_wave(all_ev[n])
        lv = sorted(l for l in st if l <= MAX_WAVE)
        a.plot(lv, [100 * st[l]["wins"] / st[l]["tries"] for l in lv], "o-", ms=3, label=n, color=COLORS[n])
        b.plot(lv, [mean(st[l]["left"]) if st[l]["left"] else float("nan") for l in lv], "o-", ms=3, label=n,
               color=COLORS[n])
    a.set_ylabel("win rate (%)")
    a.set_title(f"Gate defence per wave, first {DAYS} days")
    b.set_ylabel("gate health left (% of full)")
    b.set_xlabel("wave")
    for ax in (a, b):
        ax.grid(alpha=0.3)
        ax.legend()
        ax.set_xlim(0, MAX_WAVE + 1)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "waves.png"), dpi=90)
    plt.close(fig)

    fig, ax = plt.subplots(figsize=(10, 4))
    for n in names:
        st = per_wave(all_ev[n])
        lv = sorted(l for l in st if l <= MAX_WAVE)
        ax.plot(lv, [mean(st[l]["length"]) for l in lv], "o-", ms=3, label=n, color=COLORS[n])
    ax.set_xlabel("wave")
    ax.set_ylabel("fight length (s, mean)")
    ax.set_title("Fight length per wave")
    ax.grid(alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "fight_length.png"), dpi=90)
    plt.close(fig)

    fig, axes = plt.subplots(len(names), 1, figsize=(10, 3.2 * len(names)), sharex=True)
    for ax, n in zip(axes, names):
        ev = all_ev[n]
        x = days_axis(ev)
        # Fourteen buildings: the default cycle of ten colours gave two pairs the same line.
        palette = plt.get_cmap("tab20").colors
        for i, k in enumerate(BUILDINGS):
            ax.step(x, [s.get(k, 0) for s in ev["snapshot"]], where="post", label=k.replace("Level", ""),
                    color=palette[i % len(palette)])
        ax.set_title(f"{n}: building levels")
        ax.set_ylabel("level")
        ax.grid(alpha=0.3)
    axes[0].legend(ncol=7, fontsize=7, loc="upper left")
    axes[-1].set_xlabel("game day")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "buildings.png"), dpi=90)
    plt.close(fig)

    fig, axes = plt.subplots(len(RESOURCES), 1, figsize=(10, 8), sharex=True)
    for ax, r in zip(axes, RESOURCES):
        for n in names:
            ev = all_ev[n]
            ax.plot(days_axis(ev), [s.get(r, 0) for s in ev["snapshot"]], label=n, color=COLORS[n])
        ax.set_ylabel(r.lower())
        ax.grid(alpha=0.3)
        ax.legend()
    axes[0].set_title("Resources held")
    axes[-1].set_xlabel("game day")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "resources.png"), dpi=90)
    plt.close(fig)

    fig, (a, b) = plt.subplots(2, 1, figsize=(10, 6), sharex=True)
    for n in names:
        ev = all_ev[n]
        x = days_axis(ev)
        a.step(x, [s.get("HeroLevel", 0) for s in ev["snapshot"]], where="post", label=n, color=COLORS[n])
        b.step(x, [s.get("settlements", 0) for s in ev["snapshot"]], where="post", label=n, color=COLORS[n])
    a.set_ylabel("king's level")
    a.set_title("The king and the campaign")
    a.axhline(5, ls=":", color="grey")
    a.axhline(10, ls=":", color="grey")
    b.set_ylabel("settlements taken")
    b.set_xlabel("game day")
    for ax in (a, b):
        ax.grid(alpha=0.3)
        ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "king_and_settlements.png"), dpi=90)
    plt.close(fig)

    # The castle mode: silver held and the tax it earns; each castle wave (its number, won or lost); the
    # villages taken.
    def when(items):
        # A game day and the item's share of that day's items, as days_axis places the snapshots.
        xs = []
        for it in items:
            same = [o for o in items if o["day"] == it["day"]]
            xs.append(it["day"] - 1 + same.index(it) / max(1, len(same)))
        return xs

    fig, (a, b, c) = plt.subplots(3, 1, figsize=(10, 8), sharex=True)
    for n in names:
        ev = all_ev[n]
        x = days_axis(ev)
        a.plot(x, [s.get("Silver", 0) for s in ev["snapshot"]], label=f"{n} silver", color=COLORS[n])
        a.plot(x, [10 * s.get("TaxAmount", 0) for s in ev["snapshot"]], ":", label=f"{n} tax a tick ×10",
               color=COLORS[n])
        xs = when(ev["castle"])
        b.plot([x for x, w in zip(xs, ev["castle"]) if w["won"]], [w["level"] for w in ev["castle"] if w["won"]],
               "o", ms=4, color=COLORS[n], label=f"{n} won")
        b.plot([x for x, w in zip(xs, ev["castle"]) if not w["won"]],
               [w["level"] for w in ev["castle"] if not w["won"]], "x", ms=5, color=COLORS[n], label=f"{n} lost")
        raids = ev["raid"]
        c.plot(when(raids) or [0], list(itertools.accumulate(r["won"] for r in raids)) or [0], "o-",
               drawstyle="steps-post", ms=3, color=COLORS[n], label=n)
    a.set_ylabel("silver")
    a.set_title("The castle mode")
    b.set_ylabel("castle wave")
    c.set_ylabel("villages taken")
    c.set_xlabel("game day")
    for ax in (a, b, c):
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7, ncol=3)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "castle.png"), dpi=90)
    plt.close(fig)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--days", default="14")
    ap.add_argument("--seed", default="1")
    ap.add_argument("--seconds", default="?")
    ap.add_argument("--out", required=True)
    ap.add_argument("--reference", help="the fixed army's fights (merlon-drive --bot reference)")
    ap.add_argument("runs", nargs="+")
    args = ap.parse_args()
    global DAYS, REFERENCE
    DAYS = args.days
    REFERENCE = read_reference(args.reference)
    os.makedirs(args.out, exist_ok=True)
    all_ev = collections.OrderedDict((os.path.basename(p).split(".")[0], read(p)) for p in args.runs)
    plots(all_ev, args.out)
    md = ["# Balance report", "",
          "Made by `scripts/balance-report` (here: "
          f"`DAYS={args.days} SEED={args.seed} scripts/balance-report`, the bot played for {args.seconds} s of "
          "wall time, the policies in parallel). The player bot (`merlon-drive --bot POLICY --days N --seed S`, "
          "src/app/headless/Bot.cpp) plays a new save through the scenes as a player does: the tutorial, the "
          "buildings in a fixed order (lumber mill, farm, houses, barracks, market, keep, archery range, "
          "workshop, blacksmith, granary, stables, library, temple, mage tower) buying every control of a "
          "building's panel that responds (levels, research, the keep's wall, archers and towers, the "
          "blacksmith's levels), opening its chests in the workshop (and buying one there when short of "
          "metal for the blacksmith's next level), the best tier of each kind in the deck, up to three waves a visit to the "
          "gate (home after a loss), and from wave 10 every third outing one of four in turn: on the campaign "
          "map a hunt of the last monster opened, the dungeon, the next settlement; or the castle mode (by the "
          "title's Castle control): the chest, the buildings, research, houses, the headquarters and the "
          "defences bought with silver, a castle wave (the castle shares the wave number with the gate), and "
          "after a won wave a raid on the next village of the world map. The game is closed between sittings and "
          "the clock jumped, so the offline payout pays the absence. Every frame is the game's own 1/60 s.",
          "", "| policy | how it plays |", "|---|---|"]
    md += [f"| {n} | {POLICIES.get(n, '')} |" for n in all_ev]
    md += ["", "Plots: [waves](waves.png) (win rate and gate left per wave), [fight length](fight_length.png), "
           "[buildings](buildings.png), [resources](resources.png), "
           "[king and settlements](king_and_settlements.png), [castle](castle.png).", "",
           "![waves](waves.png)", "", "![fight length](fight_length.png)", "",
           "![buildings](buildings.png)", "", "![resources](resources.png)", "",
           "![king and settlements](king_and_settlements.png)", "", "![castle](castle.png)", ""]
    # What the figures mean and why a target is broken: written by hand beside the report, kept across runs.
    notes = os.path.join(args.out, "notes.md")
    if os.path.exists(notes):
        with open(notes, encoding="utf-8") as f:
            md += ["## Notes on the curve", "", f.read().strip(), ""]
    md += ["## The reference army", "",
           "The same army against each hunt's monster (at its first level) and each settlement in turn "
           "(`merlon-drive --bot reference`): the deck's five kinds at tier I, no blacksmith levels, 18 command "
           "points and 2 a second, the squads sent as the careful player sends them in an expedition, the "
           "fight's clock held off so that every fight ends in a win. Only the monster or the settlement changes "
           "from one fight to the next, so the seconds to win are its own difficulty: the measure of \"harder "
           "than the one before\". Each fight is fought with several draws of the game's dice (the kind each "
           "settlement wave brings); the players' first wins are beside it, their armies grown between two.", ""]
    md += reference_table(REFERENCE, all_ev) + [""]
    for n, ev in all_ev.items():
        md += [f"## {n}", "", "### Targets", "", "| target | figure | |", "|---|---|---|"]
        # The idle player is shown against the targets, not held to them: they are the active players'.
        held = n != "idle"
        md += [f"| {t} | {fig} | {('met' if ok else '**broken**') if held else ('met' if ok else 'not held')} |"
               for t, fig, ok in targets(n, ev, all_ev)]
        md += ["", "### By day (at the end of the day's last sitting)", ""] + daily_table(ev)
        md += ["", "### Waves (✗: the gate fell in under 15 s from its first breach)", ""]
        md += wave_table(per_wave(ev))
        md += ["", "### Expeditions", ""] + expeditions_table(ev) + [""]
        md += ["### The castle (by day, at the end of the day's last sitting)", ""] + castle_table(ev) + [""]
    with open(os.path.join(args.out, "README.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(md) + "\n")


if __name__ == "__main__":
    main()
