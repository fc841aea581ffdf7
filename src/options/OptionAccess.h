// The five game options the launcher and its locale manager address by id, and the one place
// that reads and writes option integers by id through the option manager.
#pragma once

namespace game {

constexpr int speechLanguageOptionId = 71;
constexpr int menuLanguageOptionId = 72;
constexpr int subtitleLanguageOptionId = 73;
constexpr int screenWidthOptionId = 500;
constexpr int screenHeightOptionId = 501;

// The integer value of the option with this id; 0 when there is no such option (as before the
// options are loaded).
int getOptionInt(int id);
// Sets the option's integer value; a read-only option refuses with its warning, a missing
// option is left alone.
void setOptionInt(int id, int value);
// True when the option exists and is read-only (locked by the game or the active mod).
bool isOptionReadOnly(int id);

} // namespace game
