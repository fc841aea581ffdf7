// LocaleManager: loading of the locale list, the bank configuration and the bank files, the
// reference pass and the text lookup.
#include "locale/LocaleManager.h"

#include "filesystem/FilePackageManager.h"
#include "filesystem/TextFileLimit.h"
#include "parser/Parser.h"
#include "parser/StringConversion.h"
#include "support/Logger.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace util {

using tarnwick::editor::Parser;
using tarnwick::editor::ParserGroup;
using tarnwick::filesystem::FilePackageManager;
using tarnwick::filesystem::InputStream;

namespace {

const char* const configurationFile = "data/locale/configuration.txt";
const char* const missingText = "(LOCALIZATION MISSING)";

const char* orNull(const char* text)
{
    return text != nullptr ? text : "(null)";
}

// A text file through the package manager; at its end when it is missing, empty or larger
// than the size limit of text files.
InputStream openTextFile(const std::string& fileName)
{
    return tarnwick::filesystem::limitTextFileSize(FilePackageManager::getInstance().getFile(fileName), fileName);
}

// Reads stream into parser; false when it is at its end.
bool readInto(InputStream& stream, Parser& parser)
{
    if (stream.isEof())
        return false;
    stream >> parser;
    return true;
}

// Reads a file through the package manager into parser; false when it is missing, empty or
// larger than the size limit of text files.
bool readThroughPackages(const char* fileName, Parser& parser)
{
    if (fileName == nullptr)
        return false;
    InputStream stream = openTextFile(fileName);
    return readInto(stream, parser);
}

// Set on the thread that loads the later banks: its own lookups must not wait for itself.
thread_local bool onBankLoader = false;

// Later banks hold at most this many files open between the two loading steps; more are read
// at once instead (a process may open only so many files).
constexpr std::size_t maxHeldFiles = 64;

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

// Appends piece count times by doubling what is already appended. out must have room for
// all of it, so that copying from its own bytes never moves them.
void appendRepeated(std::string& out, std::string_view piece, size_t count)
{
    if (count == 0 || piece.empty())
        return;
    const size_t begin = out.size();
    out.append(piece);
    for (size_t done = 1; done < count;) {
        const size_t more = std::min(done, count - done);
        out.append(out.data() + begin, more * piece.size());
        done += more;
    }
}

} // namespace

// A bank as loadBank finds it in the configuration: for each group named like the bank, its
// bank index and its files, opened.
struct OpenedBank {
    bool configurationRead = false;
    struct Group {
        int bank = -1;
        std::vector<std::string> fileNames;
        std::vector<InputStream> streams;
    };
    std::vector<Group> groups;
};

struct LocaleManager::Deferred {
    std::vector<OpenedBank> banks;
    // Whether the banks' files were opened by loadFirstBanks (else they are opened when read).
    bool filesHeld = false;
    std::function<void()> done;
    std::mutex joinLock;
    std::thread loader;
};

LocaleManager::LocaleManager() = default;

LocaleManager::~LocaleManager()
{
    finishLoading();
}

void LocaleManager::loadInitFile(const char* fileName)
{
    Logger& log = Logger::getInstance();
    Parser parser(true, true);
    if (!readThroughPackages(fileName, parser))
        log.error(std::string("Failed to load locale init file ") + orNull(fileName));

    const ParserGroup& root = parser.getRootGroup();
    const ParserGroup& ids = root.getSubGroup("Ids");
    const ParserGroup& englishNames = root.getSubGroup("EnglishNames");
    const ParserGroup& nativeNames = root.getSubGroup("NativeNames");

    for (int i = 0; i < ids.getValueCount(); ++i) {
        const std::string key(ids.getValueKey(i));
        const std::string id = ids.getValue(key);
        const int index = convertFromString(key, -1);
        if (index < 0 || index >= maxLocales) {
            log.error("Invalid locale index");
            log.error(orNull(fileName));
            return;
        }
        if (id.size() != 2) {
            log.error("Invalid locale id");
            log.error(orNull(fileName));
            return;
        }
        Locale& locale = locales[static_cast<size_t>(index)];
        locale.id[0] = id[0];
        locale.id[1] = id[1];
        locale.englishName = englishNames.getValue(id);
        locale.nativeName = nativeNames.getValue(id);
    }
}

void LocaleManager::setBank(int bank, int localeIndex, const char* bankName)
{
    if (bank < 0)
        return;
    const size_t index = static_cast<size_t>(bank);
    if (index >= bankNames.size()) {
        bankLocales.resize(index + 1, 0);
        bankNames.resize(index + 1);
    }
    bankLocales[index] = localeIndex;
    bankNames[index] = bankName != nullptr ? bankName : "";
}

int LocaleManager::usableLocale(int bank) const
{
    if (bank < 0 || static_cast<size_t>(bank) >= bankLocales.size())
        return -1;
    const int locale = bankLocales[static_cast<size_t>(bank)];
    return locale >= 0 && locale < maxLocales ? locale : -1;
}

LocaleResource* LocaleManager::getResource(int bank)
{
    if (bank >= 0 && static_cast<size_t>(bank) >= deferredFrom && remainingPending.load() && !onBankLoader)
        finishLoading();
    return findResource(bank);
}

LocaleResource* LocaleManager::findResource(int bank)
{
    const int locale = usableLocale(bank);
    if (locale < 0)
        return nullptr;
    std::lock_guard<std::mutex> hold(resourceLock);
    const auto& resources = locales[static_cast<size_t>(locale)].resources;
    if (static_cast<size_t>(bank) >= resources.size())
        return nullptr;
    return resources[static_cast<size_t>(bank)].get();
}

LocaleResource& LocaleManager::resourceFor(int bank, int locale)
{
    std::lock_guard<std::mutex> hold(resourceLock);
    auto& resources = locales[static_cast<size_t>(locale)].resources;
    if (resources.size() <= static_cast<size_t>(bank))
        resources.resize(static_cast<size_t>(bank) + 1);
    if (!resources[static_cast<size_t>(bank)])
        resources[static_cast<size_t>(bank)] = std::make_shared<LocaleResource>();
    return *resources[static_cast<size_t>(bank)];
}

bool LocaleManager::hasText(int bank, const char* key)
{
    const LocaleResource* resource = getResource(bank);
    return resource != nullptr && resource->get(key) != nullptr;
}

bool LocaleManager::getText(int bank, const char* key, const char*& text)
{
    const LocaleResource* resource = getResource(bank);
    const char* found = resource != nullptr ? resource->get(key) : nullptr;
    if (found == nullptr)
        return false;
    text = found;
    return true;
}

const char* LocaleManager::getLocaleText(int bank, const char* key)
{
    const char* text = nullptr;
    if (getText(bank, key, text))
        return text;
    Logger::getInstance().error(std::string("Couldn't find locale key: ") + orNull(key));
    return missingText;
}

void LocaleManager::loadResources()
{
    try {
        for (size_t bank = 0; bank < bankNames.size(); ++bank) {
            const int locale = usableLocale(static_cast<int>(bank));
            if (locale >= 0)
                loadBank(locales[static_cast<size_t>(locale)].id, bankNames[bank].c_str());
        }
        loadedBanks = bankNames.size();
        resolveReferences();
    } catch (const std::exception&) {
        Logger::getInstance().error("LocaleManager::loadResources - Out of memory, texts are incomplete.");
    }
}

void LocaleManager::loadFirstBanks(int count)
{
    const size_t first = std::min(static_cast<size_t>(std::max(count, 0)), bankNames.size());
    try {
        deferred = std::make_unique<Deferred>();
        for (size_t bank = 0; bank < first; ++bank) {
            const int locale = usableLocale(static_cast<int>(bank));
            if (locale >= 0)
                loadBank(locales[static_cast<size_t>(locale)].id, bankNames[bank].c_str());
        }
        // The later banks' configuration and file names now; their files are opened below.
        size_t fileCount = 0;
        for (size_t bank = first; bank < bankNames.size(); ++bank) {
            const int locale = usableLocale(static_cast<int>(bank));
            if (locale < 0)
                continue;
            OpenedBank opened;
            Parser parser(true, true);
            opened.configurationRead = readThroughPackages(configurationFile, parser);
            const ParserGroup& root = parser.getRootGroup();
            for (int i = 0; i < root.getSubGroupCount(); ++i) {
                if (root.getSubGroupName(i) != bankNames[bank])
                    continue;
                const std::string name(root.getSubGroupName(i));
                OpenedBank::Group group;
                group.bank = getBankIndex(name.c_str());
                const int groupLocale = usableLocale(group.bank);
                if (groupLocale < 0)
                    continue;
                const ParserGroup& files = root.getSubGroup(i);
                for (int line = 0; line < files.getLineCount(); ++line) {
                    group.fileNames.push_back(substituteLocaleId(std::string(files.getLine(line)),
                                                                 locales[static_cast<size_t>(locale)].id));
                }
                fileCount += group.fileNames.size();
                opened.groups.push_back(std::move(group));
            }
            deferred->banks.push_back(std::move(opened));
        }
        deferred->filesHeld = fileCount <= maxHeldFiles;
        if (deferred->filesHeld) {
            for (OpenedBank& opened : deferred->banks) {
                for (OpenedBank::Group& group : opened.groups) {
                    for (const std::string& fileName : group.fileNames)
                        group.streams.push_back(openTextFile(fileName));
                }
            }
        }
        deferredFrom = first;
        loadedBanks = first;
        remainingPending = true;
        if (!deferred->filesHeld)
            loadOpenedBanks();
        referenceWork = 0;
        outOfWork = false;
        resolveBanks(0, first);
    } catch (const std::exception&) {
        Logger::getInstance().error("LocaleManager::loadResources - Out of memory, texts are incomplete.");
    }
}

void LocaleManager::loadOpenedBanks()
{
    if (!deferred)
        return;
    const bool opened = loadedBanks < bankNames.size();
    loadedBanks = bankNames.size();
    if (!opened)
        return;
    for (OpenedBank& bank : deferred->banks) {
        if (!bank.configurationRead)
            Logger::getInstance().error(std::string("Failed to load locale main file ") + configurationFile);
        for (OpenedBank::Group& group : bank.groups) {
            const int locale = usableLocale(group.bank);
            if (locale < 0)
                continue;
            resourceFor(group.bank, locale);
            for (size_t i = 0; i < group.fileNames.size(); ++i) {
                // Without files held open, each is opened as it is read, as loadBank does.
                InputStream stream = deferred->filesHeld ? group.streams[i] : openTextFile(group.fileNames[i]);
                loadFileInto(group.bank, group.fileNames[i], stream);
            }
        }
    }
    deferred->banks.clear();
}

std::string LocaleManager::substituteLocaleId(std::string path, const char* localeId)
{
    if (localeId == nullptr || localeId[0] == '\0' || localeId[1] == '\0')
        return path;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i] == '$' && path[i + 1] == '$') {
            path[i] = localeId[0];
            path[i + 1] = localeId[1];
        }
    }
    return path;
}

void LocaleManager::loadBank(const char* localeId, const char* bankName)
{
    if (localeId == nullptr || bankName == nullptr)
        return;
    Parser parser(true, true);
    if (!readThroughPackages(configurationFile, parser))
        Logger::getInstance().error(std::string("Failed to load locale main file ") + configurationFile);

    const ParserGroup& root = parser.getRootGroup();
    for (int i = 0; i < root.getSubGroupCount(); ++i) {
        if (root.getSubGroupName(i) != bankName)
            continue;
        const std::string name(root.getSubGroupName(i));
        const int bank = getBankIndex(name.c_str());
        const int locale = usableLocale(bank);
        if (locale < 0)
            continue;
        resourceFor(bank, locale);

        const ParserGroup& files = root.getSubGroup(i);
        for (int line = 0; line < files.getLineCount(); ++line) {
            const std::string fileName = substituteLocaleId(std::string(files.getLine(line)), localeId);
            loadLocaleFile(bank, fileName.c_str(), localeId);
        }
    }
}

void LocaleManager::loadLocaleFile(int bank, const char* fileName, const char* /*localeId*/)
{
    if (fileName == nullptr)
        return;
    const int locale = usableLocale(bank);
    if (locale < 0)
        return;
    resourceFor(bank, locale);
    InputStream stream = openTextFile(fileName);
    loadFileInto(bank, fileName, stream);
}

void LocaleManager::loadFileInto(int bank, const std::string& fileName, InputStream& stream)
{
    LocaleResource& resource = resourceFor(bank, usableLocale(bank));
    Parser parser(true, true);
    if (!readInto(stream, parser)) {
        Logger::getInstance().error("Failed to load locale file " + fileName);
        unloadedFiles.emplace_back(fileName);
    }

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
}

void LocaleManager::whenRemainingBanksLoaded(std::function<void()> done)
{
    if (!deferred || !remainingPending.load()) {
        if (done)
            done();
        return;
    }
    deferred->done = std::move(done);
}

void LocaleManager::loadRemainingBanksInBackground(std::function<void()> done)
{
    whenRemainingBanksLoaded(std::move(done));
    startRemainingBanksInBackground();
}

void LocaleManager::startRemainingBanksInBackground()
{
    if (!deferred || !remainingPending.load())
        return;
    std::lock_guard<std::mutex> hold(deferred->joinLock);
    if (deferred->loader.joinable() || !remainingPending.load())
        return;
    try {
        deferred->loader = std::thread([this] {
            onBankLoader = true;
            loadRemainingBanks();
        });
    } catch (const std::system_error&) {
        // No thread: the work is done here.
        loadRemainingBanks();
    }
}

bool LocaleManager::hasUnstartedBanks()
{
    if (!deferred || !remainingPending.load())
        return false;
    std::lock_guard<std::mutex> hold(deferred->joinLock);
    return remainingPending.load() && !deferred->loader.joinable();
}

void LocaleManager::finishLoading()
{
    if (!deferred)
        return;
    std::lock_guard<std::mutex> hold(deferred->joinLock);
    if (deferred->loader.joinable())
        deferred->loader.join();
    else if (remainingPending.load())
        loadRemainingBanks();
}

void LocaleManager::loadRemainingBanks()
{
    try {
        loadOpenedBanks();
        resolveBanks(deferredFrom, bankNames.size());
    } catch (const std::exception&) {
        Logger::getInstance().error("LocaleManager::loadResources - Out of memory, texts are incomplete.");
    }
    reportOutOfWork();
    remainingPending = false;
    if (deferred->done) {
        try {
            deferred->done();
        } catch (const std::exception&) {
            // What the caller reports after loading is lost when memory runs out.
        }
    }
}

// Visits every pending key of every bank in order. A visit that changes nothing settles its
// key: the names it looked up stay found or missing for the whole pass, so a later visit of
// the same text would change nothing either. A text that does not end is settled as it is and
// logged once when its bank is done.
void LocaleManager::resolveReferences()
{
    referenceWork = 0;
    outOfWork = false;
    resolveBanks(0, bankNames.size());
    reportOutOfWork();
}

void LocaleManager::resolveBanks(size_t first, size_t end)
{
    for (size_t bank = first; bank < end; ++bank) {
        LocaleResource* resource = findResource(static_cast<int>(bank));
        if (resource == nullptr)
            continue;
        // A copy: the list must not change while it is walked. Its entries are runs of visits
        // of one key, and keys are the resource's own, compared by address.
        const std::vector<LocaleResource::PendingReference> pending = resource->getPendingReferences();
        std::set<const std::string*> settled;
        std::vector<const std::string*> endless;
        for (const LocaleResource::PendingReference& reference : pending) {
            const std::string& key = *reference.key;
            for (size_t visit = 0; visit < reference.visits && !outOfWork && settled.count(&key) == 0; ++visit) {
                switch (resolveText(*resource, key)) {
                case Visit::unchanged:
                    settled.insert(&key);
                    break;
                case Visit::endless:
                    settled.insert(&key);
                    endless.push_back(&key);
                    break;
                case Visit::outOfWork:
                    outOfWork = true;
                    break;
                case Visit::changed:
                    break;
                }
            }
        }
        resource->clearPendingReferences();
        Logger& log = Logger::getInstance();
        for (const std::string* key : endless) {
            log.error("LocaleManager::loadResources - References do not end, text left partly resolved.");
            log.debug(*key);
        }
    }
}

void LocaleManager::reportOutOfWork()
{
    if (outOfWork) {
        Logger::getInstance().error(
            "LocaleManager::loadResources - References give too much text, the remaining ones are left unresolved.");
    }
}

const char* LocaleManager::findReferencedText(const std::string& name)
{
    for (size_t bank = 0; bank < bankNames.size(); ++bank) {
        // A name that the loaded banks lack may be in a bank whose loading waits: its texts are
        // looked at as they stand before their own references are resolved.
        if (bank >= loadedBanks)
            loadOpenedBanks();
        const LocaleResource* resource = findResource(static_cast<int>(bank));
        const char* found = resource != nullptr ? resource->get(name.c_str()) : nullptr;
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

bool LocaleManager::addWork(std::uint64_t bytes)
{
    if (bytes > maxReferenceWork - referenceWork)
        return false;
    referenceWork += bytes;
    return true;
}

// Replaces each "$(" name ")" of the key's text by the text of name from the first bank that
// has it. The search for the next reference resumes at the index where the ")" stood before
// the replacement, so a replacement shorter than its reference can skip the next reference
// and a longer one can be searched again.
//
// Texts that do not end are found without growing them step by step. A chain is a run of
// replacements each made for a reference that lay wholly inside the text inserted by the one
// before; what such a step does depends only on that inserted text, so a name that comes back
// in its chain repeats the chain for ever. When it comes back at once (the inserted text's
// next reference is its own), each repetition adds the same bytes: they are added in one go
// up to the length limit, as the steps would have done. A longer cycle, and a text that
// inserts itself where the search meets its own reference again, stop where they are.
LocaleManager::Visit LocaleManager::resolveText(LocaleResource& resource, const std::string& key)
{
    std::string& text = resource.getTextForChange(key);
    bool changed = false;
    std::vector<std::string> chain;
    size_t copyStart = 0; // where the chain's last inserted text lies in text
    size_t copyEnd = 0;
    std::string name;
    for (size_t from = 0;;) {
        // The resumed search may begin beyond the end of a text that a replacement shortened.
        const size_t start = text.find("$(", from);
        const size_t searched = start == std::string::npos ? text.size() : start + 2;
        if (!addWork(searched > from ? searched - from : 0))
            return Visit::outOfWork;
        if (start == std::string::npos)
            break;
        const size_t close = text.find(')', start + 2);
        if (!addWork((close == std::string::npos ? text.size() : close + 1) - (start + 2)))
            return Visit::outOfWork;
        if (close == std::string::npos)
            break;
        if (!addWork(referenceLookupWork))
            return Visit::outOfWork;
        if (chain.empty() || start < copyStart || close >= copyEnd)
            chain.clear();
        name.assign(text, start + 2, close - (start + 2));
        const char* found = findReferencedText(name);
        from = close;
        if (found == nullptr)
            continue;
        const bool itself = found == text.c_str();
        if (itself && start + start >= close)
            return Visit::endless;
        const size_t length = std::char_traits<char>::length(found);
        const size_t referenceLength = close + 1 - start;
        if (!itself && !chain.empty() && std::find(chain.begin(), chain.end(), name) != chain.end()) {
            if (chain.back() != name)
                return Visit::endless;
            // The inserted text holds its own reference at offset at: every repetition puts
            // found[0, at) before the reference and found[at + referenceLength, end) after it.
            const size_t at = start - copyStart;
            const size_t growth = length - referenceLength;
            const size_t repeats = (maxResolvedLength - text.size()) / growth;
            if (repeats > 0) {
                const std::string_view inserted(found, length);
                std::string resolved;
                const size_t resolvedLength = text.size() + repeats * growth;
                if (!addWork(resolvedLength - start))
                    return Visit::outOfWork;
                resolved.reserve(resolvedLength);
                resolved.append(text, 0, start);
                appendRepeated(resolved, inserted.substr(0, at), repeats - 1);
                resolved.append(inserted);
                appendRepeated(resolved, inserted.substr(at + referenceLength), repeats - 1);
                resolved.append(text, close + 1, std::string::npos);
                text.swap(resolved);
            }
            return Visit::endless;
        }
        const size_t resolvedLength = text.size() - referenceLength + length;
        if (resolvedLength > maxResolvedLength)
            return Visit::endless;
        if (!addWork(resolvedLength - start))
            return Visit::outOfWork;
        // A copy: the found text may be this very text.
        const std::string replacement(found, length);
        text.replace(start, referenceLength, replacement);
        changed = true;
        if (itself) {
            chain.clear();
        } else {
            chain.push_back(name);
            copyStart = start;
            copyEnd = start + length;
        }
    }
    return changed ? Visit::changed : Visit::unchanged;
}

} // namespace util
