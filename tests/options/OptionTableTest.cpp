// The option definition table: its names, its fixed rows, the counts of type codes and
// categories, the saved rows, and that every default fits its row's type.
#include "options/OptionDefinition.h"
#include "options/UserFiles.h"
#include "parser/StringConversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::OPTION_COUNT;
using game::OptionDefinition;

// One expected table row as text, compared field by field with strcmp. A "-" in default, maximum
// or step means the row has none of that, as the option tests show for defaults and steps.
struct Row {
    // The row's index in the table, passed to getOptionDefinition.
    int id;
    const char* name;
    // The first letter is the type (b, i, f or s), an 'a' right after it marks flag a, and a
    // trailing '+' marks a saved row.
    const char* typeCode;
    const char* category;
    const char* defaultValue;
    // Cycling wraps to 0 once the value plus the step exceeds this.
    const char* maximum;
    // The amount each cycle adds. An int or text row with "-" here is not cyclable, while a
    // boolean still toggles.
    const char* step;
};

// Rows of the table whose every field is fixed: (id, name, type code, category, default, maximum, step).
const Row kFixedRows[] = {
    {0, "_reserved_", "b", "Reserved", "-", "-", "-"},
    {7, "show_enemy_tactical", "b", "Cheats", "0", "-", "-"},
    {8, "no_camera_boundaries", "ba", "Game", "1", "-", "-"},
    {11, "terrain_memory_reserve", "i", "Memory", "-", "-", "-"},
    {22, "video_enabled", "b+", "Video", "1", "-", "-"},
    {24, "texture_detail_level", "ia+", "Graphics", "50", "100", "50"},
    {25, "mouse_enabled", "ba+", "Controllers", "1", "-", "-"},
    {29, "mouse_sensitivity", "fa+", "Controllers", "1.0f", "-", "-"},
    {34, "1st_player_keybinds", "s", "Players", "config/keybinds.txt", "-", "-"},
    {35, "2nd_player_keybinds", "s", "Players", "-", "-", "-"},
    {42, "loglevel", "ia+", "Debug", "2", "4", "1"},
    {49, "script_preprocessor", "s", "Precalc", "", "-", "-"},
    {57, "gamma", "fa+", "Display", "1.0f", "2.0f", "0.1f"},
    {60, "red_correction", "fa", "Display", "1.0f", "2.0f", "0.1f"},
    {64, "extra_gamma_effects", "b+", "Graphics", "1", "-", "-"},
    {65, "weather_effects", "b+", "Graphics", "1", "-", "-"},
    {66, "particle_effects_level", "i+", "Graphics", "50", "100", "50"},
    {69, "shadows_level", "ia+", "Graphics", "100", "100", "100"},
    {70, "lighting_level", "ia+", "Graphics", "50", "100", "50"},
    {71, "speech_language", "i+", "Locale", "0", "4", "1"},
    {72, "menu_language", "i+", "Locale", "0", "4", "1"},
    {73, "subtitle_language", "i+", "Locale", "0", "4", "1"},
    {77, "render_mode", "ia", "Graphics", "0", "2", "1"},
    {79, "render_glow", "ba+", "Graphics", "-", "-", "-"},
    {91, "lighting_texture_quality", "i+", "Graphics", "0", "100", "100"},
    {92, "shadows_texture_quality", "i+", "Graphics", "50", "100", "50"},
    {93, "fakeshadows_texture_quality", "i+", "Graphics", "50", "100", "50"},
    {97, "controller_script_1", "s", "Controllers", "controller_script_1", "-", "-"},
    {131, "_reserved131", "s", "Reserved", "-", "-", "-"},
    {150, "render_use_vsync", "b+", "Display", "0", "-", "-"},
    {154, "game_missiondefs", "sr", "Game", "data/mission/missiondefs.txt", "-", "-"},
    {156, "flashlight_sway_factor", "f", "Game", "0.05f", "0.3f", "0.01f"},
    {163, "gui_units_position", "i", "GUI", "2", "1", "3"},
    {165, "high_quality_lightmap", "b+", "Graphics", "1", "-", "-"},
    {207, "camera_rotation_strength", "f+", "Camera", "0.6f", "-", "-"},
    {208, "camera_rotation_safe", "f+", "Camera", "300", "-", "-"},
    {220, "camera_rotation_auto_fade_start", "f+", "Reserved", "304", "-", "-"},
    {222, "corpse_disappear_time", "i+", "Game", "15", "60", "15"},
    {224, "render_distortion", "ba+", "Graphics", "0", "-", "-"},
    {226, "antialias_samples", "i+", "Display", "0", "7", "-"},
    {227, "anisotrophy", "ia+", "Display", "0", "16", "-"},
    {241, "high_quality_video", "b+", "Video", "1", "-", "-"},
    {245, "reset_renderer_when_loaded", "b+", "Graphics", "1", "-", "-"},
    {300, "physics_gravity", "f", "Physics", "-9.81f", "-", "-"},
    {335, "multiple_input_devices_enabled", "b+", "Controllers", "0", "-", "-"},
    {398, "net_bind_port", "i", "Net", "56765", "-", "-"},
    {404, "net_master_server1", "s", "Net", "", "-", "-"},
    {408, "net_password", "s", "Net", "", "-", "-"},
    {432, "reflection_quality", "i+", "Graphics", "50", "0", "100"},
    {433, "editor_sync_server", "s+", "Net", "", "-", "-"},
    {457, "sounds_enabled", "b+", "Sounds", "1", "-", "-"},
    {500, "screen_width", "i+", "Display", "800", "-", "-"},
    {501, "screen_height", "i+", "Display", "600", "-", "-"},
    {503, "windowed", "b+", "Display", "0", "1", "1"},
    {511, "sound_use_eax", "b+", "Sounds", "-", "-", "-"},
    {512, "sound_speaker_type", "s+", "Sounds", "stereo", "-", "-"},
    {528, "saturation", "fa+", "Display", "1.0", "-", "-"},
    {533, "antialias_active_samples", "ia+", "Display", "1", "4", "-"},
    {534, "camera_final_damper_enabled", "b+", "Camera", "1", "-", "-"},
    {535, "camera_final_damper_k", "f+", "Camera", "10.0f", "-", "-"},
    {550, "camera_sw_coop_zoom_player_inc", "f", "Camera", "0.0f", "0.0f", "0.0f"},
};

// The saved options by category, categories and names in byte order.
const std::vector<std::pair<std::string, std::vector<std::string>>> kSavedByCategory = {
    {"Camera",
     {"camera_final_damper_enabled", "camera_final_damper_k", "camera_final_damper_overdamp",
         "camera_final_damper_velocity_factor", "camera_rotation_auto_strength",
         "camera_rotation_fade_end", "camera_rotation_fade_start", "camera_rotation_safe",
         "camera_rotation_spring", "camera_rotation_strength", "camera_spawn_scroll_speed"}},
    {"Controllers",
     {"binds_default_controller_type", "binds_default_for_controller_type_100",
         "binds_default_for_controller_type_101", "binds_default_for_controller_type_102",
         "binds_default_for_controller_type_103", "binds_default_for_controller_type_104",
         "binds_default_for_controller_type_105", "binds_default_for_controller_type_106",
         "binds_default_for_controller_type_107", "binds_default_for_controller_type_108",
         "joystick1_axis_rudder_speed_factor", "joystick1_axis_rx_speed_factor",
         "joystick1_axis_ry_speed_factor", "joystick1_axis_throttle_speed_factor",
         "joystick1_axis_x_speed_factor", "joystick1_axis_y_speed_factor",
         "joystick2_axis_rudder_speed_factor", "joystick2_axis_rx_speed_factor",
         "joystick2_axis_ry_speed_factor", "joystick2_axis_throttle_speed_factor",
         "joystick2_axis_x_speed_factor", "joystick2_axis_y_speed_factor",
         "joystick3_axis_rudder_speed_factor", "joystick3_axis_rx_speed_factor",
         "joystick3_axis_ry_speed_factor", "joystick3_axis_throttle_speed_factor",
         "joystick3_axis_x_speed_factor", "joystick3_axis_y_speed_factor",
         "joystick4_axis_rudder_speed_factor", "joystick4_axis_rx_speed_factor",
         "joystick4_axis_ry_speed_factor", "joystick4_axis_throttle_speed_factor",
         "joystick4_axis_x_speed_factor", "joystick4_axis_y_speed_factor", "joystick_enabled",
         "joystick_sensitivy", "keyboard_enabled", "mouse_enabled", "mouse_force_given_boundary",
         "mouse_sensitivity", "multiple_input_devices_enabled", "patch_sensitivity_reset_applied",
         "player1_keyboard_ID", "player1_mouse_ID", "player2_keyboard_ID", "player2_mouse_ID",
         "player3_keyboard_ID", "player3_mouse_ID", "player4_keyboard_ID", "player4_mouse_ID"}},
    {"Debug",
     {"console_history_save", "console_loglevel", "loglevel", "raise_console_loglevel",
         "show_player_pos"}},
    {"Display",
     {"anisotrophy", "antialias_active_samples", "antialias_samples", "brightness", "contrast",
         "gamma", "maximize_window", "render_use_vsync", "saturation", "screen_bpp",
         "screen_height", "screen_width", "window_titlebar", "windowed"}},
    {"Effects",
     {"decal_fade_time", "decal_max_amount", "weapon_eject_effect_level"}},
    {"GUI",
     {"gui_tip_message_level", "scorewindow_name_input", "use_old_loadgamemenu"}},
    {"Game",
     {"corpse_disappear_time", "force_mission_failure", "forcewear_enabled", "friendly_fire",
         "game_extremely_hard_available", "game_has_been_completed", "game_mode_aim_upward",
         "game_very_hard_available", "savegame_slot", "show_tutorial_hints", "steam_cloud_enabled"}},
    {"Graphics",
     {"better_glow_sampling", "environment_animations", "extra_gamma_effects",
         "fakeshadows_texture_quality", "gore_level", "green_blood", "high_quality_lightmap",
         "hit_effect_image", "layer_effects_level", "lighting_level", "lighting_texture_quality",
         "particle_effects_level", "procedural_fallback", "reflection_quality",
         "render_distortion", "render_distortion_reflection", "render_glow",
         "render_glow_blur_size", "render_glow_hdr_range", "render_glow_hdr_scale",
         "render_glow_reflection", "render_glow_scale", "render_half_resolution",
         "render_half_resolution_reflection", "render_max_pointlights",
         "render_particle_reflection", "render_pointlight_normalmaps",
         "render_pointlight_normalmaps_normalize", "render_pointlight_normalmaps_specular",
         "render_reflection", "render_sky_bloom", "render_spot_normalmaps",
         "render_spot_reflection", "render_spot_shadow_reflection", "reset_renderer_when_loaded",
         "shadows_level", "shadows_texture_quality", "texture_detail_level", "weather_effects"}},
    {"Locale",
     {"menu_language", "show_subtitles", "speech_language", "subtitle_language"}},
    {"Net",
     {"editor_sync_server", "net_player_name"}},
    {"Physics",
     {"physics_enabled", "physics_fluids_enabled", "physics_max_fluid_particles",
         "physics_max_model_particles", "physics_max_model_particles_spawn_per_tick",
         "physics_particles", "physics_use_multithreading"}},
    {"Players",
     {"1st_player_joystick_aimer_invert", "2nd_player_joystick_aimer_invert",
         "3rd_player_joystick_aimer_invert", "4th_player_joystick_aimer_invert"}},
    {"Reserved",
     {"camera_rotation_auto_fade_end", "camera_rotation_auto_fade_start"}},
    {"Sounds",
     {"ambient_volume", "fx_enabled", "fx_volume", "master_volume", "music_enabled",
         "music_shuffle", "music_volume", "sound_max_hardware_channels", "sound_mixrate",
         "sound_required_hardware_channels", "sound_software_channels", "sound_speaker_type",
         "sound_use_eax", "sound_use_hardware", "sounds_enabled", "speech_enabled",
         "speech_volume"}},
    {"Video",
     {"force_high_quality_video", "high_quality_video", "menu_logo_video_enabled",
         "menu_video_enabled", "video_enabled"}},
};

// Every tenth name, and the last one: a shifted or misspelt row shows up here.
const std::pair<int, const char*> kNameMarks[] = {
    {0, "_reserved_"}, {10, "auto_hide_bin_recreate"}, {20, "allow_side_swap"},
    {30, "1st_player_enabled"}, {40, "3rd_player_has_cursor"}, {50, "1st_player_control_scheme"},
    {60, "red_correction"}, {70, "lighting_level"}, {80, "render_fakelights"},
    {90, "debug_data_view_alpha"}, {100, "controller_script_4"}, {110, "controller_script_14"},
    {120, "controller_script_24"}, {130, "controller_script_34"}, {140, "_reserved140"},
    {150, "render_use_vsync"}, {160, "flashlight_impact_factor"},
    {170, "auto_obstacle_bin_recreate"}, {180, "custom_int_2"}, {190, "custom_float_4"},
    {200, "camera_default_fov"}, {210, "camera_rotation_fade_start"},
    {220, "camera_rotation_auto_fade_start"}, {230, "render_particles"},
    {240, "menu_logo_video_enabled"}, {250, "window_titlebar"}, {260, "physics_enabled"},
    {270, "_reserved_physics_use_hardware"}, {280, "physics_terrain_enabled"},
    {290, "game_contact_damage_required_force_other"}, {300, "physics_gravity"},
    {310, "_legacy_render_point_light_max_amount"}, {320, "physics_visualize_ccd"},
    {330, "camera_normal_fov_factor"}, {340, "friendly_fire"}, {350, "use_reference_driver"},
    {360, "maprender_size_multiplier"}, {370, "edit_clone_autogrid"},
    {380, "debug_visualize_worldfolds"}, {390, "gui_cursor_raytrace_hits_areas"},
    {400, "net_debug_artificial_lag_min"}, {410, "net_bind_address"},
    {420, "edit_camera_area_get_sticky"}, {430, "render_spot_shadow_reflection"},
    {440, "physics_visualize_water_particles"}, {450, "refresh_rate_override"},
    {460, "music_enabled"}, {470, "joystick2_axis_rx_speed_factor"},
    {480, "joystick4_axis_x_speed_factor"}, {490, "speech_enabled"}, {500, "screen_width"},
    {510, "sound_max_hardware_channels"}, {520, "debug_visualize_errors"},
    {530, "render_glow_hdr_scale"}, {540, "debug_visualize_rope_targets"},
    {550, "camera_sw_coop_zoom_player_inc"}, {560, "binds_default_for_controller_type_106"},
    {569, "force_high_quality_video"},
};

// Tallies all OPTION_COUNT rows under the string that key returns for each. A std::map keeps its
// keys sorted, so comparing it with an expected map checks every key and count at once, whatever
// the order.
template <typename Key>
std::map<std::string, int> countBy(Key key)
{
    std::map<std::string, int> counts;
    // operator[] inserts a zero count the first time a key appears, so this one line both adds a
    // key and increments it.
    for (int id = 0; id < OPTION_COUNT; ++id)
        ++counts[key(*game::getOptionDefinition(id))];
    return counts;
}

TEST(OptionTable, TypeCodeFormsHaveTheirCounts)
{
    // These counts add up to 570, the whole table, so a row with any unlisted code, or a missing
    // row, makes the maps differ. The '+' forms sum to 68+44+24+16+13+9+3 = 177, the saved total
    // checked below.
    const std::map<std::string, int> expected = {
        {"b", 158}, {"s", 72},  {"i+", 68}, {"i", 55}, {"f", 53},  {"ba", 44}, {"b+", 44}, {"ba+", 24},
        {"ia+", 16}, {"f+", 13}, {"fa+", 9}, {"ia", 6}, {"fa", 4}, {"s+", 3},  {"sr", 1}};
    // The code is copied into a std::string so that rows group by text, not by pointer.
    EXPECT_EQ(countBy([](const OptionDefinition& row) { return std::string(row.typeCode); }), expected);
}

TEST(OptionTable, CategoriesHaveTheirCounts)
{
    // These also add up to 570, one category per row.
    const std::map<std::string, int> expected = {
        {"Controllers", 84}, {"Graphics", 76}, {"Camera", 53}, {"Debug", 52}, {"Game", 47},
        {"Physics", 40},     {"Reserved", 35}, {"Display", 24}, {"GUI", 22},  {"Net", 21},
        {"Players", 20},     {"Precalc", 19},  {"Sounds", 18}, {"Custom", 16}, {"Edit", 11},
        {"Tactical", 7},     {"Cheats", 7},    {"Video", 6},   {"Locale", 4}, {"Memory", 3},
        {"Effects", 3},      {"Plugins", 2}};
    // Categories are grouped by text in the same way, so a misspelt category in one row adds a new
    // key.
    EXPECT_EQ(countBy([](const OptionDefinition& row) { return std::string(row.category); }), expected);
}

TEST(OptionTable, SavedRowsAreExactlyTheListedOnes)
{
    // The expected names go into sets, so the order of kSavedByCategory and any repeat within it
    // do not matter.
    std::map<std::string, std::set<std::string>> expected;
    for (const auto& [category, names] : kSavedByCategory)
        expected[category].insert(names.begin(), names.end());

    std::map<std::string, std::set<std::string>> actual;
    for (int id = 0; id < OPTION_COUNT; ++id) {
        const OptionDefinition& row = *game::getOptionDefinition(id);
        const std::string typeCode = row.typeCode;
        // A row counts as saved exactly when its type code ends with '+', as in "ia+" or "s+".
        if (typeCode.back() == '+')
            actual[row.category].insert(row.name);
    }
    // Cheats has no entry in the expected list, so a '+' on any Cheats row would add a key and
    // fail the comparison.
    EXPECT_EQ(actual, expected);

    // The sets hold distinct names, and the names are unique, so 177 must match the sum of the '+'
    // code counts above.
    std::size_t total = 0;
    for (const auto& entry : actual)
        total += entry.second.size();
    EXPECT_EQ(total, 177u);
}

TEST(OptionTable, FixedRowsAreExact)
{
    // Every listed row is checked in every column, which catches a value shifted into a
    // neighbouring column that the counts alone would miss.
    for (const Row& expected : kFixedRows) {
        // SCOPED_TRACE adds the row's name to every failure within this iteration.
        SCOPED_TRACE(expected.name);
        const OptionDefinition* row = game::getOptionDefinition(expected.id);
        // The ASSERT stops the test before the null pointer would be read below.
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->name, expected.name);
        EXPECT_STREQ(row->typeCode, expected.typeCode);
        EXPECT_STREQ(row->category, expected.category);
        EXPECT_STREQ(row->defaultValue, expected.defaultValue);
        EXPECT_STREQ(row->maximum, expected.maximum);
        EXPECT_STREQ(row->step, expected.step);
    }
}

TEST(OptionTable, NamesStandAtTheirIdsAndAreUnique)
{
    // Marks at every tenth id catch a shifted row: one inserted or dropped row moves every later
    // name off its mark.
    for (const auto& [id, name] : kNameMarks)
        EXPECT_STREQ(game::getOptionDefinition(id)->name, name) << "id " << id;

    // The set drops duplicates, so its size equals OPTION_COUNT only if all 570 names differ.
    std::set<std::string> names;
    for (int id = 0; id < OPTION_COUNT; ++id)
        names.insert(game::getOptionDefinition(id)->name);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(OPTION_COUNT));

    // controller_script_1 to controller_script_34 fill ids 97 to 130, each defaulting to its own
    // name; for example, loop index 0 checks "controller_script_1" at id 97, and _reserved131
    // follows at id 131.
    for (int id = 0; id < 34; ++id) {
        const std::string name = std::string("controller_script_") + std::to_string(id + 1);
        EXPECT_EQ(game::findOptionId(name), 97 + id);
        // Comparing a std::string with the C-string default compares text, not pointers.
        EXPECT_EQ(game::getOptionDefinition(97 + id)->defaultValue, name);
    }
}

TEST(OptionTable, WalkStopsAtTheTerminator)
{
    // The table holds OPTION_COUNT rows followed by a terminator row whose six fields are all
    // "***", so a walk can stop on it.
    const OptionDefinition* table = game::getOptionDefinitions();
    for (const char* field : {table[OPTION_COUNT].name, table[OPTION_COUNT].typeCode,
                              table[OPTION_COUNT].category, table[OPTION_COUNT].defaultValue,
                              table[OPTION_COUNT].maximum, table[OPTION_COUNT].step})
        EXPECT_STREQ(field, "***");
    // getOptionDefinition accepts only 0 to OPTION_COUNT - 1, so both the terminator's index and
    // -1 give null.
    EXPECT_EQ(game::getOptionDefinition(OPTION_COUNT), nullptr);
    EXPECT_EQ(game::getOptionDefinition(-1), nullptr);
    // Name lookup does not find the terminator's name either.
    EXPECT_EQ(game::findOptionId("***"), -1);
    // The lookup returns a pointer into the same array, not a copy; 569 is the last row.
    EXPECT_EQ(&table[569], game::getOptionDefinition(569));
}

TEST(OptionTable, LookupByNameIsExact)
{
    // Lookup compares the whole name, case included, so a different case, a trailing space or the
    // empty name gives -1.
    EXPECT_EQ(game::findOptionId("screen_width"), 500);
    EXPECT_EQ(game::findOptionId("Screen_width"), -1);
    EXPECT_EQ(game::findOptionId("screen_width "), -1);
    EXPECT_EQ(game::findOptionId(""), -1);
    // The first row, 0, and the last, 569, are both found, so the search covers both ends.
    EXPECT_EQ(game::findOptionId("_reserved_"), 0);
    EXPECT_EQ(game::findOptionId("force_high_quality_video"), 569);
}

TEST(OptionTable, KeybindsDefaultIsTheUserFilePath)
{
    // Here getUserFilePath returns the keybinds path unchanged, which is the text row 34 holds as
    // its default.
    EXPECT_EQ(game::getUserFilePath("config/keybinds.txt"), "config/keybinds.txt");
    EXPECT_STREQ(game::getOptionDefinition(34)->defaultValue, "config/keybinds.txt");
}

TEST(OptionTable, UserFilePathsArePrefixedOnce)
{
    // An empty prefix leaves the path as it is.
    EXPECT_EQ(game::makeUserFilePath("", "config/options.txt"), "config/options.txt");
    EXPECT_EQ(game::makeUserFilePath("user/", "config/options.txt"), "user/config/options.txt");
    // A path that already starts with the prefix is not prefixed a second time.
    EXPECT_EQ(game::makeUserFilePath("user/", "user/config/options.txt"), "user/config/options.txt");
    // An empty path stays empty rather than becoming the prefix alone.
    EXPECT_EQ(game::makeUserFilePath("user/", ""), "");
}

// A float text is what the C library reads in full, with an optional f suffix.
bool isFloatText(const std::string& text)
{
    if (text.empty())
        return false;
    // strtod leaves end at the first unread character. For "-9.81f" it stops at 'f', so rest is
    // "f" and the text passes, while "1.0ff" leaves "ff" and fails.
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    const std::string rest = end;
    // If end equals the start, no number was read at all, as for "abc".
    return end != text.c_str() && (rest.empty() || rest == "f");
}

// An int text is what the strict decimal reader reads back to the same text.
bool isIntText(const std::string& text)
{
    // The text must survive parsing and printing unchanged: "56765" becomes 56765 and prints back
    // the same, while "1.0f" cannot pass, since no int prints as that text.
    return util::convertToString(util::parseDecimalInt(text.c_str())) == text;
}

TEST(OptionTable, DefaultsAndBoundsFitTheirTypes)
{
    // Every row from 0 to OPTION_COUNT - 1 is checked, the terminator excluded.
    for (int id = 0; id < OPTION_COUNT; ++id) {
        const OptionDefinition& row = *game::getOptionDefinition(id);
        SCOPED_TRACE(row.name);
        // The type is the first letter of the code, and the ASSERT ends the whole test at the
        // first row with any other letter.
        const char type = row.typeCode[0];
        ASSERT_TRUE(std::strchr("bifs", type) != nullptr);
        const std::string defaultValue = row.defaultValue;
        // Default, maximum and step are checked alike. A "-" marks an absent field, and string
        // rows accept any text, so both cases are skipped.
        for (const std::string& text : {defaultValue, std::string(row.maximum), std::string(row.step)}) {
            if (text == "-" || type == 's')
                continue;
            if (type == 'b') {
                // For example, windowed has "0", "1" and "1" as its default, maximum and step.
                EXPECT_TRUE(text == "0" || text == "1") << text;
            } else if (type == 'i') {
                // An int field such as texture_detail_level's maximum "100" must read back
                // exactly.
                EXPECT_TRUE(isIntText(text)) << text;
            } else {
                // Floats may be plain, like camera_rotation_safe's "300", or carry the f suffix,
                // like "1.0f".
                EXPECT_TRUE(isFloatText(text)) << text;
            }
        }
        if (type == 's') {
            EXPECT_STREQ(row.maximum, "-");
        }

        // A few rules of taste that a wrong column would break.
        const std::string name = row.name;
        // The length check keeps compare inside the name. Any name ending in "_enabled", such as
        // video_enabled or sounds_enabled, must be boolean.
        if (name.size() > 8 && name.compare(name.size() - 8, 8, "_enabled") == 0) {
            EXPECT_EQ(type, 'b');
        }
        // Any name containing "volume", such as master_volume, must be an int.
        if (name.find("volume") != std::string::npos) {
            EXPECT_EQ(type, 'i');
        }
        // Any name containing "keybinds" must be text, like 1st_player_keybinds with its file path
        // default.
        if (name.find("keybinds") != std::string::npos) {
            EXPECT_EQ(type, 's');
        }
    }
}

} // namespace
