// The one join of a folder and a name, over the paths its callers give it: the player's option
// file in a game folder (shown in the save box), the mods folder and a mod's folder in the base
// directory, and the group paths of a text file.
#include "filesystem/PathUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(PathJoinTest, JoinsInTheFolderOwnStyle)
{
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"", "config/options.txt", "config/options.txt"},
        {"/home/p/game", "config/options.txt", "/home/p/game/config/options.txt"},
        {"/home/p/game/", "config/options.txt", "/home/p/game/config/options.txt"},
        {"C:\\Games\\Velmora", "config/options.txt", "C:\\Games\\Velmora\\config\\options.txt"},
        {"C:\\", "mods/active.txt", "C:\\mods\\active.txt"},
        {"C:\\Games\\Velmora", "Duskfield Editor.exe", "C:\\Games\\Velmora\\Duskfield Editor.exe"},
        {"/", "mods", "/mods"},
        {"Settings/Physics Quality", "on", "Settings/Physics Quality/on"},
        {"", "Language", "Language"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarnwick::filesystem::joinPath(c.folder, c.name), c.path) << c.folder << " + " << c.name;
}

} // namespace
