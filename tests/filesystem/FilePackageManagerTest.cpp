// The package manager: lookup order over priorities, name handling, the shared empty stream,
// and the loader thread's queue, delivery and withdrawal.
#include "filesystem/FilePackageManager.h"
#include "filesystem/PathUtil.h"
#include "filesystem/StandardPackage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tarnwick::filesystem;

namespace {

std::string readAll(InputStream in)
{
    std::string bytes(static_cast<size_t>(in.getSize()), '\0');
    in.read(reinterpret_cast<unsigned char*>(&bytes[0]), in.getSize());
    return bytes;
}

// A package over a name-to-content table. It records every name it is asked for (in a log
// that several packages may share), can look names up lower-cased as an archive does, and
// can hold one name's lookup until the test releases it.
class FakePackage : public IFilePackage {
public:
    struct Log {
        std::mutex lock;
        std::vector<std::string> entries;
        void add(const std::string& entry)
        {
            std::lock_guard<std::mutex> hold(lock);
            entries.push_back(entry);
        }
        std::vector<std::string> take()
        {
            std::lock_guard<std::mutex> hold(lock);
            return std::move(entries);
        }
    };

    FakePackage(std::string label, std::map<std::string, std::string> files, std::shared_ptr<Log> log,
                bool archive = false)
        : label(std::move(label)), files(std::move(files)), log(std::move(log)), archive(archive)
    {
    }

    bool isArchive() override { return archive; }
    bool fileExists(const std::string& name) override { return files.count(key(name)) != 0; }
    bool directoryExists(const std::string&) override { return false; }
    void findFiles(const std::string&, const std::string&, IFileList&) override {}
    InputStream getFile(const std::string& name) override
    {
        log->add(label + ":" + name);
        if (name == "throw.txt" && label == "thrower")
            throw std::runtime_error("package failure");
        if (!holdName.empty() && name == holdName) {
            std::unique_lock<std::mutex> lock(holdLock);
            holding = true;
            holdSignal.notify_all();
            holdSignal.wait(lock, [this] { return released; });
        }
        auto found = files.find(key(name));
        return createMemoryInputStream(found == files.end() ? std::string() : found->second);
    }
    void sortLoadRequests(std::vector<LoadRequest>&) override {}

    // Makes the next lookups of name wait until release().
    void holdLookupsOf(const std::string& name) { holdName = name; }
    void waitUntilHolding()
    {
        std::unique_lock<std::mutex> lock(holdLock);
        holdSignal.wait(lock, [this] { return holding; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(holdLock);
        released = true;
        holdSignal.notify_all();
    }

private:
    std::string key(const std::string& name) const { return archive ? normalizeLowerCase(name) : name; }

    std::string label;
    std::map<std::string, std::string> files;
    std::shared_ptr<Log> log;
    bool archive;
    std::string holdName;
    std::mutex holdLock;
    std::condition_variable holdSignal;
    bool holding = false;
    bool released = false;
};

struct Delivery {
    std::string fileName;
    int userData;
    std::string bytes;
    bool operator==(const Delivery& other) const
    {
        return fileName == other.fileName && userData == other.userData && bytes == other.bytes;
    }
};

std::ostream& operator<<(std::ostream& out, const Delivery& d)
{
    return out << d.fileName << "/" << d.userData << "/" << d.bytes;
}

class RecordingListener : public IFileLoadListener {
public:
    std::vector<Delivery> take()
    {
        std::lock_guard<std::mutex> hold(lock);
        return std::move(deliveries);
    }
    void onFileLoaded(const std::string& fileName, int userData, const unsigned char* data, int size) override
    {
        std::lock_guard<std::mutex> hold(lock);
        deliveries.push_back({fileName, userData, std::string(reinterpret_cast<const char*>(data), size)});
        if (chain != nullptr && fileName == chainAfter)
            chain->queueLoadRequest(chained);
    }

    // On delivery of chainAfter, queue chained on manager (from inside the delivery).
    FilePackageManager* chain = nullptr;
    std::string chainAfter;
    LoadRequest chained;

private:
    std::mutex lock;
    std::vector<Delivery> deliveries;
};

LoadRequest request(const std::string& name, IFileLoadListener* listener, int userData)
{
    LoadRequest r;
    r.fileName = name;
    r.listener = listener;
    r.userData = userData;
    return r;
}

// Waits until the loader has finished with count requests in all (taken from the queue,
// loaded and delivered or dropped).
void waitForLoaderCycles(const FilePackageManager& manager, unsigned count)
{
    const std::uint64_t target = count;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (manager.getLoaderCycles() < target) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "loader thread stalled";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct FilePackageManagerTest : ::testing::Test {
    std::shared_ptr<FakePackage::Log> log = std::make_shared<FakePackage::Log>();
    std::shared_ptr<FakePackage> add(FilePackageManager& manager, const std::string& label, int priority,
                                     std::map<std::string, std::string> files = {}, bool archive = false)
    {
        auto package = std::make_shared<FakePackage>(label, std::move(files), log, archive);
        manager.addPackage(package, priority);
        return package;
    }
};

} // namespace

TEST_F(FilePackageManagerTest, PackagesAreAskedFromTheHighestPriorityAndLaterAddedFirst)
{
    FilePackageManager manager;
    add(manager, "dir", 999);
    add(manager, "data1", 1);
    add(manager, "data3", 3);
    add(manager, "data2", 2);
    add(manager, "late3", 3);
    add(manager, "data4", 4);
    add(manager, "negative", -5);
    InputStream missing = manager.getFile("x.txt");
    EXPECT_TRUE(missing.isEof());
    EXPECT_EQ(log->take(), (std::vector<std::string>{"dir:x.txt", "data4:x.txt", "late3:x.txt", "data3:x.txt",
                                                     "data2:x.txt", "data1:x.txt", "negative:x.txt"}));
}

TEST_F(FilePackageManagerTest, FirstStreamNotAtItsEndWins)
{
    FilePackageManager manager;
    add(manager, "dir", 999, {{"both.txt", "dir"}, {"emptyhere.txt", ""}, {"allempty.txt", ""}});
    add(manager, "data1", 1, {{"low.txt", "data1"}, {"both.txt", "data1"}});
    add(manager, "data3", 3, {{"low.txt", "data3"}, {"allempty.txt", ""}});
    add(manager, "data4", 4, {{"both.txt", "data4"}, {"emptyhere.txt", "data4"}});
    add(manager, "twin-a", 2, {{"twin.txt", "a"}});
    add(manager, "twin-b", 2, {{"twin.txt", "b"}});
    add(manager, "thrower", 500, {});
    add(manager, "data1-again", 0, {{"throw.txt", "after the failing package"}});
    const struct {
        const char* name;
        const char* content; // "" for a miss
    } cases[] = {
        {"low.txt", "data3"},      {"both.txt", "dir"}, {"emptyhere.txt", "data4"},
        {"allempty.txt", ""},      {"twin.txt", "b"},   {"none.txt", ""},
        {"throw.txt", "after the failing package"},
    };
    for (const auto& c : cases) {
        InputStream in = manager.getFile(c.name);
        EXPECT_EQ(in.isEof(), *c.content == '\0') << c.name;
        EXPECT_EQ(readAll(in), c.content) << c.name;
    }
}

TEST_F(FilePackageManagerTest, MissesShareTheManagersEmptyBuffer)
{
    FilePackageManager manager;
    add(manager, "dir", 999);
    InputStream first = manager.getFile("a.txt");
    InputStream second = manager.getFile("b/c.txt");
    ASSERT_NE(first.getBuffer(), nullptr);
    EXPECT_EQ(first.getBuffer(), second.getBuffer());
    EXPECT_NE(dynamic_cast<EmptyBuffer*>(first.getBuffer().get()), nullptr);
    unsigned char data[3] = {7, 8, 9};
    first.read(data, 3);
    EXPECT_EQ(data[0], 7);
    EXPECT_EQ(first.getSize(), 0);
    EXPECT_EQ(first.readByte(), 0);

    // A manager without packages answers the same way; another manager has its own buffer.
    FilePackageManager bare;
    InputStream other = bare.getFile("a.txt");
    EXPECT_TRUE(other.isEof());
    EXPECT_NE(other.getBuffer(), first.getBuffer());
}

TEST_F(FilePackageManagerTest, RemovedPackagesAreNoLongerAskedButTheirStreamsStayReadable)
{
    FilePackageManager manager;
    add(manager, "old", 1, {{"a.txt", "old"}});
    InputStream kept = manager.getFile("a.txt");
    manager.removeAllPackages();
    log->take();
    EXPECT_TRUE(manager.getFile("a.txt").isEof());
    EXPECT_TRUE(log->take().empty());
    add(manager, "new", 1, {{"a.txt", "new"}});
    EXPECT_EQ(readAll(manager.getFile("a.txt")), "new");
    EXPECT_EQ(readAll(kept), "old");
}

TEST_F(FilePackageManagerTest, OnlyBackslashesAreRewrittenBeforePackagesSeeTheName)
{
    FilePackageManager manager;
    add(manager, "p", 1);
    const struct {
        const char* asked;
        const char* seen;
    } cases[] = {
        {"Data\\Locale\\Locales.txt", "Data/Locale/Locales.txt"},
        {"..\\..\\x.txt", "../../x.txt"},
        {"/a//b/./C.TXT", "/a//b/./C.TXT"},
        {"mixed/sub\\f", "mixed/sub/f"},
        {"", ""},
    };
    for (const auto& c : cases) {
        manager.getFile(c.asked);
        EXPECT_EQ(log->take(), std::vector<std::string>{std::string("p:") + c.seen}) << c.asked;
    }
}

TEST_F(FilePackageManagerTest, DirectoryPackageAheadOfAnArchive)
{
    testsupport::ScratchDir scratch;
    testsupport::writeFile("config/empty.txt", "");
    testsupport::writeFile("loose.txt", "from disk");
    testsupport::writeFile("top.txt", "above");
    std::filesystem::create_directories("a/b");
    FilePackageManager manager;
    manager.addPackage(std::make_shared<StandardPackage>(), 999);
    add(manager, "zip", 4,
        {{"data/locale/locales.txt", "member"}, {"config/empty.txt", "archived"}, {"loose.txt", "hidden"}},
        true);
    const struct {
        const char* name;
        const char* content;
    } cases[] = {
        {"data/locale/locales.txt", "member"},
        {"Data\\Locale\\Locales.txt", "member"},
        {"config/empty.txt", "archived"},
        {"loose.txt", "from disk"},
        {"LOOSE.TXT", "hidden"}, // unless the file system ignores case, which POSIX does not
    };
    for (const auto& c : cases) {
        if (std::string(c.name) == "LOOSE.TXT" && StandardPackage().fileExists("LOOSE.TXT"))
            continue;
        EXPECT_EQ(readAll(manager.getFile(c.name)), c.content) << c.name;
    }
    // The directory package resolves parent references against the current directory; the
    // archive does not know them.
    std::filesystem::current_path("a/b");
    EXPECT_EQ(readAll(manager.getFile("..\\..\\top.txt")), "above");
    EXPECT_TRUE(manager.getFile("..\\..\\data\\locale\\locales.txt").isEof());
}

TEST_F(FilePackageManagerTest, LoaderStartsAtTheFirstRequestAndSleepsWhileTheQueueIsEmpty)
{
    FilePackageManager manager;
    add(manager, "p", 1, {{"a.txt", "abc"}});
    // No request, no thread: a loader started with the manager would look at its queue once.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(manager.getLoaderWakeUps(), 0u);
    EXPECT_TRUE(log->take().empty());

    // The first request starts it and is served at once, without any further call.
    RecordingListener listener;
    manager.queueLoadRequest(request("a.txt", &listener, 1));
    waitForLoaderCycles(manager, 1);
    EXPECT_EQ(listener.take(), (std::vector<Delivery>{{"a.txt", 1, "abc"}}));

    // Once it has looked at its emptied queue, it must not look again until woken: a loader
    // that polls would count a wake-up for every look.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (manager.getLoaderWakeUps() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(manager.getLoaderWakeUps(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(manager.getLoaderWakeUps(), 2u);
    EXPECT_EQ(manager.getLoaderCycles(), 1u);
}

TEST_F(FilePackageManagerTest, LoaderDeliversQueuedFilesInOrderAndSkipsMissingOnes)
{
    FilePackageManager manager;
    auto package = add(manager, "p", 1, {{"a.txt", "abc"}, {"b.txt", "0123456789"}, {"empty.txt", ""}, {"second.txt", "2"}});
    // The loader wakes at the first request: hold it there until the batch is queued.
    package->holdLookupsOf("a.txt");
    RecordingListener listener;
    listener.chain = &manager;
    listener.chainAfter = "b.txt";
    listener.chained = request("second.txt", &listener, 9);
    manager.queueLoadRequest(request("a.txt", &listener, 1));
    manager.queueLoadRequest(request("missing.txt", &listener, 2));
    manager.queueLoadRequest(request("empty.txt", &listener, 3));
    manager.queueLoadRequest(request("Dir\\b.txt", &listener, 4));
    manager.queueLoadRequest(request("b.txt", &listener, 5));
    manager.queueLoadRequest(request("a.txt", nullptr, 6));
    package->waitUntilHolding();
    package->release();
    waitForLoaderCycles(manager, 7);
    // The file name is handed back as the request gave it; the bytes are the whole file. A
    // listener may queue a further request from inside its delivery.
    EXPECT_EQ(listener.take(), (std::vector<Delivery>{{"a.txt", 1, "abc"}, {"b.txt", 5, "0123456789"},
                                                      {"second.txt", 9, "2"}}));
    EXPECT_EQ(log->take(), (std::vector<std::string>{"p:a.txt", "p:missing.txt", "p:empty.txt", "p:Dir/b.txt",
                                                     "p:b.txt", "p:a.txt", "p:second.txt"}));
}

TEST_F(FilePackageManagerTest, WithdrawnRequestsAreNotDelivered)
{
    FilePackageManager manager;
    auto package = add(manager, "p", 1, {{"slow.txt", "slow"}, {"fast.txt", "fast"}, {"queued.txt", "q"}});
    package->holdLookupsOf("slow.txt");
    RecordingListener withdrawn, other;
    manager.queueLoadRequest(request("slow.txt", &withdrawn, 1));
    manager.queueLoadRequest(request("queued.txt", &withdrawn, 2));
    manager.queueLoadRequest(request("fast.txt", &other, 3));
    // The loader is now inside the lookup of slow.txt: that request is in flight, the others
    // wait in the queue.
    package->waitUntilHolding();
    manager.withdrawLoadRequests(&withdrawn);
    package->release();
    waitForLoaderCycles(manager, 2);
    EXPECT_TRUE(withdrawn.take().empty());
    EXPECT_EQ(other.take(), (std::vector<Delivery>{{"fast.txt", 3, "fast"}}));
    // The queued request of the withdrawn listener was dropped before any file access.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"p:slow.txt", "p:fast.txt"}));

    // A request that arrives already marked -1 is loaded but not delivered.
    LoadRequest marked = request("fast.txt", &other, 4);
    marked.state = -1;
    manager.queueLoadRequest(marked);
    waitForLoaderCycles(manager, 3);
    EXPECT_TRUE(other.take().empty());
}

TEST_F(FilePackageManagerTest, ManagerWithPendingRequestsStopsCleanly)
{
    RecordingListener listener;
    {
        FilePackageManager manager;
        add(manager, "p", 1, {{"a.txt", "abc"}});
        for (int i = 0; i < 100; ++i)
            manager.queueLoadRequest(request("a.txt", &listener, i));
    }
    // Whatever was delivered before the stop came in queue order.
    const std::vector<Delivery> delivered = listener.take();
    for (size_t i = 0; i < delivered.size(); ++i)
        EXPECT_EQ(delivered[i].userData, static_cast<int>(i));
}

TEST(FilePackageManagerInstanceTest, ProcessWideInstanceRunsItsLoaderBeforeAnyTestStarts)
{
    FilePackageManager& instance = FilePackageManager::getInstance();
    EXPECT_EQ(&instance, &FilePackageManager::getInstance());
    // Its loader serves a request (a missing file is taken, looked up and not delivered).
    const std::uint64_t before = instance.getLoaderCycles();
    instance.queueLoadRequest(request("no/such/file.txt", nullptr, 0));
    waitForLoaderCycles(instance, static_cast<unsigned>(before + 1));
    EXPECT_TRUE(instance.getFile("no/such/file.txt").isEof());
}
