// Text to and from bool, int and float (bodies follow).
#include "parser/StringConversion.h"

namespace util {
bool convertFromString(std::string_view, bool d) { return d; }
int convertFromString(std::string_view, int d) { return d; }
float convertFromString(std::string_view, float d) { return d; }
std::string convertToString(bool) { return {}; }
std::string convertToString(int) { return {}; }
std::string convertToString(float) { return {}; }
int parseDecimalInt(const char*) { return 0; }
} // namespace util
