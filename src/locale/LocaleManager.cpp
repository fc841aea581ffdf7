// LocaleManager: the locale list, the bank table and configuration, the loading of banks (at
// once or in two steps) and the text lookup.
#include "locale/LocaleManager.h"

#include "parser/Parser.h"
#include "parser/StringConversion.h"
#include "support/Logger.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace util {

using tarnwick::editor::Parser;
using tarnwick::editor::ParserGroup;
using tarnwick::filesystem::InputStream;

namespace {

// Parsed anew by every readBankFiles call, so loading n banks reads and parses this file n times;
// loadFirstBanks does it for all later banks before any of their files are read.
const char* const configurationFile = "data/locale/configuration.txt";
const char* const missingText = "(LOCALIZATION MISSING)";

// The log lines build a std::string with operator+, which must not be given a null pointer, so a
// null file name or key is logged as "(null)" instead.
const char* orNull(const char* text)
{
    return text != nullptr ? text : "(null)";
}

} // namespace

LocaleManager::LocaleManager() = default;

LocaleManager::~LocaleManager()
{
    // Finishing here keeps a loader thread from outliving the tables it writes; when nothing
    // started it, the later banks are loaded by the destructor itself.
    finishLoading();
}

void LocaleManager::loadInitFile(const char* fileName)
{
    Logger& log = Logger::getInstance();
    Parser parser(true, true);
    if (!readLocaleFile(fileName, parser))
        log.error(std::string("Failed to load locale init file ") + orNull(fileName));

    const ParserGroup& root = parser.getRootGroup();
    const ParserGroup& ids = root.getSubGroup("Ids");
    const ParserGroup& englishNames = root.getSubGroup("EnglishNames");
    const ParserGroup& nativeNames = root.getSubGroup("NativeNames");

    // Entries are visited in the parser's key order; a repeated index overwrites the earlier
    // locale's id and names.
    for (int i = 0; i < ids.getValueCount(); ++i) {
        const std::string key(ids.getValueKey(i));
        const std::string id = ids.getValue(key);
        // The default of -1 turns a key that is not a number into an invalid index, e.g. key "x"
        // stops the list, while key "3" with id "de" sets locales[3] to "de".
        const int index = convertFromString(key, -1);
        if (index < 0 || index >= maxLocales) {
            log.error("Invalid locale index");
            log.error(orNull(fileName));
            // Returning here keeps every locale filled before this entry and skips all entries
            // after it.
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
    // Both tables grow together and always keep the same size; e.g. setBank(3, 1, "ui") on empty
    // tables makes four banks, banks 0 to 2 with locale 0 and an empty name.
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
    // The resource pointer is only read after any pending deferred work for this bank is done, so
    // a caller never sees a bank that is still being read.
    if (deferred)
        deferred->waitBeforeUse(bank);
    return findResource(bank);
}

LocaleResource* LocaleManager::findResource(int bank)
{
    const int locale = usableLocale(bank);
    if (locale < 0)
        return nullptr;
    // A loading thread may resize this locale's table at the same time, so the size check and the
    // read happen under the lock; the shared_ptr kept in the table holds the object.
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
    // Growing to bank + 1 leaves the banks in between as null entries, which findResource reports
    // as not loaded.
    if (resources.size() <= static_cast<size_t>(bank))
        resources.resize(static_cast<size_t>(bank) + 1);
    // Made once per bank and locale, so every file of a bank, from any group, adds to the same
    // resource.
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
    // A bank without a resource is treated like a bank that lacks the key.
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
        // Every bank is loaded before any reference is resolved, so a reference can find a key in
        // any bank, earlier or later.
        loadBanks(0, bankNames.size());
        resolveReferences();
    } catch (const std::exception&) {
        Logger::getInstance().error("LocaleManager::loadResources - Out of memory, texts are incomplete.");
    }
}

void LocaleManager::loadBanks(size_t first, size_t end)
{
    for (size_t bank = first; bank < end; ++bank) {
        const int locale = usableLocale(static_cast<int>(bank));
        if (locale >= 0)
            loadBank(locales[static_cast<size_t>(locale)].id, bankNames[bank].c_str());
    }
}

void LocaleManager::loadFirstBanks(int count)
{
    // The count is clamped to the banks that exist: -2 gives 0 first banks, and 5 with 3 banks
    // gives first = 3 and no later banks.
    const size_t first = std::min(static_cast<size_t>(std::max(count, 0)), bankNames.size());
    try {
        loadBanks(0, first);
        // The later banks' configuration and file names now; DeferredBanks opens their files.
        std::vector<BankFiles> later;
        for (size_t bank = first; bank < bankNames.size(); ++bank) {
            const int locale = usableLocale(static_cast<int>(bank));
            if (locale >= 0)
                later.push_back(readBankFiles(bankNames[bank], locales[static_cast<size_t>(locale)].id));
        }
        deferred = std::make_unique<DeferredBanks>(first, std::move(later), [this] { loadRemainingBanks(); });
        // When the deferred banks hold no opened files, the later banks are read now, before the
        // first banks' references are resolved.
        if (!deferred->holdsFiles())
            loadOpenedBanks();
        // The work counter starts once here and is not reset by loadRemainingBanks, so the later
        // banks' pass continues the same count as loadResources would.
        references.begin();
        resolveBanks(0, first);
    } catch (const std::exception&) {
        Logger::getInstance().error("LocaleManager::loadResources - Out of memory, texts are incomplete.");
    }
}

void LocaleManager::loadOpenedBanks()
{
    // This is reached from loadFirstBanks, from the loader and from reference lookups; once the
    // banks are taken, every later call returns without reading anything twice.
    if (!deferred || deferred->banksTaken())
        return;
    for (BankFiles& bank : deferred->takeBanks()) {
        if (!bank.configurationRead)
            Logger::getInstance().error(std::string("Failed to load locale main file ") + configurationFile);
        for (BankFiles::Group& group : bank.groups) {
            const int locale = usableLocale(group.bank);
            if (locale < 0)
                continue;
            // Made even when the group lists no files, so such a bank still gets an empty
            // resource.
            resourceFor(group.bank, locale);
            for (size_t i = 0; i < group.fileNames.size(); ++i) {
                // Files not held open are opened as they are read, as loadBank does.
                InputStream stream = i < group.streams.size() ? group.streams[i] : openLocaleFile(group.fileNames[i]);
                loadFileInto(group.bank, group.fileNames[i], stream);
            }
        }
    }
}

std::string LocaleManager::substituteLocaleId(std::string path, const char* localeId)
{
    if (localeId == nullptr || localeId[0] == '\0' || localeId[1] == '\0')
        return path;
    // The bound keeps path[i + 1] in range; after a replacement the next look starts one position
    // on, e.g. "a$$b" with "de" gives "adeb".
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i] == '$' && path[i + 1] == '$') {
            path[i] = localeId[0];
            path[i + 1] = localeId[1];
        }
    }
    return path;
}

BankFiles LocaleManager::readBankFiles(const std::string& bankName, const char* localeId)
{
    BankFiles files;
    Parser parser(true, true);
    files.configurationRead = readLocaleFile(configurationFile, parser);
    const ParserGroup& root = parser.getRootGroup();
    for (int i = 0; i < root.getSubGroupCount(); ++i) {
        // Each group named like the bank becomes its own entry, so a name that appears twice loads
        // the files of both groups into the same bank.
        if (root.getSubGroupName(i) != bankName)
            continue;
        const std::string name(root.getSubGroupName(i));
        BankFiles::Group group;
        group.bank = getBankIndex(name.c_str());
        // A name unknown to getBankIndex gives -1, which usableLocale rejects like an unusable
        // locale.
        if (usableLocale(group.bank) < 0)
            continue;
        const ParserGroup& lines = root.getSubGroup(i);
        for (int line = 0; line < lines.getLineCount(); ++line)
            group.fileNames.push_back(substituteLocaleId(std::string(lines.getLine(line)), localeId));
        files.groups.push_back(std::move(group));
    }
    return files;
}

void LocaleManager::loadBank(const char* localeId, const char* bankName)
{
    if (localeId == nullptr || bankName == nullptr)
        return;
    const BankFiles files = readBankFiles(bankName, localeId);
    if (!files.configurationRead)
        Logger::getInstance().error(std::string("Failed to load locale main file ") + configurationFile);
    for (const BankFiles::Group& group : files.groups) {
        // readBankFiles kept only groups with a usable locale, so this index is always in range.
        resourceFor(group.bank, usableLocale(group.bank));
        for (const std::string& fileName : group.fileNames)
            loadLocaleFile(group.bank, fileName.c_str());
    }
}

void LocaleManager::loadLocaleFile(int bank, const char* fileName)
{
    if (fileName == nullptr)
        return;
    const int locale = usableLocale(bank);
    if (locale < 0)
        return;
    resourceFor(bank, locale);
    InputStream stream = openLocaleFile(fileName);
    loadFileInto(bank, fileName, stream);
}

void LocaleManager::loadFileInto(int bank, const std::string& fileName, InputStream& stream)
{
    // A failed read still leaves the platform keys in the resource; only the file name is recorded
    // for getUnloadedFiles.
    if (!readBankFile(stream, resourceFor(bank, usableLocale(bank)))) {
        Logger::getInstance().error("Failed to load locale file " + fileName);
        unloadedFiles.emplace_back(fileName);
    }
}

void LocaleManager::whenRemainingBanksLoaded(std::function<void()> done)
{
    // Without deferred banks everything is already loaded, so done runs at once on the calling
    // thread.
    if (!deferred) {
        if (done)
            done();
        return;
    }
    deferred->whenLoaded(std::move(done));
}

void LocaleManager::startRemainingBanksInBackground()
{
    if (deferred)
        deferred->start();
}

bool LocaleManager::hasUnstartedBanks()
{
    return deferred && deferred->isUnstarted();
}

void LocaleManager::finishLoading()
{
    if (deferred)
        deferred->finish();
}

void LocaleManager::loadRemainingBanks()
{
    try {
        loadOpenedBanks();
        // Resolving continues from the first later bank to the end, after the first banks were
        // resolved by loadFirstBanks.
        resolveBanks(deferred->getFirstBank(), bankNames.size());
    } catch (const std::exception&) {
        Logger::getInstance().error("LocaleManager::loadResources - Out of memory, texts are incomplete.");
    }
    // Reported once, after the last bank's pass, whether or not loading stopped on an exception.
    references.reportOutOfWork();
}

void LocaleManager::resolveReferences()
{
    references.begin();
    resolveBanks(0, bankNames.size());
    references.reportOutOfWork();
}

void LocaleManager::resolveBanks(size_t first, size_t end)
{
    for (size_t bank = first; bank < end; ++bank) {
        if (LocaleResource* resource = findResource(static_cast<int>(bank)))
            references.resolve(*resource);
    }
}

const char* LocaleManager::findReferencedText(const std::string& name)
{
    // Banks are searched in index order and the first hit wins, so a key in an earlier bank hides
    // the same key in a later one.
    for (size_t bank = 0; bank < bankNames.size(); ++bank) {
        // A name that the loaded banks lack may be in a bank whose loading waits: its texts are
        // looked at as they stand before their own references are resolved.
        if (deferred && bank >= deferred->getFirstBank())
            loadOpenedBanks();
        // findResource, not getResource, so a lookup made during the deferred loading never waits
        // for that same loading.
        const LocaleResource* resource = findResource(static_cast<int>(bank));
        const char* found = resource != nullptr ? resource->get(name.c_str()) : nullptr;
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

const std::vector<std::string>& LocaleManager::getUnloadedFiles() const
{
    // Waiting first keeps the list from being read while the loader may still add names to it.
    if (deferred)
        deferred->waitUntilLoaded();
    return unloadedFiles;
}

std::uint64_t LocaleManager::getReferenceWork() const
{
    if (deferred)
        deferred->waitUntilLoaded();
    // Read only after the later banks' pass, so the figure covers both steps of loadFirstBanks.
    return references.getWork();
}

} // namespace util
