// The locale manager base: the locale list and its stop rules, the bank configuration with
// "$$", bank files (multi-line texts, the underscore rule, the platform keys), the reference
// pass with its resume rule, the failure table and banks in languages of their own.
#include "locale/LocaleManager.h"

#include "LocaleTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::writeFile;
using Errors = std::vector<std::string>;

namespace {

// Banks named by the test: the index of a name is the bank that setBank gave it.
class TestLocaleManager : public util::LocaleManager {
public:
    int getBankIndex(const char* bankName) override
    {
        for (int bank = 0; bank < getBankCount(); ++bank) {
            if (getBankName(bank) == bankName)
                return bank;
        }
        return -1;
    }
};

const char* const localeList = "data/locale/locales.txt";

struct LocaleManagerTest : localetest::LocaleFixture {
    // Text of key in bank, or "<none>".
    static std::string text(util::LocaleManager& manager, int bank, const char* key)
    {
        const char* found = nullptr;
        return manager.getText(bank, key, found) ? std::string(found) : std::string("<none>");
    }
};

} // namespace

TEST_F(LocaleManagerTest, LocaleListIsReadInKeyOrderUntilTheFirstBadEntry)
{
    struct Case {
        const char* ids;
        std::vector<std::string> expectedIds; // locales 0 to 3 afterwards
        Errors errors;
    } cases[] = {
        {"0 = en\n1 = de\n", {"en", "de", "aa", "aa"}, {}},
        {"0 = xx\n1 = yyy\n", {"xx", "aa", "aa", "aa"}, {"Invalid locale id", localeList}},
        {"1 = de\n0 = x\n", {"aa", "aa", "aa", "aa"}, {"Invalid locale id", localeList}},
        {"0 = en\n16 = de\n", {"en", "aa", "aa", "aa"}, {"Invalid locale index", localeList}},
        {"0 = en\n-1 = de\n", {"aa", "aa", "aa", "aa"}, {"Invalid locale index", localeList}},
        {"0 = en\nx = de\n", {"en", "aa", "aa", "aa"}, {"Invalid locale index", localeList}},
        // Byte order: "10" comes before "2", so the bad 10 stops the list before 2 is read.
        {"2 = fr\n10 = x\n0 = en\n", {"en", "aa", "aa", "aa"}, {"Invalid locale id", localeList}},
        {"3 = fr\n15 = it\n", {"aa", "aa", "aa", "fr"}, {}},
        // 01 and 1 name the same locale; 1 comes later in key order and wins.
        {"1 = fr\n01 = de\n", {"aa", "fr", "aa", "aa"}, {}},
    };
    for (const Case& c : cases) {
        clearLog();
        writeFile(localeList, std::string("Ids\n{\n") + c.ids + "}\n");
        TestLocaleManager manager;
        manager.loadInitFile(localeList);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(manager.getLocale(i).id, c.expectedIds[static_cast<size_t>(i)]) << c.ids << i;
        EXPECT_EQ(errors(), c.errors) << c.ids;
    }
}

TEST_F(LocaleManagerTest, LocaleNamesComeFromTheirGroupsByLocaleId)
{
    writeFile(localeList, "Ids\n{\n0 = en\n1 = de\n}\n"
                          "EnglishNames\n{\nen = English\nde = German\n}\n"
                          "NativeNames\n{\nde = Deutsch\n}\n");
    TestLocaleManager manager;
    manager.loadInitFile(localeList);
    EXPECT_EQ(manager.getLocale(0).englishName, "English");
    EXPECT_EQ(manager.getLocale(0).nativeName, "");
    EXPECT_EQ(manager.getLocale(1).englishName, "German");
    EXPECT_EQ(manager.getLocale(1).nativeName, "Deutsch");
    EXPECT_EQ(errors(), Errors{});
}

TEST_F(LocaleManagerTest, MissingLocaleListLeavesEveryLocaleUnset)
{
    TestLocaleManager manager;
    manager.loadInitFile(localeList);
    manager.loadInitFile(nullptr);
    for (int i = 0; i < util::LocaleManager::maxLocales; ++i)
        EXPECT_STREQ(manager.getLocale(i).id, "aa");
    EXPECT_EQ(errors(), (Errors{"Failed to load locale init file data/locale/locales.txt",
                                "Failed to load locale init file (null)"}));
}

TEST_F(LocaleManagerTest, BankFilesAreNamedWithTheLocaleIdForEveryDoubleDollar)
{
    writeFile(localeList, "Ids\n{\n0 = de\n}\n");
    writeFile("data/locale/configuration.txt",
              "Menu\n{\ndata/locale/$$/menu.txt\ndata/$$$/three.txt\ndata/$$$$/four.txt\n}\n");
    writeFile("data/locale/de/menu.txt", "hello = Hallo\n");
    writeFile("data/de$/three.txt", "three = 3\n");
    writeFile("data/dede/four.txt", "four = 4\n");
    TestLocaleManager manager;
    manager.loadInitFile(localeList);
    manager.setBank(0, 0, "Menu");
    manager.loadResources();
    EXPECT_EQ(text(manager, 0, "hello"), "Hallo");
    EXPECT_EQ(text(manager, 0, "three"), "3");
    EXPECT_EQ(text(manager, 0, "four"), "4");
    EXPECT_EQ(errors(), Errors{});
}

TEST_F(LocaleManagerTest, BankFilesGiveSingleAndMultiLineTextsAndThePlatformKeys)
{
    writeFile("data/locale/configuration.txt", "Menu\n{\nfirst.txt\nsecond.txt\n}\n");
    writeFile("first.txt", "single = Hello_world\n"
                           "replaced = first\n"
                           "platform = linux\n"
                           "PLATFORM = LINUX\n"
                           "multi\n{\nFirst_part\n\"a_b\"_c\n}\n"
                           "quoted\n{\nsay \"x_y\nz_w\" end_\n}\n"
                           "nested\n{\nline_one\ninner = value\nchild\n{\nchild_line\n}\n}\n"
                           "blank\n{\n}\n");
    writeFile("second.txt", "replaced = second\n");
    TestLocaleManager manager;
    manager.setBank(0, 0, "Menu");
    manager.loadResources();

    struct Expected {
        const char* key;
        const char* text;
    } expected[] = {
        {"single", "Hello_world"},
        {"replaced", "second"},
        {"platform", "win"},
        {"PLATFORM", "WIN"},
        {"multi", "First part\n\"a_b\" c"},
        // The quote state runs on across line ends.
        {"quoted", "say \"x_y\nz_w\" end "},
        {"nested", "line one"},
        {"blank", ""},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(text(manager, 0, e.key), e.text) << e.key;
    EXPECT_FALSE(manager.hasText(0, "inner"));
    EXPECT_FALSE(manager.hasText(0, "Platform"));
    EXPECT_EQ(errors(), Errors{});
}

TEST_F(LocaleManagerTest, FailuresAreLoggedAndLoadingGoesOn)
{
    // No configuration at all: the bank gets no resource, lookups fail quietly.
    {
        TestLocaleManager manager;
        manager.setBank(0, 0, "Menu");
        manager.loadResources();
        EXPECT_EQ(manager.getResource(0), nullptr);
        const char* untouched = "untouched";
        EXPECT_FALSE(manager.getText(0, "key", untouched));
        EXPECT_STREQ(untouched, "untouched");
        EXPECT_FALSE(manager.hasText(0, "key"));
        EXPECT_EQ(errors(),
                  Errors{"Failed to load locale main file data/locale/configuration.txt"});
    }
    clearLog();
    writeFile("data/locale/configuration.txt", "Menu\n{\nmissing.txt\nempty.txt\n}\nOther\n{\n}\n");
    writeFile("empty.txt", "");
    TestLocaleManager manager;
    manager.setBank(0, 0, "Menu");
    manager.setBank(1, 0, "Speech"); // no group in the configuration
    manager.setBank(2, 0, "Other");  // a group without files
    manager.loadResources();
    EXPECT_EQ(errors(), (Errors{"Failed to load locale file missing.txt",
                                "Failed to load locale file empty.txt"}));

    ASSERT_NE(manager.getResource(0), nullptr);
    EXPECT_EQ(manager.getResource(0)->getTextCount(), 2);
    EXPECT_EQ(text(manager, 0, "platform"), "win");
    EXPECT_EQ(manager.getResource(1), nullptr);
    ASSERT_NE(manager.getResource(2), nullptr);
    EXPECT_EQ(manager.getResource(2)->getTextCount(), 0);
    for (int bank : {-1, 3, 100})
        EXPECT_EQ(manager.getResource(bank), nullptr) << bank;

    clearLog();
    EXPECT_FALSE(manager.hasText(0, "absent"));
    EXPECT_FALSE(manager.hasText(1, "platform"));
    EXPECT_EQ(errors(), Errors{});
    EXPECT_STREQ(manager.getLocaleText(0, "absent"), "(LOCALIZATION MISSING)");
    EXPECT_STREQ(manager.getLocaleText(0, "absent"), "(LOCALIZATION MISSING)");
    EXPECT_STREQ(manager.getLocaleText(1, "platform"), "(LOCALIZATION MISSING)");
    EXPECT_STREQ(manager.getLocaleText(0, nullptr), "(LOCALIZATION MISSING)");
    EXPECT_STREQ(manager.getLocaleText(0, "platform"), "win");
    EXPECT_EQ(errors(), (Errors{"Couldn't find locale key: absent", "Couldn't find locale key: absent",
                                "Couldn't find locale key: platform", "Couldn't find locale key: (null)"}));
}

TEST_F(LocaleManagerTest, BanksLoadInTheirOwnLanguagesIntoResourcesOfTheirOwn)
{
    writeFile(localeList, "Ids\n{\n0 = en\n1 = fr\n}\n");
    writeFile("data/locale/configuration.txt", "Menu\n{\ndata/$$/menu.txt\n}\n"
                                               "Speech\n{\ndata/$$/speech.txt\n}\n"
                                               "Subtitles\n{\ndata/$$/speech.txt\n}\n");
    writeFile("data/en/menu.txt", "title = Title\n");
    writeFile("data/fr/menu.txt", "title = Titre\n");
    writeFile("data/en/speech.txt", "hello = Hello\n");
    writeFile("data/fr/speech.txt", "hello = Bonjour\n");
    TestLocaleManager manager;
    manager.loadInitFile(localeList);
    manager.setBank(0, 1, "Menu");
    manager.setBank(1, 0, "Speech");
    manager.setBank(2, 0, "Subtitles");
    manager.loadResources();

    EXPECT_EQ(text(manager, 0, "title"), "Titre");
    EXPECT_EQ(text(manager, 1, "hello"), "Hello");
    EXPECT_EQ(text(manager, 2, "hello"), "Hello");
    EXPECT_NE(manager.getResource(1), manager.getResource(2));
    // Lookups never fall back to another bank.
    EXPECT_FALSE(manager.hasText(0, "hello"));
    EXPECT_FALSE(manager.hasText(1, "title"));
    EXPECT_EQ(errors(), Errors{});
}

TEST_F(LocaleManagerTest, BankWithLocaleIndexOutsideTheTableGetsNoResource)
{
    writeFile("data/locale/configuration.txt", "Menu\n{\nmenu.txt\n}\nSpeech\n{\nmenu.txt\n}\n"
                                               "Subtitles\n{\nmenu.txt\n}\n");
    writeFile("menu.txt", "title = Title\nref = $(title)\n");
    TestLocaleManager manager;
    manager.setBank(0, 16, "Menu");
    manager.setBank(1, -1, "Speech");
    manager.setBank(2, 15, "Subtitles");
    manager.loadResources();
    EXPECT_EQ(manager.getResource(0), nullptr);
    EXPECT_EQ(manager.getResource(1), nullptr);
    EXPECT_EQ(text(manager, 2, "ref"), "Title");
    for (int locale = 0; locale < util::LocaleManager::maxLocales; ++locale) {
        EXPECT_LE(manager.getLocale(locale).resources.size(), locale == 15 ? 3u : 0u) << locale;
    }
    EXPECT_EQ(errors(), Errors{});
}

TEST_F(LocaleManagerTest, BanksCanBeRedefinedAndGrowWithUnnamedBanksBetween)
{
    TestLocaleManager manager;
    manager.setBank(-1, 3, "Ignored");
    EXPECT_EQ(manager.getBankCount(), 0);
    manager.setBank(2, 3, "Third");
    ASSERT_EQ(manager.getBankCount(), 3);
    EXPECT_EQ(manager.getBankLocale(1), 0);
    EXPECT_EQ(manager.getBankName(1), "");
    manager.setBank(1, 4, "Second");
    manager.setBank(2, 5, "Again");
    EXPECT_EQ(manager.getBankCount(), 3);
    EXPECT_EQ(manager.getBankLocale(1), 4);
    EXPECT_EQ(manager.getBankName(2), "Again");
    EXPECT_EQ(manager.getBankLocale(2), 5);
}

TEST_F(LocaleManagerTest, ReferencesAreResolvedOnceAcrossBanksWithTheResumeRule)
{
    writeFile("data/locale/configuration.txt", "Zero\n{\nzero.txt\n}\nOne\n{\none.txt\n}\n"
                                               "Two\n{\ntwo.txt\n}\n");
    // Keys are stored in key order, so a1 is resolved before z9 within bank 0.
    writeFile("zero.txt", "key_ok = OK\n"
                          "empty =\n"
                          "key ok = Spaced\n"
                          "a1 = <$(z9)>\n"
                          "z9 = [$(key_ok)]\n"
                          "fromlater = $(late)\n");
    writeFile("one.txt", "key_ok = One's OK\n");
    writeFile("two.txt", "press = Press $(key_ok)\n"
                         "twice = $(key_ok) and $(key_ok)\n"
                         "unknown = Keep $(nobody) here\n"
                         "open = A $(key_ok) and $(key_ok\n"
                         "pair = $(empty)$(key_ok)\n"
                         "skipped = $(empty)$(zquote)\n"
                         "zquote = $(key_ok)\n"
                         "late = abcdefgh$(key_ok)\n"
                         "under\n{\n$(key_ok)\n}\n"
                         "cancel\n{\n$(key_cancel)\n}\n"
                         "key_cancel = Cancel\n");
    TestLocaleManager manager;
    manager.setBank(0, 0, "Zero");
    manager.setBank(1, 0, "One");
    manager.setBank(2, 0, "Two");
    manager.loadResources();

    struct Expected {
        int bank;
        const char* key;
        const char* text;
    } expected[] = {
        {2, "press", "Press OK"}, // bank 0 is searched first
        {2, "twice", "OK and OK"},
        {2, "unknown", "Keep $(nobody) here"},
        {2, "open", "A OK and $(key_ok"},
        // A found text is inserted unchanged: z9 was not yet resolved when a1 took it, and the
        // search resumed beyond the reference it brought in.
        {0, "a1", "<[$(key_ok)]>"},
        {0, "z9", "[OK]"},
        // The search resumes where ")" stood before the replacement: inside a longer inserted
        // text, whose reference is then resolved too.
        {0, "fromlater", "abcdefghOK"},
        // $(empty) shrinks the text, so the resumed search starts beyond the next reference;
        // the key holds two references and is processed twice, and the second visit resolves
        // what the first skipped.
        {2, "pair", "OK"},
        // The reference that $(zquote) brings in (zquote is resolved later) lies before the
        // resumed search and stays.
        {2, "skipped", "$(key_ok)"},
        // The underscore rule runs at load time: the reference becomes $(key ok).
        {2, "under", "Spaced"},
        {2, "cancel", "$(key cancel)"},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(text(manager, e.bank, e.key), e.text) << e.key;
    for (int bank = 0; bank < 3; ++bank)
        EXPECT_TRUE(manager.getResource(bank)->getPendingReferences().empty()) << bank;
}

TEST_F(LocaleManagerTest, ReferencesThatNeverEndAreCutOff)
{
    // A text that references itself doubles on every replacement; a text that takes an
    // unresolved self-referencing text from a later bank finds a new reference in every
    // inserted copy. Both would grow for ever under the resume rule.
    writeFile("data/locale/configuration.txt", "Zero\n{\nzero.txt\n}\nOne\n{\none.txt\n}\n");
    writeFile("zero.txt", "grow = xxxxxxxxxx$(grow)\n"
                          "twice = $(twice)$(twice)\n"
                          "user = $(creep)\n"
                          "fine = $(plain)\n"
                          "plain = Plain\n");
    writeFile("one.txt", "creep = xxxxxxxxxx$(creep)\n");
    TestLocaleManager manager;
    manager.setBank(0, 0, "Zero");
    manager.setBank(1, 0, "One");
    manager.loadResources();
    EXPECT_EQ(text(manager, 0, "fine"), "Plain");
    for (const char* key : {"grow", "twice", "user"})
        EXPECT_LE(text(manager, 0, key).size(), size_t(1) << 20) << key;
    EXPECT_LE(text(manager, 1, "creep").size(), size_t(1) << 20);
    const std::string user = text(manager, 0, "user");
    EXPECT_EQ(user.substr(0, 20), std::string(20, 'x'));
    // One line per text left unresolved: grow, twice (listed twice, logged once), user, creep.
    const Errors logged = errors();
    EXPECT_EQ(logged.size(), 4u);
    for (const std::string& line : logged)
        EXPECT_EQ(line, "LocaleManager::loadResources - References do not end, text left partly resolved.");
}

TEST_F(LocaleManagerTest, ManyReferencesInOneTextAreAllResolvedWithoutALine)
{
    // 300 references brought in by one inserted text, and 300 written in the text itself
    // (listed 300 times): both end, so both resolve completely.
    std::string many;
    std::string direct;
    for (int i = 0; i < 300; ++i) {
        many += "$(k) ";
        direct += "[$(k)]";
    }
    writeFile("data/locale/configuration.txt", "Zero\n{\nzero.txt\n}\n");
    writeFile("zero.txt", "outer = $(many)\nmany = " + many + "\ndirect = " + direct + "\nk = v\n");
    TestLocaleManager manager;
    manager.setBank(0, 0, "Zero");
    manager.loadResources();
    std::string manyResolved;
    std::string directResolved;
    for (int i = 0; i < 300; ++i) {
        manyResolved += "v ";
        directResolved += "[v]";
    }
    manyResolved.pop_back(); // the parser trims the value's last space
    EXPECT_EQ(text(manager, 0, "outer"), manyResolved);
    EXPECT_EQ(text(manager, 0, "many"), manyResolved);
    EXPECT_EQ(text(manager, 0, "direct"), directResolved);
    EXPECT_EQ(errors(), Errors{});
}

// A 4,000-byte text named 256 times by each of 200 keys would resolve to 200 MB. The pass
// stops at its bound of work (bytes searched and written, counted by the manager), leaves the
// remaining references as written and says so once.
TEST_F(LocaleManagerTest, ReferencesThatAmplifyStopAtTheBoundOfTheWholePass)
{
    const std::string big(4000, 'b');
    std::string bank = "big = " + big + "\n";
    std::string named;
    for (int i = 0; i < 256; ++i)
        named += "$(big)";
    for (int key = 0; key < 200; ++key)
        bank += "key" + std::to_string(1000 + key) + " = " + named + "\n";
    writeFile("data/locale/configuration.txt", "Zero\n{\nzero.txt\n}\n");
    writeFile("zero.txt", bank);
    TestLocaleManager manager;
    manager.setBank(0, 0, "Zero");
    manager.loadResources();

    EXPECT_LE(manager.getReferenceWork(), util::LocaleManager::maxReferenceWork);
    size_t total = 0;
    size_t resolved = 0;
    for (int key = 0; key < 200; ++key) {
        const std::string value = text(manager, 0, ("key" + std::to_string(1000 + key)).c_str());
        total += value.size();
        if (value.find("$(") == std::string::npos)
            ++resolved;
    }
    EXPECT_LE(total, bank.size() + util::LocaleManager::maxReferenceWork);
    EXPECT_GT(resolved, 0u);
    // Visited after the bound: as written (compared quietly, the texts are long).
    EXPECT_TRUE(text(manager, 0, "key1199") == named) << text(manager, 0, "key1199").size() << " bytes";
    EXPECT_EQ(errors(), Errors{"LocaleManager::loadResources - References give too much text, the remaining ones "
                               "are left unresolved."});
}

TEST(LocaleResourceTest, StoresTextsAndCountsEveryReference)
{
    util::LocaleResource resource;
    EXPECT_EQ(resource.get("key"), nullptr);
    EXPECT_EQ(resource.get(nullptr), nullptr);
    resource.set(nullptr, "text");
    resource.set("key", nullptr);
    EXPECT_EQ(resource.getTextCount(), 0);

    resource.set("key", "$(a) $(b) $( $");
    resource.set("other", "none here");
    resource.set("key", "$(c)");
    EXPECT_STREQ(resource.get("key"), "$(c)");
    EXPECT_STREQ(resource.get("KEY"), nullptr);
    // One visit per "$(": the runs of one key are counted together, in order of storing.
    resource.set("other", "$(x)");
    resource.set("key", "$($(");
    const auto& pending = resource.getPendingReferences();
    std::vector<std::pair<std::string, std::size_t>> visits;
    for (const auto& reference : pending)
        visits.emplace_back(*reference.key, reference.visits);
    EXPECT_EQ(visits, (std::vector<std::pair<std::string, std::size_t>>{{"key", 4}, {"other", 1}, {"key", 2}}));
    EXPECT_EQ(resource.getTextForChange("new"), "");
    EXPECT_STREQ(resource.get("new"), "");
}

// A text with many references under a long key holds the key once: the memory stays within
// a small factor of the bytes stored, however many references there are.
TEST(LocaleResourceTest, ManyReferencesUnderALongKeyHoldTheKeyOnce)
{
    const std::string key(1024, 'k');
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "$(";
    util::LocaleResource resource;
    resource.set(key.c_str(), text.c_str());
    ASSERT_EQ(resource.getPendingReferences().size(), 1u);
    EXPECT_EQ(resource.getPendingReferences()[0].visits, 100000u);
    EXPECT_LT(resource.getHeldBytes(), 2 * (key.size() + text.size()));
}

TEST_F(LocaleManagerTest, LoadingInTwoStepsGivesWhatLoadingAtOnceGives)
{
    // Bank 0 first, banks 1 and 2 later (on their own thread or when first asked for): every
    // text, the reference work and the logged lines must be those of loadResources.
    struct Case {
        const char* label;
        const char* zero;
        const char* one;
        const char* two;
    } cases[] = {
        {"references within each bank and to bank 0", "title = Dusk\nhello = $(title) greets\n",
         "line = $(hello) and $(title)\nother = $(line)!\n", "sub = [$(line)] $(missing)\n"},
        // Bank 0 needs a text that only a later bank has: that bank is loaded at once, and its
        // text comes in as it stands, before its own references are resolved.
        {"bank 0 refers to later banks", "menu = $(speech_only) / $(sub_only)\n",
         "speech_only = says $(title)\ntitle = T\n", "sub_only = shows\n"},
        {"texts that never end", "grow = x$(grow)\nloop = $(back)\n", "back = $(loop)y\n",
         "creep = xxxxxxxxxx$(creep)\n"},
        {"a missing later file", "a = 1\n", nullptr, "b = $(a)\n"},
    };
    for (const Case& c : cases) {
        writeFile("data/locale/configuration.txt",
                  "Zero\n{\nzero.txt\n}\nOne\n{\none.txt\n}\nTwo\n{\ntwo.txt\n}\n");
        writeFile("zero.txt", c.zero);
        std::filesystem::remove("one.txt");
        if (c.one != nullptr)
            writeFile("one.txt", c.one);
        writeFile("two.txt", c.two);
        const auto load = [](TestLocaleManager& manager, bool inTwoSteps) {
            manager.setBank(0, 0, "Zero");
            manager.setBank(1, 0, "One");
            manager.setBank(2, 0, "Two");
            if (inTwoSteps) {
                manager.loadFirstBanks(1);
                manager.startRemainingBanksInBackground();
                manager.finishLoading();
            } else {
                manager.loadResources();
            }
        };
        clearLog();
        TestLocaleManager atOnce;
        load(atOnce, false);
        Errors expectedLines = errors();
        clearLog();
        TestLocaleManager inSteps;
        load(inSteps, true);
        Errors lines = errors();
        std::sort(expectedLines.begin(), expectedLines.end());
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, expectedLines) << c.label;
        EXPECT_EQ(inSteps.getReferenceWork(), atOnce.getReferenceWork()) << c.label;
        for (int bank = 0; bank < 3; ++bank) {
            util::LocaleResource* expected = atOnce.getResource(bank);
            util::LocaleResource* got = inSteps.getResource(bank);
            ASSERT_EQ(got == nullptr, expected == nullptr) << c.label << ", bank " << bank;
            if (expected == nullptr)
                continue;
            ASSERT_EQ(got->getKeys(), expected->getKeys()) << c.label << ", bank " << bank;
            for (const std::string& key : expected->getKeys())
                EXPECT_STREQ(got->get(key.c_str()), expected->get(key.c_str())) << c.label << ", bank " << bank << ": " << key;
        }
    }
}
