// LocaleFiles: the locale manager's files read through the file package manager, and the
// texts of a bank file.
#include "locale/LocaleFiles.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/TextFileLimit.h"

namespace util {

using tarnwick::editor::Parser;
using tarnwick::editor::ParserGroup;
using tarnwick::filesystem::FilePackageManager;
using tarnwick::filesystem::InputStream;

namespace {

// The free lines of a group joined by line feeds, each underscore outside double quotes
// turned into a space (the quotes themselves stay).
std::string multiLineText(const ParserGroup& group)
{
    std::string text;
    for (int i = 0; i < group.getLineCount(); ++i) {
        if (i > 0)
            text += '\n';
        text += group.getLine(i);
    }
    bool insideQuotes = false;
    for (char& c : text) {
        if (c == '"')
            insideQuotes = !insideQuotes;
        else if (c == '_' && !insideQuotes)
            c = ' ';
    }
    return text;
}

} // namespace

InputStream openLocaleFile(const std::string& fileName)
{
    return tarnwick::filesystem::limitTextFileSize(FilePackageManager::getInstance().getFile(fileName), fileName);
}

bool readLocaleFile(InputStream& stream, Parser& parser)
{
    if (stream.isEof())
        return false;
    stream >> parser;
    return true;
}

bool readLocaleFile(const char* fileName, Parser& parser)
{
    if (fileName == nullptr)
        return false;
    InputStream stream = openLocaleFile(fileName);
    return readLocaleFile(stream, parser);
}

bool readBankFile(InputStream& stream, LocaleResource& resource)
{
    Parser parser(true, true);
    const bool read = readLocaleFile(stream, parser);
    const ParserGroup& root = parser.getRootGroup();
    for (int i = 0; i < root.getValueCount(); ++i) {
        const std::string key(root.getValueKey(i));
        resource.set(key.c_str(), root.getValue(key).c_str());
    }
    for (int i = 0; i < root.getSubGroupCount(); ++i) {
        const std::string name(root.getSubGroupName(i));
        resource.set(name.c_str(), multiLineText(root.getSubGroup(i)).c_str());
    }
    resource.set("platform", "win");
    resource.set("PLATFORM", "WIN");
    return read;
}

} // namespace util
