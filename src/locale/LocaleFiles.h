// LocaleFiles: reading of the locale manager's files through the file package manager (the
// locale list, the bank configuration and the bank files), and a bank's files as the bank
// configuration lists them.
#pragma once

#include "filesystem/Streams.h"
#include "locale/LocaleResource.h"
#include "parser/Parser.h"

#include <string>
#include <vector>

namespace util {

// A bank as the bank configuration lists it: for each group named like the bank, its bank
// index and its files.
struct BankFiles {
    struct Group {
        int bank = -1;
        std::vector<std::string> fileNames;
        // The files opened ahead of their reading, one per name; empty when they are opened as
        // they are read.
        std::vector<tarnwick::filesystem::InputStream> streams;
    };
    // False when the configuration was missing or empty.
    bool configurationRead = false;
    std::vector<Group> groups;
};

// A text file through the package manager; at its end when it is missing, empty or larger
// than the size limit of text files.
tarnwick::filesystem::InputStream openLocaleFile(const std::string& fileName);
// Reads stream into parser; false when it is at its end.
bool readLocaleFile(tarnwick::filesystem::InputStream& stream, tarnwick::editor::Parser& parser);
// Reads a file through the package manager into parser; false when it is missing, empty or
// larger than the size limit of text files, or fileName is null.
bool readLocaleFile(const char* fileName, tarnwick::editor::Parser& parser);

// Reads one opened bank file into resource: its values as single-line texts, its sub-groups as
// multi-line texts (free lines joined by line feeds; underscores outside double quotes become
// spaces), then "platform" = "win" and "PLATFORM" = "WIN" over them. False when the file was
// missing or empty (the two platform keys are stored all the same).
bool readBankFile(tarnwick::filesystem::InputStream& stream, LocaleResource& resource);

} // namespace util
