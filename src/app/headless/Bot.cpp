// The player bot. It plays as a player does: it reads what the screen shows (texts, the controls and
// whether they respond, the soldiers on the field) and presses controls and taps buildings through the
// scripted driver. It writes nothing into the save. The fight's own figures it reports (gate health,
// the announced kinds) are read from the fight's manager, as the gate's bar and the briefing show them.
#include "app/headless/Bot.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/headless/Driver.h"
#include "battle/FightManager.h"
#include "battle/GameManager.h"
#include "campaign/CampaignManager.h"
#include "campaign/DungeonInvazion.h"
#include "campaign/DungeonManager.h"
#include "campaign/InvasionManager.h"
#include "campaign/MonsterHuntManager.h"
#include "campaign/Monsters.h"
#include "core/Vocabulary.h"
#include "platform/Clock.h"
#include "platform/SaveStore.h"

namespace Bot {
namespace {

// ---- the policies ---------------------------------------------------------------------------------------

// How a policy spends its day: the sittings (start hour and length), and how it fights.
struct Sitting {
    int hour;
    double minutes;
};
struct Policy {
    const char* name;
    bool eager;  // deploys every squad it can afford at once, seen or not
    std::vector<Sitting> sittings;
};

// "careful" and "eager" play about an hour a day in four sittings; "idle" two five-minute looks.
const std::vector<Policy>& Table() {
    static const std::vector<Policy> table = {
        {"careful", false, {{8, 15}, {12, 15}, {18, 15}, {21, 15}}},
        {"eager", true, {{8, 15}, {12, 15}, {18, 15}, {21, 15}}},
        {"idle", false, {{8, 5}, {20, 5}}},
    };
    return table;
}

const Policy* Find(const std::string& name) {
    for (const Policy& p : Table())
        if (name == p.name) return &p;
    return nullptr;
}

// The new game starts on a Monday morning.
constexpr int64_t kFirstDayUtc = 1767571200;  // 2026-01-05 00:00:00 UTC

// The city's buildings in the order the bot raises them: the economy first (wood holds everything up),
// then the army's buildings, then the rest.
// The workshop comes before the blacksmith: the chests opened there hold the metal the blacksmith's
// levels ask for.
constexpr const char* kBuildOrder[] = {"lumbermill", "farm",       "house",   "barracks", "market",
                                       "keep",       "archery",    "workshop", "blacksmith", "granary",
                                       "stables",    "library",    "temple",  "mageTower"};

// Controls that spend on the city's growth: building levels, research, the keep's defences, the
// blacksmith's levels. The bot presses any of these that responds.
bool IsPurchase(const std::string& label) {
    static const char* kWords[] = {".Upgrade", ".Build", ".ResearchUnit", "KeepReseach.Upgrade"};
    if (label.find("Close") != std::string::npos || label.find("Info") != std::string::npos) return false;
    for (const char* w : kWords)
        if (label.find(w) != std::string::npos) return true;
    return false;
}

// Panels that greet a returning player: take what they give and close them.
constexpr const char* kGreetings[] = {
    "PlayerSession.CollectRewards",
    "DailyReward.CollectDailyReward",
    "DailyReward.CloseDailyRewardPanel",
    "PlayerSession.CloseGiveRatingPanel",
    "CityBuilder.CloseShowVideoForGemsRewardOffer",
    "CityBuilder.CloseAdRewardCanvas",
};

// The expeditions' order of squads for an enemy kind, best first (nothing is announced there, so the
// bot sends it for "": cavalry, infantry, spearmen); archers and mages back any line.
std::vector<std::string> Counters(const std::string& enemy) {
    if (enemy.find("pearman") != std::string::npos)
        return {"SpawnInfantry", "SpawnCavalery", "SpawnSpearman"};
    if (enemy.find("avalry") != std::string::npos) return {"SpawnSpearman", "SpawnInfantry", "SpawnCavalery"};
    return {"SpawnCavalery", "SpawnInfantry", "SpawnSpearman"};
}
// The gate defence's counters, by the soldiers' counter table: spearmen strike cavalry double and take
// half its blows, cavalry strikes infantry a quarter harder and spearmen only half; nothing is stronger
// against spearmen, so the line's own infantry meets them.
std::vector<std::string> GateCounters(const std::string& enemy) {
    if (enemy.find("avalry") != std::string::npos) return {"SpawnSpearman", "SpawnInfantry"};
    if (enemy.find("nfantry") != std::string::npos) return {"SpawnCavalery", "SpawnInfantry", "SpawnSpearman"};
    return {"SpawnInfantry", "SpawnSpearman"};
}
// Whether an enemy kind breaks the squad a control sends, by the same table: cavalry strikes infantry a
// quarter harder and archers and mages 1.4 times (and takes half from their shots); spearmen strike
// cavalry double.
bool BrokenBy(const std::string& spawn, const std::string& enemy) {
    if (enemy.find("avalry") != std::string::npos)
        return spawn == "SpawnInfantry" || spawn == "SpawnArcher" || spawn == "SpawnMage";
    if (enemy.find("pearman") != std::string::npos) return spawn == "SpawnCavalery";
    return false;
}
constexpr const char* kSupport[] = {"SpawnArcher", "SpawnMage"};
constexpr const char* kAllSpawns[] = {"SpawnInfantry", "SpawnSpearman", "SpawnCavalery", "SpawnArcher",
                                      "SpawnMage"};

// Not a player: the fixed army's fights against each hunt and settlement (Player::Reference).
constexpr const char* kReference = "reference";

// Settlements 14 to 16 count as taken from the start; the bot invades the others in order.
constexpr int kPlayableSettlements = 13;

struct Failure {
    std::string what;
};

std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", s);
    return buffer;
}

std::string Fixed(double v, int digits = 1) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
    return buffer;
}

// ---- the player -----------------------------------------------------------------------------------------

class Player {
public:
    Player(const Options& options, const Policy& policy, std::ostream& out, std::ostream& err)
        : options_(options), policy_(policy), out_(out), err_(err) {}

    void Play() {
        int days = static_cast<int>(std::ceil(options_.days));
        for (day_ = 1; day_ <= days; ++day_) {
            const auto& sittings = policy_.sittings;
            // A fractional last day plays that share of its sittings (at least one).
            size_t count = sittings.size();
            double share = options_.days - (day_ - 1);
            if (share < 1)
                count = std::max<size_t>(1, static_cast<size_t>(std::lround(share * sittings.size())));
            for (size_t i = 0; i < count; ++i) PlaySitting(sittings[i]);
        }
        out_ << "store\t" << storeDump_;
    }

private:
    // ---- talking to the game ----

    std::string Do(const std::string& line) {
        said_.str(std::string());
        said_.clear();
        if (!driver_->RunLine(line))
            throw Failure{"the driver refused: " + line + " (" + errors_.str() + ")"};
        if (trace_) err_ << "> " << line << "\n" << said_.str();
        return said_.str();
    }

    double SittingSeconds() const { return static_cast<double>(Clock::NowTicks() - sittingStart_) / 1e7; }
    double Played() const { return playedBefore_ + SittingSeconds(); }
    bool TimeLeft() const { return SittingSeconds() < sittingLength_; }

    void Step(double seconds) { Do("step " + Seconds(seconds)); }

    std::string Scene() {
        std::string s = Do("current");
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }

    // The visible controls: label and whether it responds.
    std::vector<std::pair<std::string, bool>> Buttons() {
        std::vector<std::pair<std::string, bool>> list;
        std::istringstream in(Do("buttons"));
        for (std::string line; std::getline(in, line);) {
            auto tab = line.find('\t');
            if (tab == std::string::npos) continue;
            list.emplace_back(line.substr(0, tab), line.substr(tab + 1) == "responsive");
        }
        return list;
    }

    bool Responsive(const std::string& label) {
        for (auto& [l, r] : Buttons())
            if (r && (l == label || l.rfind(label + "(", 0) == 0)) return true;
        return false;
    }

    bool Press(const std::string& label) { return Do("press " + label).rfind("pressed", 0) == 0; }
    bool PressIfResponsive(const std::string& label) { return Responsive(label) && Press(label); }
    bool Tap(const std::string& name) { return Do("tap " + name).rfind("tapped", 0) == 0; }

    bool HasText(const std::string& wanted) { return Do("texts").find(wanted) != std::string::npos; }

    int Count(const std::string& tag) {
        std::string s = Do("objects " + tag);
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }

    void Event(const std::string& kind, const std::string& rest) {
        out_ << kind << "\t" << day_ << "\t" << Fixed(Played()) << (rest.empty() ? "" : "\t") << rest << "\n";
    }

    // ---- a sitting ----

    void PlaySitting(const Sitting& sitting) {
        int64_t at = kFirstDayUtc + static_cast<int64_t>(day_ - 1) * 86400 + sitting.hour * 3600;
        Driver::Options d;
        d.store = storePath_;
        d.seed = options_.seed * 1000 + static_cast<uint64_t>(++sittingCount_);
        d.clock = DateTime{at, 0}.ToText().substr(0, 19);
        errors_.str(std::string());
        driver_ = std::make_unique<Driver>(d, said_, errors_);
        if (driver_->storeFailed()) throw Failure{"cannot open the store: " + errors_.str()};
        sittingStart_ = Clock::NowTicks();
        sittingLength_ = (options_.minutes > 0 ? options_.minutes : sitting.minutes) * 60;
        Do("start");
        // A new save's title waits for the player's choice; a returning player's moves on by itself.
        PressIfResponsive("SkipTutorialOffer.Play");
        Do("until scene City 30");
        Step(1);
        if (SaveStore::GetInt(Keys::TutorialProgress, 0) < kTutorialDone) Tutorial();
        while (TimeLeft()) {
            Greet();
            Shop();
            Snapshot();
            if (!TimeLeft()) break;
            if (SaveStore::GetInt(Keys::Level, 1) >= 10 && ++outings_ % 3 == 0)
                Campaign();
            else
                Defend();
        }
        Greet();
        Snapshot();
        storeDump_ = Do("store dump");
        Do("quit");
        playedBefore_ += SittingSeconds();
        driver_.reset();
    }

    static constexpr int kTutorialDone = 12;

    // The advisor's tutorial, as a new player follows it: the keep and the barracks, the first defence
    // with its own advisor, then the farm, the houses, the lumber mill and the market.
    void Tutorial() {
        auto build = [this](const char* control) {
            Press("TutorialManager.Interact");
            Press("TutorialManager.Interact");
            Press("TutorialManager.OpenBuildingPanel");
            Step(0.5);
            Press(control);
            Step(3.7);
        };
        Press("TutorialManager.Interact");
        Step(1);
        Press("TutorialManager.OpenBuildingPanel");
        Step(0.5);
        Press("TutorialManager.BuildKeep");
        Step(3.7);
        build("TutorialManager.BuildBarracks");
        Press("CityBuilder.ToFightScene");
        Do("until scene FightScene 10");
        Step(0.5);
        for (const char* control :
             {"FightSceneTutorial.Interact", "FightSceneTutorial.HideSelectInfantryMenuButton",
              "FightSceneTutorial.EquipInfantry", "FightSceneTutorial.HideSelectedSpearmanMenu",
              "FightSceneTutorial.EquipSpearman", "FightSceneTutorial.HideStartAttackButton"})
            Press(control);
        Step(5.5);
        Press("FightSceneTutorial.Recruit1Infantry");
        double start = Played();
        for (int i = 0; i < 240 && !HasText("Victory!"); ++i) {
            Step(0.5);
            for (const char* spawn : {"SpawnInfantry", "SpawnSpearman"})
                PressIfResponsive(std::string("AllySpawner.") + spawn);
        }
        Event("wave", "1\t1\t-\t-\t" + Fixed(Played() - start) + "\t-\ttutorial\t-");
        Press("FightManager.GoNeutral");
        Step(0.5);
        Press("FightSceneTutorial.BackToCity");
        Do("until scene City 10");
        Step(1);
        build("TutorialManager.BuildFarm");
        build("TutorialManager.BuildHouses");
        build("TutorialManager.BuildLumbermill");
        build("TutorialManager.BuildMarket");
        Press("TutorialManager.Interact");
        Step(1);
        Press("TutorialManager.Interact");
        Step(0.5);
        if (SaveStore::GetInt(Keys::TutorialProgress, 0) < kTutorialDone)
            throw Failure{"the tutorial did not finish (progress " +
                          std::to_string(SaveStore::GetInt(Keys::TutorialProgress, 0)) + ")"};
        Event("tutorial", "");
    }

    // The panels that greet a returning player come a moment after the city: take what they give, until
    // the city's own controls are free.
    void Greet() {
        if (Scene() != "City") return;
        for (int i = 0; i < 40; ++i) {
            bool pressed = false, free = false;
            for (auto& [label, responsive] : Buttons()) {
                free = free || (responsive && label == "CityBuilder.ToFightScene");
                for (const char* control : kGreetings)
                    if (!pressed && responsive && label == control) pressed = Press(label);
            }
            if (free && !pressed && i >= 6) return;  // three seconds without a greeting
            if (!pressed) Step(0.5);
        }
    }

    // Every building in the build order: tap it, open its panel, buy what responds (the blacksmith's
    // cards are picked one by one first), close.
    void Shop() {
        if (Scene() != "City") return;
        for (const char* building : kBuildOrder) {
            if (!Tap(building)) continue;
            if (!Press("CityBuilder.OpenBuildingCanvas")) continue;
            Step(0.5);
            for (auto& [label, responsive] : Buttons())
                if (responsive && label == "Market.CollectFreeChest") Press(label);
            OpenChests();
            for (int guard = 0; guard < 12; ++guard) {
                bool bought = false;
                for (auto& [label, responsive] : Buttons()) {
                    if (!responsive) continue;
                    if (label.rfind("Blacksmith.VoidSwitchTo", 0) == 0) {
                        Press(label);
                        for (auto& [l2, r2] : Buttons())
                            if (r2 && l2.rfind("Blacksmith.Upgrade", 0) == 0 && Press(l2)) {
                                Event("buy", l2);
                                bought = true;
                                break;
                            }
                        if (bought) break;
                        continue;
                    }
                    if (!IsPurchase(label)) continue;
                    if (Press(label)) {
                        Event("buy", label);
                        bought = true;
                        Step(3.8);  // the construction, and the lock after it
                        break;
                    }
                }
                if (!bought) break;
            }
            CloseAll();
            Step(0.2);
            PressIfResponsive("CityCameraController.SetTopDownCamera");
            Step(0.5);
        }
    }

    // The chests won in hunts and the market's free one, opened one by one in the workshop: hero
    // experience, wood, gems or the metal that the blacksmith's levels ask for besides coins.
    // Short of metal for the blacksmith's next level (two more than its own level), it buys a chest
    // when the coins pay for one.
    void OpenChests() {
        const int metalWanted = SaveStore::GetInt(Buildings::Blacksmith.levelKey, 0) + 2;
        if (SaveStore::GetInt(Keys::UpgradeMaterials, 0) < metalWanted &&
            PressIfResponsive("WorkshopResearch.Purchase1Chest"))
            Event("buy", "WorkshopResearch.Purchase1Chest");
        for (int guard = 0; guard < 50 && PressIfResponsive("WorkshopResearch.OpenChest"); ++guard) {
            Step(0.3);
            for (auto& [label, responsive] : Buttons())
                if (responsive && label.rfind("WorkshopResearch.Collect", 0) == 0 && Press(label)) break;
            Step(0.2);
        }
    }

    // Waits for a result panel's control, closing the interstitial ad that may come first; false when
    // it has not come within half a minute.
    bool AwaitControl(const std::string& label) {
        for (int i = 0; i < 60; ++i) {
            if (Responsive(label)) return true;
            Do("ads close");
            Step(0.5);
        }
        return false;
    }

    // Closes whatever panel is open, the innermost first.
    void CloseAll() {
        for (int round = 0; round < 4; ++round) {
            bool closed = false;
            for (auto& [label, responsive] : Buttons())
                if (responsive && label.find(".Close") != std::string::npos && Press(label)) {
                    closed = true;
                    break;
                }
            if (!closed) return;
        }
    }

    void Snapshot() {
        std::string s;
        auto add = [&s](const std::string& key, int value) {
            s += (s.empty() ? "" : "\t") + key + "=" + std::to_string(value);
        };
        for (const char* key : {"Coins", "Wood", "Food", "Gems", "Level", "HeroLevel"})
            add(key, SaveStore::GetInt(key, 0));
        for (const auto& row : Buildings::Table) add(row.levelKey, SaveStore::GetInt(row.levelKey, 0));
        add("settlements", Settlements());
        add("Silver", SaveStore::GetInt(Keys::Silver, 0));
        add("TaxAmount", SaveStore::GetInt(Keys::TaxAmount, 0));
        Event("snapshot", s);
    }

    int Settlements() {
        int taken = 0;
        for (int i = 1; i <= kPlayableSettlements; ++i)
            taken += SaveStore::GetInt(SettlementConqueredKey(i), 0) > 0;
        return taken;
    }

    // ---- fights ----

    // The deck: the best tier of each kind the preparation screen offers.
    void PickDeck() {
        for (const char* kind : {"Infantry", "Spearman", "Archer", "Mage", "Cavalry"}) {
            std::string open = std::string("DeckSelector.Open") + kind + "SelectionMenu";
            if (!PressIfResponsive(open)) continue;
            std::string best;
            for (auto& [label, responsive] : Buttons())
                if (responsive && label.rfind(std::string("DeckSelector.Equip") + kind, 0) == 0) best = label;
            if (!best.empty()) Press(best);
            PressIfResponsive("DeckSelector.CloseUnitMenus");
        }
    }

    // Deploys by the policy: eager presses every control that responds; careful answers the gate
    // defence's announced kinds with their counters (DeployCounters) and, in an expedition, waits for an
    // enemy in sight. One press a frame, as a finger presses: the deployment refreshes its controls once
    // a frame, so two presses in one frame both spent from a pool that paid for one (it goes below zero).
    void Deploy(const std::string& first, const std::string& second, int& turn, bool urgent = false) {
        auto buttons = Buttons();
        auto ready = [&](const std::string& spawn) {
            for (auto& [l, r] : buttons)
                if (r && l == "AllySpawner." + spawn) return true;
            return false;
        };
        if (policy_.eager) {
            for (const char* spawn : kAllSpawns)
                if (ready(spawn) && Press(std::string("AllySpawner.") + spawn)) {
                    Step(kFrame);
                    buttons = Buttons();
                }
            return;
        }
        if (!first.empty()) {
            DeployCounters(first, second, turn, urgent, ready, buttons);
            return;
        }
        if (Count("Enemy") == 0) return;
        // The expeditions, where nothing is announced. With an enemy in sight it holds nothing back, up to
        // three squads a look: the counters to foot soldiers, and every third squad support (archers or
        // mages behind the line) when the pool pays for it.
        for (int squads = 0; squads < 3; ++squads) {
            int t = turn++;
            const std::string& enemy = (t % 2 == 0) ? first : second;
            std::vector<std::string> order;
            for (const char* spawn : kSupport) order.emplace_back(spawn);
            for (const std::string& spawn : Counters(enemy))
                order.insert(t % 3 == 2 ? order.end() : order.begin() + static_cast<long>(order.size() - 2), spawn);
            bool sent = false;
            for (const std::string& spawn : order)
                if (!sent && ready(spawn)) sent = Press("AllySpawner." + spawn);
            if (!sent) return;
            Step(kFrame);
            buttons = Buttons();
        }
    }

    // The gate defence, where the two coming kinds are announced: from the fight's start (the briefing
    // said what comes), each squad is the counter to the bigger threat of the two, never one the other
    // kind breaks, and the player waits for the pool to pay for that counter rather than sending a
    // cheaper squad that does less against it; once the gate is under attack anything that answers goes.
    // Every third squad against foot soldiers is a mage or an archer behind the line (cavalry halves
    // their shots and rides them down, so none while it comes).
    template <class Ready>
    void DeployCounters(const std::string& first, const std::string& second, int& turn, bool urgent,
                        const Ready& ready, std::vector<std::pair<std::string, bool>>& buttons) {
        const std::string threat = Threat(first, second);
        for (int squads = 0; squads < 3; ++squads) {
            std::vector<std::string> order;
            // Nothing the other announced kind breaks: a counter to one kind that the other rides down or
            // spears is no answer to the wave.
            auto fits = [&](const std::string& spawn) {
                return Equipped(spawn) && !BrokenBy(spawn, first) && !BrokenBy(spawn, second);
            };
            bool support = turn % 3 == 2;
            if (support)
                for (const char* spawn : kSupport)
                    if (fits(spawn)) order.emplace_back(spawn);
            for (const std::string& spawn : GateCounters(threat))
                if (fits(spawn)) order.push_back(spawn);
            if (order.empty() && Equipped("SpawnSpearman")) order.emplace_back("SpawnSpearman");
            if (order.empty()) return;
            bool sent = false;
            for (size_t i = 0; i < order.size() && !sent; ++i) {
                if (ready(order[i])) sent = Press("AllySpawner." + order[i]);
                if (!urgent) break;  // wait for the wanted squad
            }
            if (!sent) return;
            ++turn;
            Step(kFrame);
            buttons = Buttons();
        }
    }

    static constexpr double kFrame = 1.0 / 60;

    // The kind the player most needs to answer: of the announced kinds, the one with the most health on
    // the field (the health bars over the enemy show it; the warlord fights as infantry does).
    std::string Threat(const std::string& first, const std::string& second) {
        std::map<std::string, double> health;
        std::istringstream in(Do("objects Enemy"));
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
            if (fields.size() < 4) continue;
            const std::string& name = fields[0];
            const char* kind = name.find("Cavalry") != std::string::npos   ? "cavalry"
                               : name.find("Spearman") != std::string::npos ? "spearman"
                               : name.find("Infantry") != std::string::npos || name.find("Warlord") != std::string::npos
                                   ? "infantry"
                                   : nullptr;
            if (kind) health[kind] += std::atof(fields[3].c_str());
        }
        // Before any is in sight, the toughest of the two announced.
        auto rank = [](const std::string& kind) { return kind == "cavalry" ? 2 : kind == "infantry" ? 1 : 0; };
        std::string best = rank(second) > rank(first) ? second : first;
        for (const std::string& kind : {first, second})
            if (health[kind] > health[best]) best = kind;
        return best;
    }

    // Whether the deck holds a tier of the kind a deployment control sends (the deck's slot shows it).
    static bool Equipped(const std::string& spawn) {
        static const std::map<std::string, int> kRoster = {{"SpawnInfantry", 0}, {"SpawnSpearman", 1},
                                                           {"SpawnArcher", 2},   {"SpawnCavalery", 3},
                                                           {"SpawnMage", 4}};
        auto it = kRoster.find(spawn);
        return it != kRoster.end() && SaveStore::GetInt(RosterKeys::City[it->second].equipped, 0) > 0;
    }

    // Fights a visit to the gate before the city spends what they earned: at four, a run of wins kept
    // the coins of a level or two unspent for eleven minutes; at two, the first day's waves were fought
    // by an army home too often to win four in five of them.
    static constexpr int kFightsAVisit = 3;

    void Defend() {
        Press("CityBuilder.ToFightScene");
        Do("until scene FightScene 10");
        Step(0.5);
        int fights = 0;
        while (TimeLeft() && fights < kFightsAVisit) {
            PickDeck();
            FightManager* manager = FightManager::instance.get();
            if (!manager) throw Failure{"no fight manager in the gate defence"};
            int level = SaveStore::GetInt(Keys::Level, 1);
            std::string first = manager->firstUnit, second = manager->secondUnit;
            if (!Press("FightManager.StartFight")) throw Failure{"the fight does not start"};
            double start = Played(), breach = -1;
            int turn = 0;
            while (!manager->hasWon && !manager->hasLost && Played() - start < 600) {
                Deploy(first, second, turn, manager->gateHealth < manager->maxGateHealth);
                PressIfResponsive("ArrowBarrage.ShootArrowBarrage");
                Step(0.25);
                if (breach < 0 && manager->gateHealth < manager->maxGateHealth) breach = Played();
            }
            double length = Played() - start;
            bool won = manager->hasWon;
            float left = std::max(0.f, manager->gateHealth);
            Event("wave", std::to_string(level) + "\t" + (won ? "1" : "0") + "\t" + Fixed(left) + "\t" +
                              Fixed(manager->maxGateHealth) + "\t" + Fixed(length) + "\t" +
                              (won || breach < 0 ? "-" : Fixed(Played() - breach)) + "\t" + first + "\t" +
                              second);
            ++fights;
            if (!AwaitControl("FightManager.GoNeutral") || !Press("FightManager.GoNeutral")) break;
            Step(0.5);
            if (!won) break;  // a lost wave sends the player home to build up
        }
        Press("FightManager.GoToCity");
        Do("until scene City 20");
        Step(0.5);
    }

    // ---- the castle mode: silver, houses, research, defences, a wave, a raid on the world map ----

    // From the city's pause menu to the title and its Castle control; the castle's own spending, one
    // wave, and (after a won wave, with time left) a raid on the next village; home by the castle's pause
    // menu and the title's Play.
    void Castle() {
        if (!Press("CityBuilder.ShowPausePanel") || !Press("PauseMenu.MainMenu")) return;
        bool in = false;
        for (int i = 0; i < 40 && !in; ++i) {
            Step(0.5);
            in = PressIfResponsive("SkipTutorialOffer.Castle");
        }
        if (!in) throw Failure{"the title offers no way into the castle"};
        Do("until scene CastleScene 10");
        Step(0.5);
        CastleShop();
        bool won = CastleWave();
        if (won && TimeLeft() && PressIfResponsive("GameManager.ToWorldMap")) {
            Do("until scene WorldMap 10");
            Step(0.5);
            Raid();
            if (Scene() == "WorldMap") Press("WorldMap.ToCastle");
            Do("until scene CastleScene 10");
            Step(0.5);
            CastleShop();
        } else {
            PressIfResponsive("GameManager.Continue");
            Step(0.5);
        }
        Press("GameManager.PauseGame");
        Press("GameManager.MainMenu");
        bool home = false;
        for (int i = 0; i < 40 && !home; ++i) {
            Step(0.5);
            home = PressIfResponsive("SkipTutorialOffer.Play");
        }
        if (!home) throw Failure{"the title offers no way back into the city"};
        Do("until scene City 20");
        Step(1);
        Greet();
    }

    int Silver() { return SaveStore::GetInt(Keys::Silver, 0); }
    static constexpr int kCastleHouse = 800;  // a house's price, as its panel shows it

    // Presses a castle control and reports what it cost, when it cost anything.
    bool CastleBuy(const std::string& label) {
        int before = Silver();
        if (!PressIfResponsive(label)) return false;
        Step(0.2);
        if (Silver() >= before) return false;
        Event("castlebuy", label + "\t" + std::to_string(before - Silver()));
        return true;
    }

    // The castle's spending, the soldiers first: the chest, the three buildings that open a kind, the
    // research, the houses (a house pays for itself in about 13 minutes of tax), the headquarters'
    // command points, the defences.
    void CastleShop() {
        if (PressIfResponsive("Chest.ChestClick")) {
            Step(0.3);
            PressIfResponsive("GameManager.CloseChestPanel");
        }
        for (const char* name : {"barracks", "archery", "stable"}) {
            if (!Tap(name)) continue;
            Step(0.2);
            if (!CastleBuy("Building.Build")) PressIfResponsive("Building.ClosePurchasePanel");
            Step(0.2);
        }
        if (PressIfResponsive("CastlePanels.OpenResearch")) {
            Step(0.2);
            for (int guard = 0; guard < 8; ++guard) {
                bool bought = false;
                for (auto& [label, responsive] : Buttons())
                    if (responsive && label.rfind("ResearchManager.Research", 0) == 0 && CastleBuy(label)) {
                        bought = true;
                        break;
                    }
                if (!bought) break;
            }
            PressIfResponsive("CastlePanels.CloseResearch");
            Step(0.2);
        }
        for (int id = 1; id <= 16; ++id) {
            if (Silver() < kCastleHouse) break;
            if (!Tap("House" + std::to_string(id))) continue;
            Step(0.2);
            if (!CastleBuy("HouseScript.UpgradeHouse")) PressIfResponsive("HouseScript.CloseHousePanel");
            Step(0.2);
        }
        if (Tap("headquarters")) {
            Step(0.2);
            for (int guard = 0; guard < 6 && CastleBuy("Building.UpgradeStartingCommandPoints"); ++guard) {
            }
            CastleBuy("Building.UpgradeCommandPointsRegeneration");
            PressIfResponsive("Building.ClosePurchasePanel");
            Step(0.2);
        }
        if (PressIfResponsive("CastlePanels.OpenDefences")) {
            Step(0.2);
            for (int guard = 0; guard < 8; ++guard) {
                bool bought = false;
                for (auto& [label, responsive] : Buttons())
                    if (responsive && label.rfind("BuildManager.", 0) == 0 && CastleBuy(label)) {
                        bought = true;
                        break;
                    }
                if (!bought) break;
            }
            PressIfResponsive("CastlePanels.CloseDefences");
            Step(0.2);
        }
    }

    // The castle's squads that respond, dearest first (careful: one at a time with an enemy in sight;
    // eager: all it can afford).
    void CastleDeploy(const char* owner) {
        static const char* kSpawns[] = {"SpawnKnight",   "SpawnTwohandedSwordsman", "SpawnCavalery",
                                        "SpawnHeavyInfantry", "SpawnHalebardier",   "SpawnFootMan",
                                        "SpawnSpearman", "SpawnArcher",             "SpawnPeasant"};
        if (!policy_.eager && Count("Enemy") == 0) return;
        auto buttons = Buttons();
        for (const char* spawn : kSpawns) {
            std::string label = std::string(owner) + "." + spawn;
            for (auto& [l, r] : buttons)
                if (r && l == label) {
                    Press(label);
                    if (!policy_.eager) return;
                }
        }
    }

    bool CastleWave() {
        int level = SaveStore::GetInt(Keys::Level, 1);
        if (!Press("GameManager.StartAttack")) return false;
        GameManager* m = GameManager::instance.get();
        if (!m) throw Failure{"no castle manager in the castle"};
        double start = Played();
        while (!m->gameWon && !m->gameLost && Played() - start < 400) {
            CastleDeploy("GameManager");
            Step(0.25);
        }
        bool won = m->gameWon;
        Event("castle", std::to_string(level) + "\t" + (won ? "1" : "0") + "\t" + Fixed(Played() - start) +
                            "\t" + std::to_string(Silver()) + "\t" +
                            std::to_string(SaveStore::GetInt(Keys::TaxAmount, 0)));
        AwaitControl(won ? "GameManager.ToWorldMap" : "GameManager.Continue");
        return won;
    }

    // The next village not yet taken, raided with as much strength as leaves the castle half its silver.
    void Raid() {
        int next = 0;
        for (int id = 1; id <= 13 && !next; ++id)
            if (SaveStore::GetInt(Keys::VillageConquered(id), 0) == 0) next = id;
        if (!next || !Tap("Village" + std::to_string(next))) return;
        Step(0.2);
        auto cost = [this] {
            std::string t = Do("texts");
            auto at = t.find("Cost: ");
            return at == std::string::npos ? 0 : std::atoi(t.c_str() + at + 6);
        };
        for (int guard = 0; guard < 40 && cost() * 2 < Silver(); ++guard)
            if (!Press("VillageScript.AddStrenght") || Silver() < cost()) break;
        if (cost() > Silver() || !PressIfResponsive("VillageScript.StartConquer")) {
            PressIfResponsive("VillageScript.CloseVillagePanel");
            return;
        }
        Do("until scene VillageScene 10");
        Step(0.5);
        double start = Played();
        bool won = false, over = false;
        while (Played() - start < 400) {
            DungeonInvazion* d = DungeonInvazion::instance.get();
            if (!d) break;
            won = d->stageWon;
            over = won || d->stageLost;
            if (over) break;
            CastleDeploy("DungeonInvazion");
            Step(0.25);
        }
        Event("raid", std::to_string(next) + "\t" + (won ? "1" : "0") + "\t" + Fixed(Played() - start) + "\t" +
                          (over ? "over" : "unfinished"));
        if (AwaitControl("DungeonInvazion.Continue")) Press("DungeonInvazion.Continue");
        Do("until scene WorldMap 20");
        Step(0.5);
    }

    // ---- the campaign: a hunt, the dungeon, the next settlement or the castle, in turn ----

    void Campaign() {
        Press("CityBuilder.ToCampaignScene");
        Do("until scene Campaign 10");
        Step(0.5);
        int pick = campaignTurn_++ % 4;
        if (pick == 0)
            Hunt();
        else if (pick == 1)
            Dungeon();
        else if (pick == 2)
            Invade();
        else {
            PressIfResponsive("CampaignManager.ToCity");
            Do("until scene City 20");
            Step(0.5);
            Castle();
            return;
        }
        if (Scene() != "City") {
            PressIfResponsive("CampaignManager.ToCity");
            Do("until scene City 20");
        }
        Step(0.5);
    }

    template <class Manager>
    void Battle(const char* what, const std::string& which, Manager* (*manager)(), const char* start,
                const char* back) {
        Step(0.5);
        if (start) Press(start);
        Step(0.2);
        double began = Played();
        int turn = 0;
        bool won = false, over = false;
        while (Played() - began < 400) {
            Manager* m = manager();
            if (!m) break;
            won = Won(*m);
            over = won || Lost(*m);
            if (over) break;
            Deploy("", "", turn);
            Step(0.25);
        }
        Event(what, which + "\t" + (won ? "1" : "0") + "\t" + Fixed(Played() - began) + "\t" +
                        (over ? "over" : "unfinished"));
        if (!over) {
            // Still standing when the bot has seen enough (the dungeon's waves never stop while the army
            // holds): back to the map by the pause sheet.
            const std::string owner = std::string(back).substr(0, std::string(back).find('.'));
            Press(owner + ".PauseGame");
            Step(0.2);
            if (PressIfResponsive(owner + ".ToCampaign")) {
                Do("until scene Campaign 20");
                Step(0.5);
                return;
            }
        }
        if (AwaitControl(back)) Press(back);
        Do("until scene Campaign 20");
        Step(0.5);
    }

    static bool Won(MonsterHuntManager& m) { return m.won; }
    static bool Lost(MonsterHuntManager& m) { return m.lost; }
    static bool Won(InvasionManager& m) { return m.hasWon; }
    static bool Lost(InvasionManager& m) { return m.hasLost; }
    static bool Won(DungeonManager&) { return false; }
    static bool Lost(DungeonManager& m) { return m.dungeonFinished; }

    void Hunt() {
        if (!Tap("HuntHex")) return;
        Step(0.2);
        std::string monster;
        for (auto& [label, responsive] : Buttons())
            if (responsive && label.rfind("HuntHex.SelectMonster", 0) == 0) monster = label;
        if (monster.empty() || !Press(monster) || !PressIfResponsive("HuntHex.Hunt")) {
            PressIfResponsive("HuntHex.CloseMonsterHuntPanel");
            return;
        }
        Do("until scene MonsterHuntScene 10");
        auto name = monster.substr(monster.find('(') + 1);
        name = name.substr(0, name.size() - 1);
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        Battle<MonsterHuntManager>(
            "hunt", name, [] { return MonsterHuntManager::instance.get(); },
            "MonsterHuntManager.StartMonsterHunt", "MonsterHuntManager.GoToCampaign");
    }

    void Dungeon() {
        if (!Tap("DungeonHex")) return;
        Step(0.2);
        if (!PressIfResponsive("DungeonHex.EnterDungeon")) {
            PressIfResponsive("DungeonHex.CloseDungeonPanel");
            return;
        }
        Do("until scene DungeonScene 10");
        Battle<DungeonManager>(
            "dungeon", std::to_string(SaveStore::GetInt(Keys::MaxDungeonWave, 0)),
            [] { return DungeonManager::instance.get(); }, nullptr, "DungeonManager.Continue");
        PressIfResponsive("DungeonManager.GoToCity");
    }

    void Invade() {
        int next = 0;
        for (int i = 1; i <= kPlayableSettlements && !next; ++i)
            if (SaveStore::GetInt(SettlementConqueredKey(i), 0) == 0) next = i;
        if (!next || !Tap("Settlement" + std::to_string(next))) return;
        Step(0.2);
        if (!PressIfResponsive("CampaignManager.Invade")) {
            PressIfResponsive("CampaignManager.CloseSettlementPanel");
            return;
        }
        Do("until scene InvasionScene 10");
        Battle<InvasionManager>(
            "invasion", std::to_string(next), [] { return InvasionManager::instance.get(); },
            "InvasionManager.StartInvasion", "InvasionManager.ToCampaign");
    }

public:
    // ---- the reference army: each hunt and settlement against the same army ----

    // Each monster at its first hunt and each settlement in turn, fought on a save that has nothing but
    // what the fight needs: the deck's five kinds at tier I, no blacksmith levels, the earlier monster or
    // settlement beaten so this one opens, food enough. The squads go as the careful player sends them in
    // an expedition, and the fight's clock is held off, so the army (its pool growing without end) wins
    // every one in the end: what changes from one fight to the next is the monster or the settlement
    // alone, so the seconds it takes are that one's own difficulty. Writes
    //   reference  DRAW  hunt|invasion  WHAT  WON  SECONDS  LEFT_PERCENT
    // (LEFT_PERCENT: the monster's health or the settlement gate's left when the limit ended it).
    void Reference() {
        const int draws = options_.referenceDraws > 0 ? options_.referenceDraws : kReferenceDraws;
        const int all = Monsters::kCount + kPlayableSettlements;
        const int fights = options_.referenceFights > 0 ? std::min(options_.referenceFights, all) : all;
        for (int draw = 1; draw <= draws; ++draw)
            for (int i = 0; i < fights; ++i) {
                if (i < Monsters::kCount)
                    ReferenceFight("hunt", Monsters::Table[i].id, "HuntHex", draw, [i] {
                        for (int j = 0; j < i; ++j) SaveStore::SetInt(Monsters::Table[j].levelKey, 1);
                    });
                else {
                    int n = i - Monsters::kCount + 1;
                    ReferenceFight("invasion", std::to_string(n), "Settlement" + std::to_string(n), draw, [n] {
                        for (int j = 1; j < n; ++j) SaveStore::SetInt(SettlementConqueredKey(j), 1);
                    });
                }
            }
    }

private:
    static constexpr double kReferenceLimit = 900;
    // Each fight is fought this many times with other draws of the game's dice (which kind each
    // settlement wave brings, above all), so the measure is the kind mix's mean, not one draw's luck.
    static constexpr int kReferenceDraws = 6;

    template <class Prepare>
    void ReferenceFight(const char* what, const std::string& which, const std::string& place, int draw,
                        const Prepare& prepare) {
        Driver::Options d;
        d.store = storePath_;
        d.seed = options_.seed * 1000 + static_cast<uint64_t>(draw);
        d.clock = DateTime{kFirstDayUtc + 8 * 3600, 0}.ToText().substr(0, 19);
        errors_.str(std::string());
        driver_ = std::make_unique<Driver>(d, said_, errors_);
        if (driver_->storeFailed()) throw Failure{"cannot open the store: " + errors_.str()};
        sittingStart_ = Clock::NowTicks();
        sittingLength_ = 1e9;
        Do("start");
        Do("store clear");
        SaveStore::SetInt(Keys::TutorialProgress, kTutorialDone);
        SaveStore::SetInt(Keys::Food, 100000);
        for (const auto& kind : RosterKeys::City) SaveStore::SetInt(kind.equipped, 1);
        prepare();
        Do(std::string("scene ") + Scenes::Campaign);
        Step(0.5);
        if (!Tap(place)) throw Failure{std::string("the campaign map does not open the ") + what + " " + which};
        Step(0.2);
        bool won = false, over = false;
        double began = 0, left = 100;
        auto fight = [&](auto manager, auto won_, auto lost_, auto share) {
            Step(0.5);
            began = Played();
            int turn = 0;
            while (Played() - began < kReferenceLimit) {
                auto* m = manager();
                if (!m) break;
                m->remainingTimer = std::max(m->remainingTimer, 10.f);  // the clock held off
                won = won_(*m);
                over = won || lost_(*m);
                left = share(*m);
                if (over) break;
                Deploy("", "", turn);
                Step(0.25);
            }
        };
        if (std::string(what) == "hunt") {
            std::string monster;
            for (auto& [label, responsive] : Buttons())
                if (responsive && label.rfind("HuntHex.SelectMonster", 0) == 0) monster = label;
            if (monster.empty() || !Press(monster) || !PressIfResponsive("HuntHex.Hunt"))
                throw Failure{"the hunting ground does not start the hunt of " + which};
            Do("until scene MonsterHuntScene 10");
            Step(0.5);
            Press("MonsterHuntManager.StartMonsterHunt");
            fight([] { return MonsterHuntManager::instance.get(); },
                  [](MonsterHuntManager& m) { return m.won; }, [](MonsterHuntManager& m) { return m.lost; },
                  [](MonsterHuntManager& m) {
                      return m.maxMonsterHp > 0 ? 100.0 * std::max(0.f, m.currentMonsterHp) / m.maxMonsterHp : 100.0;
                  });
        } else {
            if (!PressIfResponsive("CampaignManager.Invade"))
                throw Failure{"the campaign map does not invade settlement " + which};
            Do("until scene InvasionScene 10");
            Step(0.5);
            Press("InvasionManager.StartInvasion");
            fight([] { return InvasionManager::instance.get(); }, [](InvasionManager& m) { return m.hasWon; },
                  [](InvasionManager& m) { return m.hasLost; },
                  [](InvasionManager& m) {
                      return m.maxGateHealth > 0 ? 100.0 * std::max(0.f, m.gateHealth) / m.maxGateHealth : 0.0;
                  });
        }
        out_ << "reference\t" << draw << "\t" << what << "\t" << which << "\t" << (won ? "1" : "0") << "\t"
             << Fixed(Played() - began) << "\t" << Fixed(won ? 0 : left) << "\n";
        Do("quit");
        driver_.reset();
    }

public:
    std::string storePath_;

private:
    const Options& options_;
    const Policy& policy_;
    std::ostream& out_;
    std::ostream& err_;
    std::ostringstream said_, errors_;
    std::unique_ptr<Driver> driver_;
    int day_ = 1, sittingCount_ = 0, outings_ = 0, campaignTurn_ = 0;
    uint64_t sittingStart_ = 0;
    double sittingLength_ = 0, playedBefore_ = 0;
    std::string storeDump_;
    bool trace_ = std::getenv("MERLON_BOT_TRACE") != nullptr;  // every command and answer on err
};

}  // namespace

const char* Policies() { return "careful, eager, idle, reference"; }
bool KnownPolicy(const std::string& name) { return Find(name) != nullptr || name == kReference; }

int Run(const Options& options, std::ostream& out, std::ostream& err) {
    const bool reference = options.policy == kReference;
    const Policy* policy = Find(reference ? "careful" : options.policy);
    if (!policy) {
        err << "error: unknown policy " << options.policy << " (" << Policies() << ")\n";
        return 1;
    }
    if (!(options.days > 0) || options.days > 366) {
        err << "error: days must be more than 0 and at most 366\n";
        return 1;
    }
    if (!(options.minutes >= 0) || options.minutes > 600) {
        err << "error: minutes must be from 0 to 600\n";
        return 1;
    }
    std::string dir;
    std::string store = options.store;
    if (store.empty()) {
        char pattern[] = "/tmp/merlon-bot-XXXXXX";
        if (!mkdtemp(pattern)) {
            err << "error: no temporary folder for the store\n";
            return 1;
        }
        dir = pattern;
        store = dir + "/save.db";
    }
    int code = 0;
    {
        Player player(options, *policy, out, err);
        player.storePath_ = store;
        try {
            if (reference)
                player.Reference();
            else
                player.Play();
        } catch (const Failure& f) {
            err << "error: bot " << options.policy << ": " << f.what << "\n";
            code = 1;
        }
    }
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return code;
}

}  // namespace Bot
