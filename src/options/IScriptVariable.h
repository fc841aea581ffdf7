// A typed variable that scripts and the launcher can read and write as bool, int, float or text.
#pragma once

#include "options/OptionValue.h"

namespace game {

class IScriptVariable {
public:
    virtual OptionType getType() const = 0;
    virtual void setInt(int value) = 0;
    virtual void setBoolean(bool value) = 0;
    virtual void setFloat(float value) = 0;
    // A null text is stored as no text.
    virtual void setString(const char* value) = 0;
    virtual int getInt() const = 0;
    virtual bool getBoolean() const = 0;
    virtual float getFloat() const = 0;
    // Text owned by the value store, or nullptr when the variable holds no text.
    virtual const char* getString() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual ~IScriptVariable() = default;
};

} // namespace game
