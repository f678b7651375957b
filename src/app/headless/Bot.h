#pragma once
// The player bot: plays a save from a new game through the scripted driver, pressing only what a
// player could press, in sittings with the game closed in between (the clock jumped, so the offline
// payout does the rest). Every frame is the game's own 1/60 s. What it saw is printed one event a
// line, tab-separated, for scripts/balance-report:
//   tutorial  DAY PLAYED
//   wave      DAY PLAYED LEVEL WON GATE_LEFT GATE_MAX FIGHT_SECONDS FALL_SECONDS ENEMY1 ENEMY2
//   buy       DAY PLAYED LABEL
//   hunt|dungeon|invasion  DAY PLAYED WHAT WON SECONDS RESULT
//   snapshot  DAY PLAYED key=value ...
//   store     the whole store as JSON, once at the end
// The "reference" policy prints instead one line a fight, reference DRAW hunt|invasion WHAT WON SECONDS
// LEFT_PERCENT (see Player::Reference).
// PLAYED is the seconds played since the new game, summed over the sittings.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace Bot {

struct Options {
    std::string policy;  // careful, eager or idle
    uint64_t seed = 1;
    double days = 14;    // game days to play (a fraction plays the first sittings of a day)
    std::string store;   // empty: a temporary file, removed at the end
    double minutes = 0;  // each sitting's length; 0: the policy's own
    // The "reference" (not a player: one army against each hunt and settlement in turn, see Bot.cpp):
    int referenceDraws = 0;   // how often each fight is fought; 0: its own count
    int referenceFights = 0;  // fights a draw, the hunts first; 0: all of them
};

// The policies' names, for the usage.
const char* Policies();
bool KnownPolicy(const std::string& name);

// Plays the save; returns the exit code (0, or 1 after an error, reported on err).
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace Bot
