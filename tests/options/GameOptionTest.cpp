// A single option's own operations on options loaded from the table defaults: types, typed
// getters, cycling with its wrap to 0, reset to default, default readers, flag a, read-only.
#include "OptionTestSupport.h"

#include "options/GameOption.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::GameOption;
using game::GameOptionManager;

// Gtest constructs the fixture anew for each test, so manager comes from loadOptions once per
// test, and log also comes from OptionFixture.
class GameOptionTest : public optiontest::OptionFixture {
protected:
    // EXPECT_NE records a failure that carries the name but, unlike an ASSERT, does not end the
    // test.
    GameOption& option(const char* name)
    {
        GameOption* found = manager.getOption(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    GameOptionManager& manager = loadOptions();
    // This text is logged once for each refused change, and the read-only test counts how often
    // this exact text appears.
    const std::string readOnlyWarning = "WARNING: Cannot change a read-only option value.";
};

TEST_F(GameOptionTest, TypeComesFromTheFirstLetterOfTheTypeCode)
{
    // Only the first letter of the type code decides the type: "b+" and "ba" are boolean, "ia+" is
    // integer, "fa+" is floating, and "s+" and "sr" are text.
    EXPECT_EQ(option("windowed").getType(), game::OptionType::boolean);
    EXPECT_EQ(option("no_camera_boundaries").getType(), game::OptionType::boolean);
    EXPECT_EQ(option("texture_detail_level").getType(), game::OptionType::integer);
    EXPECT_EQ(option("gamma").getType(), game::OptionType::floating);
    EXPECT_EQ(option("sound_speaker_type").getType(), game::OptionType::text);
    EXPECT_EQ(option("game_missiondefs").getType(), game::OptionType::text);
    EXPECT_EQ(manager.getOption(500)->getId(), 500);
}

TEST_F(GameOptionTest, GettersReadTheirOwnFieldWithoutTypeCheck)
{
    // screen_width is an int with default 800, and each of the other getters reads its own unset
    // field.
    GameOption& width = option("screen_width");
    EXPECT_EQ(width.getInt(), 800);
    EXPECT_FALSE(width.getBoolean());
    EXPECT_EQ(width.getFloat(), 0.0f);
    EXPECT_EQ(width.getString(), nullptr);

    GameOption& video = option("video_enabled");
    EXPECT_TRUE(video.getBoolean());
    EXPECT_EQ(video.getInt(), 0);
}

TEST_F(GameOptionTest, IntCyclingAddsTheStepAndWrapsToZero)
{
    struct Case {
        const char* name;
        int from;
        int to;
    };
    // Each case expects the value plus the step, or 0 once that passes the maximum.
    // texture_detail_level (max 100, step 50) keeps 100 but wraps 99+50=149. 2147483600 is 47
    // below INT_MAX, so adding 50 leaves the int range, yet the result must still be 0.
    const Case cases[] = {
        {"texture_detail_level", 0, 50},  {"texture_detail_level", 50, 100},
        {"texture_detail_level", 100, 0}, {"texture_detail_level", 99, 0},
        {"gui_units_position", 2, 0},     {"reflection_quality", 50, 0},
        {"corpse_disappear_time", 45, 60}, {"loglevel", 4, 0},
        {"texture_detail_level", 2147483600, 0},
    };
    for (const Case& c : cases) {
        GameOption& o = option(c.name);
        o.setInt(c.from);
        o.cycleValue();
        EXPECT_EQ(o.getInt(), c.to) << c.name << " from " << c.from;
    }
}

TEST_F(GameOptionTest, FloatCyclingWrapsToZeroNotToTheStep)
{
    GameOption& gamma = option("gamma");
    // Maximum 2.0f, step 0.1f: 2.0+0.1 passes the maximum, so the value becomes 0, not the step.
    gamma.setFloat(2.0f);
    gamma.cycleValue();
    EXPECT_EQ(gamma.getFloat(), 0.0f);
    gamma.cycleValue();
    EXPECT_FLOAT_EQ(gamma.getFloat(), 0.1f);
    // 1.9+0.1 reaches the maximum within float rounding and is kept.
    gamma.setFloat(1.9f);
    gamma.cycleValue();
    EXPECT_FLOAT_EQ(gamma.getFloat(), 2.0f);
}

TEST_F(GameOptionTest, BoolsAlwaysToggleOtherOptionsNeedAStep)
{
    GameOption& glow = option("render_glow"); // step "-"
    // A boolean toggles even though it has no step.
    EXPECT_TRUE(glow.isCyclable());
    const bool before = glow.getBoolean();
    glow.cycleValue();
    EXPECT_EQ(glow.getBoolean(), !before);

    GameOption& width = option("screen_width"); // int, step "-"
    // An int with no step is not cyclable, and cycling leaves 800 in place.
    EXPECT_FALSE(width.isCyclable());
    width.cycleValue();
    EXPECT_EQ(width.getInt(), 800);

    GameOption& speakers = option("sound_speaker_type");
    EXPECT_FALSE(speakers.isCyclable());
    speakers.cycleValue();
    EXPECT_STREQ(speakers.getString(), "stereo");
}

TEST_F(GameOptionTest, ResetWritesTheTableDefaultUnlessThereIsNone)
{
    option("screen_width").setInt(1024);
    option("gamma").setFloat(1.7f);
    option("windowed").setBoolean(true);
    option("sound_speaker_type").setString("surround");
    option("render_glow").setBoolean(true); // default "-"
    option("2nd_player_keybinds").setString("mine.txt"); // default "-"

    // Each default text is parsed for the option's type: "800", "1.0f", "0" and "stereo".
    for (const char* name : {"screen_width", "gamma", "windowed", "sound_speaker_type", "render_glow",
                             "2nd_player_keybinds"})
        option(name).resetToDefault();

    EXPECT_EQ(option("screen_width").getInt(), 800);
    EXPECT_EQ(option("gamma").getFloat(), 1.0f);
    EXPECT_FALSE(option("windowed").getBoolean());
    EXPECT_STREQ(option("sound_speaker_type").getString(), "stereo");
    // A "-" default means there is none, so reset leaves the values set above.
    EXPECT_TRUE(option("render_glow").getBoolean());
    EXPECT_STREQ(option("2nd_player_keybinds").getString(), "mine.txt");
}

TEST_F(GameOptionTest, DefaultReadersAreStrictForIntsAndLenientForFloats)
{
    EXPECT_EQ(option("mouse_sensitivity").getDefaultFloat(), 1.0f); // "1.0f"
    // The int reader is strict and turns "1.0f" into 0, while the float reader accepts the f
    // suffix.
    EXPECT_EQ(option("mouse_sensitivity").getDefaultInt(), 0);
    EXPECT_FLOAT_EQ(option("physics_gravity").getDefaultFloat(), -9.81f);
    EXPECT_EQ(option("camera_rotation_safe").getDefaultFloat(), 300.0f);
    EXPECT_EQ(option("camera_rotation_safe").getDefaultInt(), 300);
    EXPECT_EQ(option("net_bind_port").getDefaultInt(), 56765);
    EXPECT_EQ(option("render_glow").getDefaultInt(), 0); // "-"
    EXPECT_EQ(option("render_glow").getDefaultFloat(), 0.0f);
}

TEST_F(GameOptionTest, FlagAIsTheSecondOrThirdLetter)
{
    // Going by the codes in the comments, flag a is the 'a' right after the type letter; "sr" has
    // r in that place.
    EXPECT_TRUE(option("texture_detail_level").hasFlagA()); // ia+
    EXPECT_TRUE(option("no_camera_boundaries").hasFlagA()); // ba
    EXPECT_TRUE(option("mouse_sensitivity").hasFlagA());    // fa+
    EXPECT_FALSE(option("video_enabled").hasFlagA());       // b+
    EXPECT_FALSE(option("game_missiondefs").hasFlagA());    // sr
    EXPECT_FALSE(option("show_enemy_tactical").hasFlagA()); // b
}

TEST_F(GameOptionTest, ReadOnlyOptionsRefuseEveryChangeWithAWarning)
{
    GameOption& width = option("screen_width");
    width.setInt(1024);
    width.setReadOnly();
    EXPECT_TRUE(width.isReadOnly());

    // There are four refused attempts, each logging once: setInt, cycleValue (even with no step),
    // resetToDefault, and the manager's setInt by id 500, which is screen_width's row.
    width.setInt(640);
    width.cycleValue();
    width.resetToDefault();
    manager.setInt(500, 320);
    EXPECT_EQ(width.getInt(), 1024);
    EXPECT_EQ(log.count(readOnlyWarning), 4);

    // Only this option is locked.
    option("screen_height").setInt(480);
    EXPECT_EQ(option("screen_height").getInt(), 480);
    // A permitted change logs nothing.
    EXPECT_EQ(log.count(readOnlyWarning), 4);
}

} // namespace
