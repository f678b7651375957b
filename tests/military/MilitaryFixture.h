#pragma once
// The city with its military buildings' panels, for their tests: a building's state and level set
// before the city loads, its panel opened as the building view's enter control opens it, and the store
// read back.
#include "city/EconomyFixture.h"
#include "core/Vocabulary.h"
#include "platform/Random.h"

class MilitaryFixture : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        SaveStore::SetInt(Keys::TutorialProgress, 12);
        Random::Seed(7);
    }
    // A building at `level`: built once when above 0.
    static void SetBuilding(const char* name, int level) {
        SaveStore::SetInt(std::string(name) + "Level", level);
        SaveStore::SetString(std::string(name) + "State", level > 0 ? "built" : "");
    }
    static void SetFunds(int coins, int wood) {
        SaveStore::SetInt(Keys::Coins, coins);
        SaveStore::SetInt(Keys::Wood, wood);
    }
    // Closes whatever is open and opens the plot's panel afresh, so it reads the store again.
    GameObject& Reopen(int plot) {
        City().ClosePreviousCanvas();
        GameObject& panel = OpenPanel(plot);
        Frame();
        return panel;
    }
    static std::string Status(const std::string& label) { return Ui::ToString(Press(label).status); }
    // Whether the control is there for the player and answers (without pressing it).
    static bool Responsive(const std::string& label) {
        Button* b = Find(label);
        return b && b->responsive();
    }
    static int Int(const char* key, int def = 0) { return SaveStore::GetInt(key, def); }
};
