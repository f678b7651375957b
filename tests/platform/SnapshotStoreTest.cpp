// The browser build's store, on a map standing in for the page's local storage: what survives a
// reload, what one frame's write holds, and what happens to damaged data and storage that refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/Log.h"
#include "platform/SnapshotStore.h"

namespace {

// Each test owns its storage as a plain map, so a second store opened on the same object sees just
// what the first one wrote. Reads and writes can be refused separately, and a refused call sets
// the error and changes neither items nor the counter.
struct MapMedium : SnapshotMedium {
    std::map<std::string, std::string> items;
    // Goes up only after the refusal check and for whatever name is written, so tests can tell one
    // combined write from several.
    int writes = 0;
    bool refuseReads = false, refuseWrites = false;

    // A missing name is no failure: it returns true with text empty. False is kept for storage
    // that refuses.
    bool Read(const std::string& name, std::optional<std::string>& text, std::string& error) override {
        if (refuseReads) {
            error = "the page may not use its local storage (SecurityError: denied)";
            return false;
        }
        auto it = items.find(name);
        text = it == items.end() ? std::nullopt : std::optional<std::string>(it->second);
        return true;
    }
    bool Write(const std::string& name, const std::string& text, std::string& error) override {
        if (refuseWrites) {
            error = "QuotaExceededError: full";
            return false;
        }
        ++writes;
        items[name] = text;
        return true;
    }
    void Remove(const std::string& name) override { items.erase(name); }
    bool Has(const std::string& name) override { return items.count(name) != 0; }
};

// The page's two copies: the local-storage item and its copy in IndexedDB, each with its number; a
// write of the save writes both, as the page does.
struct TwoCopyMedium : MapMedium {
    std::optional<std::string> copy;
    bool copyNewer = false;
    // Lists the newer copy first and leaves out one that is absent, so texts may come back empty
    // with a true result. With both present, copyNewer true gives copy then item, and false gives
    // item then copy. A refused read fails the whole call, even when the copy exists.
    bool ReadCopies(const std::string& name, std::vector<std::string>& texts, std::string& error) override {
        std::optional<std::string> item;
        if (!Read(name, item, error)) return false;
        texts.clear();
        if (copyNewer && copy) texts.push_back(*copy);
        if (item) texts.push_back(*item);
        if (!copyNewer && copy) texts.push_back(*copy);
        return true;
    }
    bool Write(const std::string& name, const std::string& text, std::string& error) override {
        if (!MapMedium::Write(name, text, error)) return false;
        // Only the save is mirrored. Data put aside under another name goes to the map alone;
        // mirroring it too would overwrite the copy that may be the whole one. After a save both
        // texts are equal, so the item counts as first again.
        if (name == "merlon") copy = text, copyNewer = false;
        return true;
    }
    void Remove(const std::string& name) override {
        MapMedium::Remove(name);
        // Clears both places, or the removed save would come back from the copy at the next open.
        if (name == "merlon") copy.reset();
    }
};

class SnapshotStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logs::SetEcho(false);
        // Drops lines left by an earlier test, since tests here count lines or check that a phrase
        // is absent.
        Logs::Take();
    }
    // The echo setting is not part of the fixture and would otherwise stay off for tests that run
    // later.
    void TearDown() override { Logs::SetEcho(true); }

    // A reload: a new store on the same storage.
    SnapshotStore Reload() {
        SnapshotStore fresh;
        std::string error;
        // Has to be EXPECT: the ASSERT macros return without a value, which does not compile in a
        // function that returns a store.
        EXPECT_TRUE(fresh.Open(medium, "merlon", error)) << error;
        return fresh;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (auto& l : lines) all += l + "\n";
        return all;
    }

    MapMedium medium;
};

TEST_F(SnapshotStoreTest, EveryKindOfValueSurvivesAReload) {
    SnapshotStore store;
    std::string error;
    ASSERT_TRUE(store.Open(medium, "merlon", error));
    // The lowest int32_t, written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    store.Set("Coins", int32_t(-2147483647 - 1));
    store.Set("volume", 0.3f);
    // JSON has no number for NaN or infinity, so these two need a form of their own in the saved
    // text. NaN is unequal to itself, hence the isnan check after the reload.
    store.Set("odd", std::nanf(""));
    store.Set("far", -HUGE_VALF);
    store.Set("text", std::string("1.50"));  // stays a string
    // The length is given because the text holds a zero byte; without it the string would end
    // after two bytes. The first two bytes are not valid UTF-8 either.
    store.Set("bytes", std::string("\xff\xfe\0x", 4));
    store.Set("name", std::string("Château \"Merlon\""));
    ASSERT_TRUE(store.Flush());

    SnapshotStore back = Reload();
    // std::get throws when the value holds another type, so these lines check the kind as well as
    // the value.
    EXPECT_EQ(std::get<int32_t>(*back.Find("Coins")), -2147483647 - 1);
    EXPECT_EQ(std::get<float>(*back.Find("volume")), 0.3f);
    EXPECT_TRUE(std::isnan(std::get<float>(*back.Find("odd"))));
    EXPECT_EQ(std::get<float>(*back.Find("far")), -HUGE_VALF);
    EXPECT_EQ(std::get<std::string>(*back.Find("text")), "1.50");
    EXPECT_EQ(std::get<std::string>(*back.Find("bytes")), std::string("\xff\xfe\0x", 4));
    EXPECT_EQ(std::get<std::string>(*back.Find("name")), "Château \"Merlon\"");
    EXPECT_EQ(back.values().size(), 7u);
}

TEST_F(SnapshotStoreTest, AnOperationsWritesAreOneWriteAndNothingBeforeItsEnd) {
    SnapshotStore store;
    std::string error;
    ASSERT_TRUE(store.Open(medium, "merlon", error));
    store.BeginOperation();
    store.Set("dateQuit", std::string("2026-12-24 10:00:00"));
    store.BeginOperation();  // a nested one joins the outer
    store.Set("dateQuitCounted", std::string(""));
    store.EndOperation();
    // The inner EndOperation only closes its own level; the outer one is still open.
    EXPECT_EQ(medium.writes, 0);
    EXPECT_TRUE(Reload().values().empty()) << "a tab killed before the operation ends keeps none of it";
    store.EndOperation();
    EXPECT_EQ(medium.writes, 1);
    // The empty string counts as a stored value, so there are two entries.
    EXPECT_EQ(Reload().values().size(), 2u);
    store.Flush();  // nothing changed: nothing written
    EXPECT_EQ(medium.writes, 1);

    store.Set("Coins", int32_t(5));  // outside any operation: written at once
    EXPECT_EQ(medium.writes, 2);
    store.DeleteAll();
    EXPECT_TRUE(Reload().values().empty());
}

TEST_F(SnapshotStoreTest, DamagedOrForeignDataIsKeptAsideAndTheGameStartsFresh) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"{\"app\":\"merlon\",\"lay", "is damaged (not a readable snapshot)"},
        {"[1,2,3]", "is a stored item of another program"},
        {"{\"app\":\"other\",\"layout\":1,\"entries\":{}}", "is a stored item of another program"},
        {"{\"app\":\"merlon\",\"layout\":7,\"entries\":{}}",
         "has save layout 7, which this version of the game does not know"},
        {"{\"app\":\"merlon\",\"layout\":1,\"entries\":[]}", "is damaged (it has no entries)"},
    };
    for (const auto& c : cases) {
        // Replaces the whole map, so the item put aside in the previous case does not spoil the
        // count below.
        medium.items = {{"merlon", c.text}};
        SnapshotStore store;
        std::string error;
        // Damaged data does not make Open fail; only refused storage does.
        ASSERT_TRUE(store.Open(medium, "merlon", error)) << c.text;
        EXPECT_TRUE(store.values().empty());
        EXPECT_EQ(medium.items.count("merlon"), 0u);
        // Fatal on purpose: the next line dereferences begin().
        ASSERT_EQ(medium.items.size(), 1u);
        const auto& [aside, kept] = *medium.items.begin();
        // Only the prefix is checked; the full name found here is then expected in the log line.
        EXPECT_EQ(aside.rfind("merlon.corrupt-", 0), 0u) << aside;
        EXPECT_EQ(kept, c.text);
        std::string log = Joined(Logs::Take());
        EXPECT_NE(log.find("save store: merlon " + std::string(c.says) + "; kept it as " + aside +
                           " and started a fresh store"),
                  std::string::npos)
            << log;
    }
}

TEST_F(SnapshotStoreTest, AnUnreadableValueIsSkippedAndKeptUntilWritten) {
    // Coins is readable, 9999999999 is above the int32_t limit of 2147483647, and "colour" is a
    // kind the store does not read. So one value loads and two are skipped.
    medium.items["merlon"] =
        "{\"app\":\"merlon\",\"layout\":1,\"entries\":{\"Coins\":[\"int\",5],\"big\":[\"int\",9999999999],"
        "\"new\":[\"colour\",\"red\"]}}";
    SnapshotStore store = Reload();
    EXPECT_EQ(store.values().size(), 1u);
    EXPECT_EQ(store.Find("big"), nullptr);
    EXPECT_NE(Joined(Logs::Take())
                  .find("save store: skipped 2 unreadable value(s) in merlon: \"big\", \"new\"; "
                        "they read as defaults until written again"),
              std::string::npos);
    store.Set("big", int32_t(7));
    store.Flush();
    std::string text = medium.items["merlon"];
    // Writing one value rewrites the item, and the entry that could not be read must be carried
    // along unchanged.
    EXPECT_NE(text.find("\"new\":[\"colour\",\"red\"]"), std::string::npos) << text;
    EXPECT_EQ(std::get<int32_t>(*Reload().Find("big")), 7);
}

TEST_F(SnapshotStoreTest, AFailedWriteIsKeptInMemoryAndWrittenWhenTheStorageTakesItAgain) {
    SnapshotStore store;
    std::string error;
    ASSERT_TRUE(store.Open(medium, "merlon", error));
    medium.refuseWrites = true;
    store.Set("Coins", int32_t(10));
    store.Set("Wood", int32_t(3));
    store.Set("Coins", int32_t(11));
    EXPECT_TRUE(store.failing());
    // Counts names, not calls: three Sets touched Coins twice and Wood once.
    EXPECT_EQ(store.unsaved(), 2u);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(std::get<int32_t>(*store.Find("Coins")), 11);
    auto lines = Logs::Take();
    ASSERT_EQ(lines.size(), 1u) << "one line for the whole failure";
    EXPECT_EQ(lines[0],
              "save store: could not write the changes to merlon (QuotaExceededError: full); keeping them in "
              "memory and trying again with the next change");
    medium.refuseWrites = false;
    // No new Set is needed; Flush alone writes what was held back.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.failing());
    EXPECT_EQ(store.unsaved(), 0u);
    EXPECT_EQ(std::get<int32_t>(*Reload().Find("Coins")), 11);
    EXPECT_NE(Joined(Logs::Take()).find("writing to merlon again"), std::string::npos);
}

TEST_F(SnapshotStoreTest, StorageThePageMayNotUseRefusesToOpen) {
    medium.refuseReads = true;
    SnapshotStore store;
    std::string error;
    EXPECT_FALSE(store.Open(medium, "merlon", error));
    EXPECT_EQ(
        error,
        "cannot open the save store merlon: the page may not use its local storage (SecurityError: denied)");
    EXPECT_FALSE(store.isOpen());
}

// Whichever copy is newer, a damaged one gives way to the other when that one is whole; the damaged
// one is kept aside, the player told (the store reports lost values), and both copies are whole again.
TEST_F(SnapshotStoreTest, ADamagedNewerCopyGivesWayToTheWholeOlderOne) {
    const std::string coins5 = "{\"app\":\"merlon\",\"layout\":1,\"entries\":{\"Coins\":[\"int\",5]}}";
    const std::string coins9 = "{\"app\":\"merlon\",\"layout\":1,\"entries\":{\"Coins\":[\"int\",9]}}";
    // Thirty characters end just after the opening of the "entries" key, so the text has no values
    // and no closing brace.
    const std::string cut = coins9.substr(0, 30),
                      layout7 = "{\"app\":\"merlon\",\"layout\":7,\"entries\":{}}";
    const struct {
        const char* name;
        std::optional<std::string> item, copy;
        bool copyNewer;
        int coins;  // -1: a fresh store
        std::vector<std::string> keptAside;
    } cases[] = {
        {"the item is newer and cut short", cut, coins5, false, 5, {cut}},
        {"the copy is newer and cut short", coins5, cut, true, 5, {cut}},
        {"the copy is newer and of a layout unknown here", coins9, layout7, true, 9, {layout7}},
        {"the copy is newer and the item gone", std::nullopt, coins9, true, 9, {}},
        {"the newer is whole, the older damaged", coins9, cut, false, 9, {}},
        {"both damaged", cut, layout7, true, -1, {layout7, cut}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoCopyMedium two;
        // Set directly, since Write would put the same text in both places.
        if (c.item) two.items["merlon"] = *c.item;
        two.copy = c.copy;
        two.copyNewer = c.copyNewer;
        SnapshotStore store;
        std::string error;
        ASSERT_TRUE(store.Open(two, "merlon", error)) << error;
        const std::string log = Joined(Logs::Take());
        if (c.coins < 0) {
            EXPECT_TRUE(store.values().empty());
            EXPECT_FALSE(two.copy.has_value()) << "a copy kept aside is not taken again at the next start";
            EXPECT_EQ(two.items.count("merlon"), 0u);
        } else {
            ASSERT_NE(store.Find("Coins"), nullptr);
            EXPECT_EQ(std::get<int32_t>(*store.Find("Coins")), c.coins);
        }
        // A missing item is no loss as long as the other copy is whole.
        EXPECT_EQ(store.lost(), !c.keptAside.empty());
        std::vector<std::string> aside;
        for (const auto& [key, text] : two.items)
            if (key.rfind("merlon.corrupt-", 0) == 0) aside.push_back(text);
        std::vector<std::string> expected = c.keptAside;
        // Sorted on both sides, because the map orders by the names given to the kept items, not
        // by the order of reading.
        std::sort(aside.begin(), aside.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(aside, expected);
        if (c.coins >= 0 && !c.keptAside.empty()) {
            EXPECT_NE(log.find("and went on from the older copy, which is whole"), std::string::npos) << log;
            // Written back over the damaged one: both copies read, with the save the game went on from.
            ASSERT_TRUE(two.copy.has_value());
            EXPECT_EQ(two.items["merlon"], *two.copy);
            SnapshotStore again;
            ASSERT_TRUE(again.Open(two, "merlon", error));
            // The first open repaired both copies, so the loss is reported once and not at each
            // start.
            EXPECT_FALSE(again.lost());
            EXPECT_EQ(std::get<int32_t>(*again.Find("Coins")), c.coins);
        }
        // Covers the whole newer copy beside a damaged older one: the older is passed over without
        // being kept or logged.
        if (c.keptAside.empty()) {
            EXPECT_EQ(log.find("kept it as"), std::string::npos) << log;
        }
    }
}

}  // namespace
