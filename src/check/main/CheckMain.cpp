// velmora_check: the game-directory checker for modders, as a console program.
#include "check/CheckCommand.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return tarnwick::check::runCheckCommand(args, std::cout, std::cerr);
}
