// The zip member index against an ordered map of normalised names: lookups, replacement of
// equal keys, key order, growth past its size hint, and staged inserts.
#include "filesystem/zip/ZipIndex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace tarnwick::filesystem;

namespace {

// Mirrors the index's expected normalisation one byte at a time: a backslash becomes a slash and
// every other byte goes through tolower. The cast to unsigned char keeps tolower defined for bytes
// above 127.
std::string lowerWithSlashes(std::string name)
{
    for (char& c : name)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Every field is derived from n, so a found entry shows which add it came from. For example, n = 3
// gives size 4, offset 300 and number 3; size is n + 1, so it is never zero.
ZipFileEntry entryNumber(std::uint32_t n)
{
    ZipFileEntry entry;
    entry.size = n + 1;
    entry.directoryOffset = n * 100;
    entry.number = n;
    return entry;
}

// Names that collide often once lower-cased, share long prefixes and use every byte value.
std::string randomName(std::mt19937& random)
{
    // Each piece fits in char[8] with its terminator. Pairs such as "Data"/"data" and "\\"/"/"
    // lower to the same bytes, so equal keys turn up often.
    static const char pieces[][8] = {"Data", "data", "LOCALE", "Locale", "a", "A", "\\", "/", "x.txt", "X.TXT"};
    std::string name;
    // From one to six pieces, so names run from one character up to long shared prefixes.
    const int count = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i)
        name += pieces[random() % 10];
    // One name in four gets a random trailing byte, which may be zero or above 127. This is why
    // names are always passed with their length.
    if (random() % 4 == 0)
        name += static_cast<char>(random() % 256);
    return name;
}

} // namespace

TEST(ZipIndexTest, BehavesLikeAnOrderedMapOfNormalisedNames)
{
    // A fixed seed makes a failing name reproducible.
    std::mt19937 random(7);
    // Each hint is tried against 3000 adds: hints 0 and 50 make the index grow past its hint,
    // while 5000 leaves spare room for shrinkToFit to give back.
    for (std::size_t hint : {std::size_t{0}, std::size_t{50}, std::size_t{5000}}) {
        ZipIndex index;
        index.reserve(hint, hint * 10);
        // The reference model: assigning to the map overwrites, so each key keeps the last n,
        // which is the rule expected of the index.
        std::map<std::string, std::uint32_t> model;
        std::vector<std::string> names;
        for (std::uint32_t n = 0; n < 3000; ++n) {
            names.push_back(randomName(random));
            index.add(names.back().data(), names.back().size(), entryNumber(n));
            model[lowerWithSlashes(names.back())] = n;
        }
        // Shrinking before any lookup checks that the index still answers correctly after giving
        // room back.
        index.shrinkToFit();

        // Duplicate keys replace rather than add, so the size equals the number of distinct
        // normalised names.
        ASSERT_EQ(index.size(), model.size()) << "hint " << hint;
        for (const std::string& name : names) {
            const ZipFileEntry* entry = index.find(name);
            ASSERT_NE(entry, nullptr) << name;
            // The last member added under a key is the one served.
            EXPECT_EQ(entry->number, model[lowerWithSlashes(name)]) << name;
            // Looking up the already-normalised form must return the very same entry pointer, so
            // find normalises its argument the same way add does.
            EXPECT_EQ(index.find(lowerWithSlashes(name)), entry);
        }
        // std::map orders std::string keys with char_traits<char>, which compares bytes as
        // unsigned. The positions from orderedKeys must follow that byte order.
        const std::vector<std::uint32_t> order = index.orderedKeys();
        ASSERT_EQ(order.size(), model.size());
        auto expected = model.begin();
        for (std::uint32_t i : order) {
            EXPECT_EQ(std::string(index.keyAt(i)), expected->first);
            EXPECT_EQ(index.entryAt(i).number, expected->second);
            ++expected;
        }
        // Only surviving keys count toward keyBytes: a replaced member must not leave its key
        // bytes counted.
        std::size_t keyBytes = 0;
        for (const auto& item : model)
            keyBytes += item.first.size();
        EXPECT_EQ(index.keyBytes(), keyBytes);
    }
}

TEST(ZipIndexTest, NearMissesAndOverlongNamesAreNotFound)
{
    ZipIndex index;
    // Exactly maxKeyLength bytes, the longest key that is still found whole.
    const std::string longName(ZipIndex::maxKeyLength, 'q');
    // The empty name is an accepted key, like any other.
    const std::string names[] = {"data/locale/english.txt", "data/locale/english.txt2", "", longName};
    std::uint32_t n = 0;
    for (const std::string& name : names)
        index.add(name.data(), name.size(), entryNumber(n++));

    for (const std::string& name : names)
        EXPECT_NE(index.find(name), nullptr) << name;
    // The near misses are a one-byte prefix, an extra character, a trailing zero byte (a 24-byte
    // string), a leading slash, a single space, and a name one byte longer than maxKeyLength. The
    // last one shows that find does not cut a long name down to a stored key.
    for (const std::string& miss : {std::string("data/locale/english.tx"), std::string("data/locale/english.txt3"),
                                    std::string("data/locale/english.txt\0", 24), std::string("/data/locale/english.txt"),
                                    std::string(" "), longName + "q"})
        EXPECT_EQ(index.find(miss), nullptr) << miss;

    // Only an empty name, its room given back: the arena holds no byte at all.
    ZipIndex onlyEmpty;
    onlyEmpty.add("", 0, entryNumber(7));
    onlyEmpty.shrinkToFit();
    ASSERT_NE(onlyEmpty.find(""), nullptr);
    EXPECT_EQ(onlyEmpty.find("")->number, 7u);
    EXPECT_EQ(onlyEmpty.find("a"), nullptr);
    EXPECT_EQ(onlyEmpty.keyAt(0), "");

    // An index that never had an add finds nothing, not even the empty name.
    ZipIndex empty;
    EXPECT_EQ(empty.find("data/locale/english.txt"), nullptr);
    EXPECT_EQ(empty.find(""), nullptr);
    EXPECT_TRUE(empty.orderedKeys().empty());
}

TEST(ZipIndexTest, StagedMembersGiveTheSameIndexAsAddingOneByOne)
{
    std::mt19937 random(19);
    std::vector<std::string> names;
    // Four thousand names from randomName, so staged runs hold equal keys too.
    for (int n = 0; n < 4000; ++n)
        names.push_back(randomName(random)); // many equal keys, also inside one staged run
    ZipIndex added;
    // The reference: the same members added one at a time, in the same order.
    for (std::uint32_t n = 0; n < names.size(); ++n)
        added.add(names[n].data(), names[n].size(), entryNumber(n));
    // A run of 1 commits after every stage, 3 commits in small groups, and stageCapacity fills the
    // stage completely.
    for (std::size_t run : {std::size_t{1}, std::size_t{3}, ZipIndex::stageCapacity}) {
        ZipIndex staged;
        for (std::uint32_t n = 0; n < names.size(); ++n) {
            staged.stage(names[n].data(), names[n].size(), entryNumber(n));
            if (staged.stagedCount() == run)
                staged.commit();
        }
        // This flushes whatever the last partial run left; for example, with runs of 3, 4000 names
        // leave one member staged.
        staged.commit();
        ASSERT_EQ(staged.size(), added.size()) << "run " << run;
        EXPECT_EQ(staged.keyBytes(), added.keyBytes()) << "run " << run;
        for (std::size_t i = 0; i < added.size(); ++i) {
            // Positions must match one by one, so a staged commit assigns members the same
            // positions and replacements as sequential adds, even when equal keys meet inside one
            // run.
            ASSERT_EQ(staged.keyAt(i), added.keyAt(i)) << "run " << run << " member " << i;
            EXPECT_EQ(staged.entryAt(i).number, added.entryAt(i).number) << i;
        }
        for (const std::string& name : names)
            EXPECT_EQ(staged.find(name)->number, added.find(name)->number) << name;
    }
}

TEST(ZipIndexTest, RoomGivenBackInPlaceLeavesAnIndexThatStillGrows)
{
    // Room for far more members than arrive: the large buffers give their unused pages back
    // where they lie, and the index must then grow again past what it kept.
    ZipIndex index;
    // Room for 300000 members and 30 MiB (30u << 20 = 31457280) of key bytes, far beyond the 1000
    // members that follow.
    index.reserve(300000, 30u << 20);
    const std::size_t reserved = index.memoryBytes();
    // Every name is distinct because it includes n; the mixed case checks that keys are stored
    // lower-cased.
    const auto nameOf = [](std::uint32_t n) { return "Data/Folder" + std::to_string(n % 97) + "/Member_" + std::to_string(n) + ".TXT"; };
    for (std::uint32_t n = 0; n < 1000; ++n) {
        const std::string name = nameOf(n);
        index.add(name.data(), name.size(), entryNumber(n));
    }
    index.shrinkToFit();
    // After 1000 members and shrinkToFit, the index must hold under a twentieth of the memory it
    // reserved.
    EXPECT_LT(index.memoryBytes(), reserved / 20);
    // The next 119000 members grow the index far past the room it kept.
    for (std::uint32_t n = 1000; n < 120000; ++n) {
        const std::string name = nameOf(n);
        index.stage(name.data(), name.size(), entryNumber(n));
        if (index.stagedCount() == ZipIndex::stageCapacity)
            index.commit();
    }
    index.commit();
    ASSERT_EQ(index.size(), 120000u);
    for (std::uint32_t n = 0; n < 120000; n += 7) {
        const ZipFileEntry* entry = index.find(nameOf(n));
        ASSERT_NE(entry, nullptr) << n;
        EXPECT_EQ(entry->number, n);
        // All names are distinct, so member positions follow insertion order and position n holds
        // the normalised name of member n.
        EXPECT_EQ(index.keyAt(n), lowerWithSlashes(nameOf(n)));
    }
    // Member 120001 was never added.
    EXPECT_EQ(index.find("data/folder1/member_120001.txt"), nullptr);
}
