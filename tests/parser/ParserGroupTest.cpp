// Lookups of a group, their defaults and shared empty results, index access, setValue and
// the deep copy.
#include "ParserTestSupport.h"

#include "TestSupport.h"

#include "parser/ParserArena.h"

#include <gtest/gtest.h>

using tarnwick::editor::kReferencedFlag;
using tarnwick::editor::kWarnMissingKeyFlag;
using tarnwick::editor::Parser;
using tarnwick::editor::ParserGroup;
using parsertest::dump;

namespace {

// Reads into an existing parser, so calling it twice on the same parser merges the second text
// into the tree.
void read(Parser& parser, const std::string& text)
{
    parser.readBuffer(text.data(), text.size());
}

// Reads the flag word of a stored value entry through parsertest::entryOf.
std::uint32_t flagsOf(const ParserGroup& group, const std::string& key)
{
    return parsertest::entryOf(group, key).flags;
}

TEST(ParserGroupLookup, GetValueReturnsStoredTextAndMarksIt)
{
    Parser parser(false, false);
    read(parser, "a = 1\nb = 2\n");
    const ParserGroup& root = parser.getRootGroup();
    const std::string fallback = "fallback";

    // The lookup returns a reference to the stored string and sets kReferencedFlag on "a" only;
    // "b", never looked up, keeps 0.
    const std::string& a = root.getValue("a", fallback);
    EXPECT_EQ(a, "1");
    EXPECT_EQ(&a, &parsertest::entryOf(root, "a").text) << "a reference to the stored text";
    EXPECT_EQ(flagsOf(root, "a"), kReferencedFlag);
    EXPECT_EQ(flagsOf(root, "b"), 0u);

    // For a missing key the given default comes back by reference, as the same object.
    EXPECT_EQ(&root.getValue("missing", fallback), &fallback);
    EXPECT_EQ(root.getValue("A"), "") << "keys are case-sensitive";
    // Every missing key, even one looked up in a missing sub-group, yields one shared empty
    // string.
    EXPECT_EQ(&root.getValue("missing"), &root.getSubGroup("none").getValue("missing"))
        << "one shared empty default";
    EXPECT_EQ(root.getValue("missing"), "");
    // Keys are not trimmed: "a " with a trailing space does not match "a".
    EXPECT_EQ(root.getValue("a "), "");
}

TEST(ParserGroupLookup, MissingKeyInWarningGroupIsReportedAtDebugAndGivesTheDefault)
{
    testsupport::ScratchDir scratch;
    parsertest::LogCapture log;
    // The second constructor argument turns on the missing-key report. Only "nope" is logged: the
    // key that exists logs nothing, and the quiet parser's miss logs nothing.
    Parser warning(false, true);
    read(warning, "a = 1\n");
    EXPECT_EQ(warning.getRootGroup().getValue("nope", "d"), "d");
    EXPECT_EQ(warning.getRootGroup().getValue("a"), "1");
    Parser quiet(false, false);
    EXPECT_EQ(quiet.getRootGroup().getValue("quiet", "d"), "d");
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{
                  "DEBUG: ParserGroupData::getValue - Given key \"nope\" does not exist, returning default value."});
}

TEST(ParserGroupLookup, SetValueCreatesOrReplacesAndMarksReferenced)
{
    Parser parser(false, true);
    read(parser, "a = 1\n");
    ParserGroup& root = parser.getRootGroup();
    // "a" was read under the warning flag, so after setValue its flags are kWarnMissingKeyFlag |
    // kReferencedFlag. "new" was never read and carries kReferencedFlag alone.
    root.setValue("a", "2");
    root.setValue("new", "3");
    EXPECT_EQ(dump(root), "a=2;new=3;");
    EXPECT_EQ(flagsOf(root, "a"), kReferencedFlag | kWarnMissingKeyFlag) << "setValue only adds the bit";
    EXPECT_EQ(flagsOf(root, "new"), kReferencedFlag);
    // A text that is a view of the entry's own text.
    root.setValue("a", root.getValue("a"));
    // The new text is a view into the entry's own string: first the whole text (a self-assignment
    // that leaves "2"), then an empty slice of it (which leaves "").
    root.setValue("new", std::string_view(root.getValue("new")).substr(0, 0));
    EXPECT_EQ(dump(root), "a=2;new=;");
}

TEST(ParserGroupLookup, MissingSubGroupsAndIndexesGiveSharedEmptyResults)
{
    Parser parser(false, false);
    read(parser, "G\n{\nk = 1\n}\n");
    const ParserGroup& root = parser.getRootGroup();

    // A const lookup of a missing sub-group gives one shared empty group, the same object for any
    // name and in any group, even a standalone one.
    const ParserGroup& missing = root.getSubGroup("Missing");
    EXPECT_EQ(&missing, &root.getSubGroup("Other"));
    const ParserGroup other;
    EXPECT_EQ(&missing, &other.getSubGroup("x"));
    EXPECT_EQ(missing.getSubGroupCount() + missing.getValueCount() + missing.getLineCount(), 0);
    EXPECT_EQ(missing.getValue("k", "d"), "d");

    // Index 1 with only one sub-group, and index -1, both give that shared empty group.
    const ParserGroup& outOfRange = root.getSubGroup(1);
    EXPECT_EQ(&outOfRange, &root.getSubGroup(-1));
    EXPECT_EQ(outOfRange.getSubGroupCount() + outOfRange.getValueCount(), 0);
    EXPECT_EQ(root.getSubGroupName(1), "");
    EXPECT_EQ(root.getValueKey(0), "");
    EXPECT_EQ(root.getLine(0), "");
    // Every lookup above went through a const reference, so "Missing" and "Other" were never
    // added.
    EXPECT_EQ(parser.getRootGroup().getSubGroupCount(), 1) << "read-only lookups create nothing";
}

TEST(ParserGroupLookup, ModifyingGetSubGroupCreatesOnce)
{
    Parser parser(false, true);
    read(parser, "");
    // The non-const lookup creates the group with flag word 0, although this parser was built with
    // missing-key warnings. A second lookup returns the same object.
    ParserGroup& created = parser.getRootGroup().getSubGroup("New");
    EXPECT_EQ(created.getFlags(), 0u);
    created.setValue("k", "v");
    EXPECT_EQ(&parser.getRootGroup().getSubGroup("New"), &created);
    EXPECT_EQ(dump(parser.getRootGroup()), "New{k=v;}");
}

TEST(ParserGroupLookup, IndexAccessFollowsByteOrderInAnyDirection)
{
    Parser parser(false, false);
    std::string text;
    std::vector<std::string> keys;
    // Each name k0…k39 is both a value and a sub-group. Byte order puts "k10" at index 2 and "k2"
    // at index 12, so the sorted keys, not the numbers, give the expected order.
    for (int i = 0; i < 40; ++i) {
        std::string key = "k" + std::to_string(i);
        keys.push_back(key);
        text += key + " = " + std::to_string(i) + "\n" + key + "\n{\n}\n";
    }
    read(parser, text);
    std::sort(keys.begin(), keys.end());
    const ParserGroup& root = parser.getRootGroup();
    ASSERT_EQ(root.getValueCount(), 40);
    ASSERT_EQ(root.getSubGroupCount(), 40);
    // The indexes jump forward and back and repeat, so no order of access can change what an index
    // returns.
    for (int i : {0, 1, 2, 39, 38, 20, 5, 6, 35, 0, 39, 12, 13, 11}) {
        EXPECT_EQ(root.getValueKey(i), keys[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(root.getSubGroupName(i), keys[static_cast<std::size_t>(i)]) << i;
    }
    // Index positions follow an insertion.
    parser.getRootGroup().setValue("k0a", "x");
    // "k0a" sorts between "k0" and "k1", so it takes index 1 and pushes "k1" to index 2, seen
    // through the same root reference.
    EXPECT_EQ(root.getValueKey(1), "k0a");
    EXPECT_EQ(root.getValueKey(2), "k1");
}

TEST(ParserGroupCopy, CopyIsDeepAndIndependent)
{
    Parser parser(false, false);
    read(parser, "G\n{\na = 1\nline\nS\n{\ns = 2\nT\n{\nt = 3\n}\n}\n}\n");
    const ParserGroup& source = parser.getRootGroup().getSubGroup("G");
    // Looking up "a" before copying sets its referenced bit, which the copy must keep.
    source.getValue("a");

    ParserGroup copy(source);
    EXPECT_EQ(dump(copy), dump(source));
    EXPECT_EQ(flagsOf(copy, "a"), kReferencedFlag) << "entry flag words are copied";
    // Changing a leaf three levels down in the copy leaves the source's leaf at "3", so the
    // sub-groups were copied, not shared.
    copy.getSubGroup("S").getSubGroup("T").setValue("t", "changed");
    EXPECT_EQ(source.getSubGroup("S").getSubGroup("T").getValue("t"), "3");

    ParserGroup target;
    target.setFlags(kWarnMissingKeyFlag);
    target.setValue("old", "x");
    target.getSubGroup("OldGroup");
    // copyFrom throws away all earlier content ("old" and OldGroup disappear) and takes the
    // values, lines and sub-groups of the source, but not its flag word.
    target.copyFrom(source);
    EXPECT_EQ(dump(target), "a=1;\"line\";S{s=2;T{t=3;}}");
    EXPECT_EQ(target.getFlags(), kWarnMissingKeyFlag) << "own flag word unchanged";
    target = copy;
    EXPECT_EQ(dump(target), dump(copy));
}

TEST(ParserGroupCopy, CopyWithinTheSameTree)
{
    Parser parser(false, false);
    read(parser, "A\n{\na = 1\nB\n{\nb = 2\nC\n{\nc = 3\n}\n}\n}\n");
    ParserGroup& a = parser.getRootGroup().getSubGroup("A");

    // Copying a group onto itself leaves its content as it was.
    a.copyFrom(a);
    EXPECT_EQ(dump(a), "a=1;B{b=2;C{c=3;}}");

    // From a descendant: the source is released only after the copy.
    a.copyFrom(a.getSubGroup("B"));
    EXPECT_EQ(dump(a), "b=2;C{c=3;}");

    // From an ancestor: the group ends up holding a copy of the whole former tree.
    ParserGroup& c = a.getSubGroup("C");
    c.copyFrom(parser.getRootGroup());
    // C receives the whole tree as it was before the copy, A{b=2;C{c=3;}}. That copy replaces C's
    // own content, which gives the nested result.
    EXPECT_EQ(dump(parser.getRootGroup()), "A{b=2;C{A{b=2;C{c=3;}}}}");
}

} // namespace

// A value's string is made at its first lookup and must then stay where it is, whatever is
// added around it, in a Parser's tree and in a group of its own. Every string made is
// destroyed with its group: the arena counts them, and the sanitizers' leak check sees the
// heap of a group of its own (strings too long for the inline buffer own heap memory).
TEST(ParserGroupStorage, LookedUpTextsStayInPlaceAndAreReleased)
{
    // The text is longer than a small-string buffer, so each such string owns heap memory that the
    // leak check can see.
    const std::string longText = "a text longer than any inline string buffer holds";
    std::unique_ptr<tarnwick::editor::ParserArena> arena = tarnwick::editor::makeParserArena();
    {
        Parser parser(false, false);
        read(parser, "long = " + longText + "\nG\n{\ng = " + longText + " in G\n}\n");
        // The same content is held three ways: in the parser's tree, in a group bound to the
        // arena, and in a group of its own.
        ParserGroup inArena(arena.get());
        inArena.copyFrom(parser.getRootGroup());
        ParserGroup standalone;
        standalone.copyFrom(parser.getRootGroup());
        for (ParserGroup* group : {&parser.getRootGroup(), &inArena, &standalone}) {
            const std::string& text = group->getValue("long");
            const std::string& inG = group->getSubGroup("G").getValue("g");
            // After references to "long" and "g" are taken, 300 values and 300 sub-groups are
            // added around them. The count of 302 is "long", k0…k299 and the value "G", which is
            // separate from the sub-group "G".
            for (int i = 0; i < 300; ++i) {
                group->setValue("k" + std::to_string(i), longText + std::to_string(i));
                group->getSubGroup("S" + std::to_string(i)).setValue("s", longText);
            }
            group->setValue("G", "a value named like the group");
            EXPECT_EQ(&text, &group->getValue("long"));
            EXPECT_EQ(text, longText);
            EXPECT_EQ(&inG, &group->getSubGroup("G").getValue("g"));
            EXPECT_EQ(inG, longText + " in G");
            EXPECT_EQ(group->getValue("k299"), longText + "299");
            EXPECT_EQ(group->getValueCount(), 302);
            // Replaced content (with strings made) goes.
            group->getSubGroup("S1").copyFrom(group->getSubGroup("S2"));
            ParserGroup copy(*group);
            EXPECT_EQ(dump(copy), dump(*group));
        }
        // The arena group alone received 300 k-values and 300 "s" values, so more than 600 entries
        // were counted.
        EXPECT_GT(arena->entryCount(), 600u);

        // A later read replaces a value (its string stays where it is) and a sub-group.
        const std::string& text = parser.getRootGroup().getValue("long");
        // The second read replaces sub-group G as a whole and redefines "long" in place, so the
        // reference taken before the read stays valid and now reads "short".
        read(parser, "G\n{\nr = 2\n}\nlong = short\n");
        EXPECT_EQ(dump(parser.getRootGroup().getSubGroup("G")), "r=2;");
        EXPECT_EQ(&text, &parser.getRootGroup().getValue("long"));
        EXPECT_EQ(text, "short");
    }
    // The arena outlives every group built in the block, so its count can be checked after they
    // are gone.
    EXPECT_EQ(arena->entryCount(), 0u) << "every string made in the arena was destroyed";
}
