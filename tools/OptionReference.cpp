// Writes the option reference (game::optionReference) to the file named by its one argument:
// a build-time tool, compiled with the build machine's compiler, that the modding guide is
// made with.
#include "options/OptionReference.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: optionreference OUTPUT\n");
        return 2;
    }
    const std::string text = game::optionReference();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr)
        return 1;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
