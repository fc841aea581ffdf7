// The option value store: typed entries and their slots, the not-found and already-set
// reports, and the store's lifecycle.
#include "options/GameConfigs.h"

#include "TestSupport.h"
#include "support/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using game::GameConfigs;

namespace {

// A fresh store in a scratch folder, with every log line captured into a file there.
class GameConfigsTest : public ::testing::Test {
protected:
    // The store already exists when this body runs, because members are built before it; the
    // logger is made here, before any test call, so every report lands in configs.log. At level 4
    // the DEBUG lines that the tests expect are written.
    GameConfigsTest()
    {
        util::Logger::createInstance("configs.log");
        util::Logger::getInstance().setLogLevel(4);
    }
    ~GameConfigsTest() override
    {
        // The store goes first, while the logger it reports to still exists.
        GameConfigs::destroyInstance();
        util::Logger::destroyInstance();
    }

    // Lines logged since the previous call, without the date header.
    std::vector<std::string> newLines()
    {
        std::string text = testsupport::readFile("configs.log");
        std::vector<std::string> all;
        // Splits on "\r\n" and steps two bytes past each one. For example, "H\r\nA\r\n" gives
        // {"H", "A"}: once start reaches the end the loop stops, so a trailing line end adds no
        // empty line, and a last line with no ending is taken up to the end of the text.
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find("\r\n", start);
            end = end == std::string::npos ? text.size() : end;
            all.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        std::vector<std::string> fresh;
        // Index 0 is the date header. max(1, seen) skips it on the first call, when seen is still
        // 0.
        for (std::size_t i = std::max<std::size_t>(1, seen); i < all.size(); ++i) {
            fresh.push_back(all[i]);
        }
        // Stores the total line count so the next call returns only the lines written after this
        // one. Taking at least 1 keeps the header skipped even if the file was empty.
        seen = std::max<std::size_t>(1, all.size());
        return fresh;
    }

    testsupport::ScratchDir dir;
    std::size_t seen = 0;
    // Members are built in declaration order, so the scratch folder exists before the store is
    // reset.
    GameConfigs& store = freshStore();

private:
    static GameConfigs& freshStore()
    {
        // Destroying first means getInstance builds a new, empty store rather than handing back
        // one left over with earlier entries.
        GameConfigs::destroyInstance();
        return GameConfigs::getInstance();
    }
};

TEST_F(GameConfigsTest, EachTypeReadsBackThroughItsOwnFieldOnly)
{
    store.addBoolean("flag", true, 0);
    store.addInt("count", 42, 1);
    store.addFloat("gamma", 1.5f, 2);
    store.addString("name", "text", 3);

    EXPECT_TRUE(store.getBoolean(0));
    EXPECT_EQ(store.getInt(1), 42);
    EXPECT_EQ(store.getFloat(2), 1.5f);
    EXPECT_STREQ(store.getString(3), "text");

    // Other getters read their own, zeroed, fields.
    EXPECT_EQ(store.getInt(0), 0);
    EXPECT_FALSE(store.getBoolean(1));
    EXPECT_EQ(store.getFloat(1), 0.0f);
    EXPECT_EQ(store.getString(2), nullptr);

    // Setters write their own field and leave the type alone.
    store.setInt(0, 7);
    EXPECT_EQ(store.getInt(0), 7);
    EXPECT_TRUE(store.getBoolean(0));
    store.setString(1, "side");
    EXPECT_STREQ(store.getString(1), "side");
    EXPECT_EQ(store.getInt(1), 42);
    store.setBoolean(0, false);
    store.setFloat(2, -2.25f);
    EXPECT_FALSE(store.getBoolean(0));
    EXPECT_EQ(store.getFloat(2), -2.25f);
    // Reading or writing a field of another type than the entry's is not reported.
    EXPECT_TRUE(newLines().empty());
}

TEST_F(GameConfigsTest, TextsArePrivateCopies)
{
    char buffer[] = "first";
    store.addString("name", buffer, 5);
    std::strcpy(buffer, "other");
    EXPECT_STREQ(store.getString(5), "first");

    // The source text is the entry's own buffer, so the copy must survive overlapping with what it
    // replaces.
    store.setString(5, store.getString(5)); // the entry's own text
    EXPECT_STREQ(store.getString(5), "first");
    store.addString("name", store.getString(5), 5);
    EXPECT_STREQ(store.getString(5), "first");
    store.setString(5, nullptr);
    EXPECT_EQ(store.getString(5), nullptr);
}

TEST_F(GameConfigsTest, IdsWithoutEntryAreReportedAndChangeNothing)
{
    store.addInt("count", 3, 10);
    // Moves the baseline past everything logged so far, so each probe is checked against only its
    // own lines.
    newLines();
    struct Probe {
        const char* operation;
        int id;
        std::function<void()> call;
    };
    const Probe probes[] = {
        {"getBoolean", 1000, [&] { EXPECT_FALSE(store.getBoolean(1000)); }},
        {"getInt", 1000, [&] { EXPECT_EQ(store.getInt(1000), 0); }},
        {"getFloat", -1, [&] { EXPECT_EQ(store.getFloat(-1), 0.0f); }},
        {"getString", 1024, [&] { EXPECT_EQ(store.getString(1024), nullptr); }},
        {"setBoolean", 11, [&] { store.setBoolean(11, true); }},
        {"setInt", 1023, [&] { store.setInt(1023, 5); }},
        {"setFloat", -5, [&] { store.setFloat(-5, 1.0f); }},
        {"setString", 2000000, [&] { store.setString(2000000, "x"); }},
    };
    for (const Probe& probe : probes) {
        probe.call();
        // Each miss, whether get or set, writes exactly two lines: a warning naming the operation,
        // then the id on its own DEBUG line.
        EXPECT_EQ(newLines(), (std::vector<std::string>{"WARNING: GameConfigs::" + std::string(probe.operation) +
                                                            " - Requested conf id not found.",
                                                        "DEBUG: " + std::to_string(probe.id)}));
    }
    // None of the failed calls touched the one real entry.
    EXPECT_EQ(store.getInt(10), 3);
}

TEST_F(GameConfigsTest, AddingANameTwiceReusesTheEntry)
{
    const std::pair<const char*, std::function<void()>> adds[] = {
        {"addBoolean", [&] { store.addBoolean("opt", true, 21); }},
        {"addInt", [&] { store.addInt("opt", 9, 22); }},
        {"addFloat", [&] { store.addFloat("opt", 0.5f, 23); }},
        {"addString", [&] { store.addString("opt", "s", 24); }},
    };
    store.addInt("opt", 5, 20);
    EXPECT_TRUE(newLines().empty());
    // Each later add under the same name writes two lines, the warning and then the name, and
    // still binds its new slot to the existing entry.
    for (const auto& [operation, add] : adds) {
        add();
        EXPECT_EQ(newLines(), (std::vector<std::string>{"WARNING: GameConfigs::" + std::string(operation) +
                                                            " - Requested conf already set.",
                                                        "DEBUG: opt"}));
    }
    // Every slot refers to the one entry, which now carries the last type and value only.
    for (int id = 20; id <= 24; ++id) {
        EXPECT_STREQ(store.getString(id), "s") << id;
        EXPECT_EQ(store.getInt(id), 0) << id;
        EXPECT_FALSE(store.getBoolean(id)) << id;
    }
    // A write through slot 20 is read back through slot 24, which shows that both slots point at
    // one entry.
    store.setInt(20, 77);
    EXPECT_EQ(store.getInt(24), 77);
    // Names are compared exactly.
    store.addInt("Opt", 1, 25);
    EXPECT_TRUE(newLines().empty());
}

TEST_F(GameConfigsTest, EntryWithoutIdIsUnreachableBySlot)
{
    store.addString("loose", "x", -1);
    EXPECT_EQ(store.getString(-1), nullptr);
    // Slot -1 has no entry, so the read writes the usual two lines.
    EXPECT_EQ(newLines().size(), 2u);
    // Adding it again with an id makes it reachable.
    store.addString("loose", "y", 7);
    EXPECT_STREQ(store.getString(7), "y");
}

TEST_F(GameConfigsTest, DestroyInstanceEmptiesEverySlot)
{
    for (int id = 0; id < GameConfigs::kSlotCount; ++id) {
        // Every slot gets a distinct name and id, so the reset below is checked across all of
        // them.
        store.addInt(("o" + std::to_string(id)).c_str(), id, id);
    }
    GameConfigs::destroyInstance();
    GameConfigs& fresh = GameConfigs::getInstance();
    // After a destroy, getInstance keeps returning the same new store.
    EXPECT_EQ(&fresh, &GameConfigs::getInstance());
    newLines();
    EXPECT_EQ(fresh.getInt(569), 0);
    // A slot that was filled before the destroy now reads as missing.
    EXPECT_EQ(newLines().size(), 2u);
    // No already-set report is written, so names are forgotten along with the slots.
    fresh.addInt("o0", 1, 0); // no longer known
    EXPECT_TRUE(newLines().empty());
}

} // namespace
