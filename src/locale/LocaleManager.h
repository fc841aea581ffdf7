// LocaleManager: the known languages, the banks of localized texts (each loaded in a language
// of its own) and their lookup by bank and key. Subclasses name the banks. Bank files are read
// by LocaleFiles, later banks wait in DeferredBanks, references are resolved by
// LocaleReferencePass.
// Cost: reading is linear in the bytes of the locale files (the text reader); the texts take
// memory linear in their bytes, and pending references one small entry per run of one key
// (LocaleResource). Resolving references is bounded by maxReferenceWork bytes of work for the
// whole pass, and each text by maxResolvedLength.
#pragma once

#include "filesystem/Streams.h"
#include "locale/DeferredBanks.h"
#include "locale/LocaleFiles.h"
#include "locale/LocaleReferencePass.h"
#include "locale/LocaleResource.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace util {

// All files are read through the file package manager, in the text configuration format:
// the locale list, "data/locale/configuration.txt" (one group per bank whose free lines are
// the bank's files, "$$" standing for the locale id) and the bank files. Loading never fails:
// every problem is logged with the Logger's error and loading goes on (see each operation).
// Keys and texts are NUL-terminated byte strings; null keys are looked up as missing.
class LocaleManager {
public:
    static constexpr int maxLocales = 16;

    struct Locale {
        // This language's banks, indexed by bank; grown on demand, entries may be empty.
        std::vector<std::shared_ptr<LocaleResource>> resources;
        std::string englishName;
        std::string nativeName;
        char id[3] = {'a', 'a', '\0'}; // two characters; "aa" in a locale that was never set
    };

    // 16 locales with id "aa", empty names and no resources; no banks.
    LocaleManager();

    // The index of the bank with that name, or -1. Every name given to setBank must be known.
    virtual int getBankIndex(const char* bankName) = 0;
    // Loads one bank file into the bank's resource: its values as single-line texts, its
    // sub-groups as multi-line texts (free lines joined by line feeds; underscores outside
    // double quotes become spaces), then "platform" = "win" and "PLATFORM" = "WIN" over them.
    // A missing or empty file logs "Failed to load locale file " + fileName and still defines
    // the two platform keys. A null fileName does nothing; so does a bank that is not defined
    // or whose locale index lies outside 0 to 15.
    void loadLocaleFile(int bank, const char* fileName);
    // Loads every bank (index order) in its language, then resolves "$(" key ")" references
    // once, searching the banks in index order. A bank whose locale index lies outside 0 to 15
    // is not loaded and has no resource. References to keys that no bank defines, and the
    // rest of a text after a "$(" without ")", stay as written.
    // Texts that never end are cut off: a text that inserts itself where the search meets its
    // own reference again, or one that would grow beyond maxResolvedLength, keeps what it had
    // before that step, and is logged once ("References do not end, text left partly
    // resolved.", then its key). The whole pass stops after maxReferenceWork bytes of work
    // (bytes searched, bytes written, and referenceLookupWork per name looked up); further
    // references stay as written and one line says so.
    void loadResources();
    // loadResources in two steps, for a caller that needs the first banks at once and the
    // others later. loadFirstBanks(count) loads banks 0 to count - 1 and resolves their
    // references. Of every later bank it reads the configuration and opens the files (so they
    // are the files that the packages and the current directory give at this moment) without
    // reading them; a reference that no first bank defines loads the later banks at once,
    // unresolved, as loadResources has them at that point. startRemainingBanksInBackground then
    // reads the later banks and resolves their references on a thread of its own. Every access
    // to a later bank (getResource, hasText, getText, getLocaleText) first waits for that
    // thread; finishLoading waits for it too, and loads the later banks itself when no thread
    // was started. After both steps the texts, the reference work and the log lines are those
    // of loadResources; only the order of the log lines may differ. Call them once, in this
    // order, instead of loadResources; a thread that cannot be started leaves the work to the
    // calling thread.
    // whenRemainingBanksLoaded names done, called where the later banks were loaded once they
    // are (a null done is allowed; at once when they are loaded already): on the thread, or
    // on the calling thread of finishLoading or of the first access to a later bank when no
    // thread was started.
    void loadFirstBanks(int count);
    void whenRemainingBanksLoaded(std::function<void()> done);
    void startRemainingBanksInBackground();
    void finishLoading();
    // True while later banks wait for a start: neither a thread nor an access has begun
    // loading them.
    bool hasUnstartedBanks();
    // Loads all files that the bank configuration lists for bankName. A missing or empty
    // configuration logs "Failed to load locale main file data/locale/configuration.txt"; a
    // bank without a group there is left without a resource and nothing is logged.
    void loadBank(const char* localeId, const char* bankName);
    virtual ~LocaleManager();

    LocaleManager(const LocaleManager&) = delete;
    LocaleManager& operator=(const LocaleManager&) = delete;

    // Reads the locale list: group "Ids" (locale index = two-character id), "EnglishNames"
    // and "NativeNames" (id = name). Indices are visited in key order; at the first index that
    // is not a number from 0 to 15 it logs "Invalid locale index", at the first id that is not
    // two characters "Invalid locale id", then the file name, and stops; entries read before
    // stay. A missing or empty list logs "Failed to load locale init file " + fileName.
    void loadInitFile(const char* fileName);
    // Defines or redefines bank (a negative bank is ignored); the tables grow as needed, with
    // locale 0 and an empty name for banks defined on the way.
    void setBank(int bank, int localeIndex, const char* bankName);

    // The bank's loaded resource, or null (bank or its locale index out of range, not loaded).
    LocaleResource* getResource(int bank);
    // True when the bank has a resource that holds key. Logs nothing.
    bool hasText(int bank, const char* key);
    // On success points text at the stored text and returns true; otherwise leaves text
    // untouched and returns false. Logs nothing.
    bool getText(int bank, const char* key, const char*& text);
    // The stored text, or "(LOCALIZATION MISSING)" after logging "Couldn't find locale key: "
    // + key. Never null.
    const char* getLocaleText(int bank, const char* key);

    // Read access for callers that list the languages; index 0 to 15, bank below getBankCount().
    const Locale& getLocale(int index) const { return locales[static_cast<size_t>(index)]; }
    int getBankCount() const { return static_cast<int>(bankNames.size()); }
    int getBankLocale(int bank) const { return bankLocales[static_cast<size_t>(bank)]; }
    const std::string& getBankName(int bank) const { return bankNames[static_cast<size_t>(bank)]; }

    // Replaces every "$$" of a bank-configuration line by the two characters of the locale id,
    // left to right, resuming one position after each replacement: "$$$" gives the id and one
    // "$", "$$$$" the id twice. An id shorter than two characters leaves the line as it is.
    static std::string substituteLocaleId(std::string path, const char* localeId);
    // The bank files that loadLocaleFile found missing or empty, in the order it met them
    // (the names as logged with "Failed to load locale file "). Waits for the later banks'
    // loader thread first (or loads them here when nothing started it), since it adds to them.
    const std::vector<std::string>& getUnloadedFiles() const;

    // Bounds of the reference pass (see loadResources).
    static constexpr size_t maxResolvedLength = LocaleReferencePass::maxResolvedLength;
    static constexpr std::uint64_t maxReferenceWork = LocaleReferencePass::maxReferenceWork;
    static constexpr std::uint64_t referenceLookupWork = LocaleReferencePass::referenceLookupWork;
    // The work the last reference pass did, in the units of maxReferenceWork; waits for the
    // later banks' loading first, as getUnloadedFiles does.
    std::uint64_t getReferenceWork() const;

private:

    // The locale index of bank when the bank is defined and its index lies in 0 to 15, else -1.
    int usableLocale(int bank) const;
    // The bank's resource as getResource gives it, without waiting for a loading thread.
    LocaleResource* findResource(int bank);
    // The bank's resource, made empty when it has none yet.
    LocaleResource& resourceFor(int bank, int locale);
    // Loads banks first to end - 1 (loadBank), each in its language, unresolved.
    void loadBanks(std::size_t first, std::size_t end);
    // The groups of the bank configuration named bankName whose banks have a usable locale,
    // with their files ("$$" replaced by localeId).
    BankFiles readBankFiles(const std::string& bankName, const char* localeId);
    // Reads one opened bank file into the bank's resource (see loadLocaleFile).
    void loadFileInto(int bank, const std::string& fileName, tarnwick::filesystem::InputStream& stream);
    // Loads every bank whose files loadFirstBanks opened, unresolved, unless they were read.
    void loadOpenedBanks();
    // Loads and resolves the later banks and logs the end of the reference pass (the
    // deferred banks' loading).
    void loadRemainingBanks();
    void resolveReferences();
    // The reference pass over banks first to end - 1, with the work counted so far.
    void resolveBanks(std::size_t first, std::size_t end);
    // The text of name in the first loaded bank that has it, or null; without waiting.
    const char* findReferencedText(const std::string& name);

    std::array<Locale, maxLocales> locales;
    std::vector<int> bankLocales;
    std::vector<std::string> bankNames;
    LocaleReferencePass references{[this](const std::string& name) { return findReferencedText(name); }};
    // Guards the resource tables of the locales while a loading thread may grow them.
    std::mutex resourceLock;
    // The later banks of loadFirstBanks; null before it (and with loadResources).
    std::unique_ptr<DeferredBanks> deferred;
    std::vector<std::string> unloadedFiles;
};

} // namespace util
