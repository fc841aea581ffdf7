// One game option: a view on a row of the option definition table and on the value store's
// entry with the same id. It holds no value of its own.
#pragma once

#include "options/IScriptVariable.h"

namespace game {

class GameOptionManager;

class GameOption : public IScriptVariable {
public:
    // manager is not owned and must outlive the option; id is the table row (0 to 569).
    GameOption(GameOptionManager* manager, int id);

    // From the first letter of the type code (optionTypeOf).
    OptionType getType() const override;
    // Setters go through the manager: a read-only option logs a warning and keeps its value.
    void setInt(int value) override;
    void setBoolean(bool value) override;
    void setFloat(float value) override;
    void setString(const char* value) override;
    // Getters read the store's field of that type without a type check, so a getter of
    // another type gives that field's unset value (false, 0, 0.0, nullptr).
    int getInt() const override;
    bool getBoolean() const override;
    float getFloat() const override;
    const char* getString() const override;
    bool isReadOnly() const override;

    // True for bool options, and for any option whose step text does not begin with '-'.
    bool isCyclable() const;
    // Adds the step; a value above the maximum wraps to 0; bools toggle; texts stay.
    // Refused (with a warning) for a read-only option.
    void cycleValue();
    // Writes the table default; nothing when the default is the no-value mark "-".
    // Refused (with a warning) for a read-only option.
    void resetToDefault();
    // Strict decimal parse of the default text (0 for "-" or a text such as "1.0f").
    int getDefaultInt() const;
    // C-library reading of the default text ("1.0f" gives 1.0, "-" gives 0.0).
    float getDefaultFloat() const;
    // True when the type code has 'a' as its second character, or as its third.
    bool hasFlagA() const;
    // Makes the option read-only for good.
    void setReadOnly();

    int getId() const { return id; }

private:
    GameOptionManager* manager;
    int id;
    bool readOnly;
};

} // namespace game
