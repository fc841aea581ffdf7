// Zip archive package: opening and indexing the archive, lookups, suffix listing and the
// storage-order sort of load requests.
#include "filesystem/zip/ZipPackage.h"

#include "filesystem/zip/ZipDirectory.h"
#include "filesystem/zip/ZipInputBuffer.h"
#include "support/Logger.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <thread>

namespace tarnwick::filesystem {

namespace {

// Fixed part of one central-directory entry; bounds the member count the directory can hold.
constexpr std::uint64_t directoryEntryBytes = 46;
// The member count of an end record whose 16-bit field overflowed.
constexpr std::uint64_t overflowedCount = 0xFFFF;
// The most room set aside for an index before its members arrive.
constexpr std::uint64_t maxReservedEntries = 4u << 20;
constexpr std::uint64_t maxReservedNameBytes = 256u << 20;
// A central directory of this size or more (about 2,000 members) is indexed on a thread of its
// own; a smaller one costs less than starting a thread.
constexpr std::uint64_t concurrentIndexBytes = 256 * 1024;

// Fills the index of an open archive from its central directory.
void buildIndex(ZipData& data, const ZipDirectoryStart& start)
{
    ZipFileIo& io = *data.io;
    ZipIndex& index = data.index;
    if (start.readable) {
        // An end record without ZIP64 records gives 0xFFFF for any count from 65,535 up, and
        // the reader then walks on to the end of the directory; so does the index.
        const bool toDirectoryEnd = start.memberCount == overflowedCount;
        // Size the index from the directory; the member count alone may be damaged.
        const std::uint64_t directory = std::min(io.directorySize(), io.fileSize());
        const std::uint64_t bound = directory > 0 ? directory / directoryEntryBytes : overflowedCount;
        std::uint64_t entries = toDirectoryEnd ? bound : std::min(start.memberCount, bound);
        std::uint64_t names = directory > entries * directoryEntryBytes ? directory - entries * directoryEntryBytes : 0;
        try {
            // The first records tell the size of a record and of a name; the room set aside is
            // meant to be filled (its pages are brought in at once where that pays), so it is
            // sized from them, with a little to spare, rather than from the bounds alone.
            const ZipDirectorySample sample = sampleDirectory(io, start);
            if (sample.records > 0 && directory > 0) {
                const std::uint64_t spare = 16;
                const std::uint64_t expected = directory / sample.bytes * sample.records +
                                               (directory % sample.bytes) * sample.records / sample.bytes;
                entries = std::min(entries, expected + expected / 32 + spare);
                const std::uint64_t perName = (sample.nameBytes + sample.records - 1) / sample.records;
                names = std::min(names, entries * perName + entries * perName / 32 + spare);
            }
        } catch (const std::exception&) {
            // No sample: the bounds alone size the index.
        }
        try {
            // A directory beyond a few hundred megabytes is damaged or hostile: its index
            // grows as members arrive instead.
            index.reserve(static_cast<std::size_t>(std::min(entries, maxReservedEntries)),
                          static_cast<std::size_t>(std::min(names, maxReservedNameBytes)));
        } catch (const std::exception&) {
            // Without the room asked for, the index grows as members arrive.
        }
        try {
            walkDirectory(io, start, index);
        } catch (const std::exception&) {
            index.clear();
            util::Logger::getInstance().error("ZipPackage::ZipPackage - Not enough memory to index the archive.");
            util::Logger::getInstance().debug(data.archiveName);
        }
    }
    // Members are found through the index from now on; the copy of the file's tail is not
    // needed.
    io.releaseCache();
    try {
        index.shrinkToFit();
    } catch (const std::exception&) {
        // Keeping the larger buffers is harmless.
    }
}

} // namespace

// The indexing of one package in the background queue.
struct ZipIndexJob {
    enum class State { Waiting, Building, Done };
    std::shared_ptr<ZipData> data;
    ZipDirectoryStart start;
    State state = State::Waiting;
};

namespace {

void runJob(ZipIndexJob& job)
{
    try {
        buildIndex(*job.data, job.start);
    } catch (...) {
        // Only the logger could still throw (out of memory); the index is complete or empty
        // by then.
    }
}

// The jobs waiting for the background thread, and the thread while it runs: it takes them
// in order until none is left, and then ends; the next job starts a new one.
class IndexQueue {
public:
    // Queues job and starts the thread if it is not running; false when no thread could be
    // started (the job is then not queued).
    bool add(const std::shared_ptr<ZipIndexJob>& job)
    {
        std::lock_guard<std::mutex> hold(lock);
        try {
            waiting.push_back(job);
        } catch (const std::exception&) {
            return false;
        }
        if (running)
            return true;
        try {
            // Detached: a thread that has emptied the queue ends on its own, and jobs keep the
            // archives they index alive.
            std::thread(&IndexQueue::work, this).detach();
            running = true;
            return true;
        } catch (const std::exception&) {
            waiting.pop_back();
            return false;
        }
    }

    // Returns once job is done: builds it here when the thread has not begun it.
    void finish(ZipIndexJob& job)
    {
        std::unique_lock<std::mutex> hold(lock);
        if (job.state == ZipIndexJob::State::Waiting) {
            takeOut(job);
            hold.unlock();
            runJob(job);
            hold.lock();
            job.state = ZipIndexJob::State::Done;
            jobDone.notify_all();
            return;
        }
        jobDone.wait(hold, [&job] { return job.state == ZipIndexJob::State::Done; });
    }

    // Takes job out of the queue if it has not begun; otherwise waits until it is done.
    void cancel(ZipIndexJob& job)
    {
        std::unique_lock<std::mutex> hold(lock);
        if (job.state == ZipIndexJob::State::Waiting) {
            takeOut(job);
            job.state = ZipIndexJob::State::Done;
            return;
        }
        jobDone.wait(hold, [&job] { return job.state == ZipIndexJob::State::Done; });
    }

private:
    // Marks a waiting job as begun and removes it from the queue (the lock is held).
    void takeOut(ZipIndexJob& job)
    {
        job.state = ZipIndexJob::State::Building;
        for (auto i = waiting.begin(); i != waiting.end(); ++i) {
            if (i->get() == &job) {
                waiting.erase(i);
                break;
            }
        }
    }

    void work()
    {
        std::unique_lock<std::mutex> hold(lock);
        while (!waiting.empty()) {
            const std::shared_ptr<ZipIndexJob> job = waiting.front();
            waiting.pop_front();
            job->state = ZipIndexJob::State::Building;
            hold.unlock();
            runJob(*job);
            hold.lock();
            job->state = ZipIndexJob::State::Done;
            jobDone.notify_all();
        }
        running = false;
    }

    std::mutex lock;
    std::condition_variable jobDone;
    std::deque<std::shared_ptr<ZipIndexJob>> waiting;
    bool running = false;
};

// Never destroyed: packages that outlive other static objects may still wait on it, and a
// background thread may still be returning from work() at exit.
IndexQueue& indexQueue()
{
    static IndexQueue* const queue = new IndexQueue();
    return *queue;
}

} // namespace

std::string ZipPackage::memberKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(zipKeyByte(static_cast<unsigned char>(c)));
    return key;
}

ZipPackage::ZipPackage(const std::string& archivePath)
    : archiveName(archivePath), data(std::make_shared<ZipData>()), emptyStream(std::make_shared<EmptyBuffer>())
{
    try {
        data->archiveName = archiveName;
        data->io = std::make_unique<ZipFileIo>();
        data->handle = unzOpen2_64(archiveName.c_str(), data->io->functions());
    } catch (const std::exception&) {
        data->handle = nullptr;
    }
    if (data->handle == nullptr) {
        util::Logger::getInstance().error("Zip archive " + archiveName + " could not be opened.");
        archiveModifyTime = getFileModifyTime(archiveName);
        data->io.reset();
        return;
    }
    opened = true;
    // The archive is open: its time comes from the open file, without opening it again.
    std::int64_t seconds = 0;
    archiveModifyTime = data->io->modifyTime(seconds) ? static_cast<int>(static_cast<std::uint32_t>(seconds)) : -1;

    const ZipDirectoryStart start = findDirectoryStart(data->handle, *data->io);
    if (start.readable && data->io->directorySize() >= concurrentIndexBytes) {
        try {
            auto job = std::make_shared<ZipIndexJob>();
            job->data = data;
            job->start = start;
            if (indexQueue().add(job)) {
                indexJob = std::move(job);
                indexReady.store(false);
                return;
            }
        } catch (const std::exception&) {
            // No memory for the job: index here.
        }
    }
    buildIndex(*data, start);
}

ZipPackage::~ZipPackage()
{
    if (indexReady.load(std::memory_order_acquire))
        return;
    // Nobody can ask this package for its index any more: an index not begun is not built.
    std::lock_guard<std::mutex> hold(indexWait);
    if (indexJob)
        indexQueue().cancel(*indexJob);
}

void ZipPackage::waitForIndex() const
{
    if (indexReady.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> hold(indexWait);
    if (indexJob) {
        indexQueue().finish(*indexJob);
        indexJob.reset();
    }
    indexReady.store(true, std::memory_order_release);
}

const ZipIndex& ZipPackage::getIndex() const
{
    waitForIndex();
    return data->index;
}

bool ZipPackage::isArchive() { return true; }

bool ZipPackage::fileExists(const std::string& name) { return getIndex().find(name) != nullptr; }

bool ZipPackage::directoryExists(const std::string&) { return false; }

void ZipPackage::findFiles(const std::string& dir, const std::string& pattern, IFileList& list)
{
    try {
        const std::string prefix = memberKey(dir);
        const std::string wildcard = memberKey(pattern);
        if (wildcard.empty())
            return;
        const std::size_t star = wildcard.find('*');
        if (star != std::string::npos && wildcard.find('*', star + 1) != std::string::npos)
            return;
        const std::string suffix = star == std::string::npos ? wildcard : wildcard.substr(star + 1);

        const ZipIndex& index = getIndex();
        std::vector<std::uint32_t> matches;
        for (std::size_t i = 0; i < index.size(); ++i) {
            const std::string_view key = index.keyAt(i);
            if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::size_t slash = key.rfind('/');
            if (slash == std::string_view::npos || suffix.size() >= key.size() - slash)
                continue;
            // The first occurrence within the last component must close the name.
            const std::size_t at = key.find(suffix, slash);
            if (at == std::string_view::npos || at + suffix.size() != key.size())
                continue;
            matches.push_back(static_cast<std::uint32_t>(i));
        }
        std::sort(matches.begin(), matches.end(),
                  [&index](std::uint32_t a, std::uint32_t b) { return index.keyAt(a) < index.keyAt(b); });
        for (std::uint32_t i : matches)
            list.addFile(std::string(index.keyAt(i)));
    } catch (const std::exception&) {
        // Out of memory while listing: the list keeps what was added.
    }
}

InputStream ZipPackage::getFile(const std::string& name)
{
    if (const ZipFileEntry* entry = getIndex().find(name)) {
        try {
            return InputStream(std::make_shared<ZipInputBuffer>(data, *entry, archiveModifyTime));
        } catch (const std::exception&) {
            // No memory for the stream: answer as if the member were missing.
        }
    }
    return InputStream(emptyStream);
}

void ZipPackage::sortLoadRequests(std::vector<LoadRequest>& requests)
{
    waitForIndex();
    ZipIndex& index = data->index;
    if (index.empty())
        return;
    for (LoadRequest& request : requests)
        request.archiveEntry = index.find(request.fileName);
    try {
        std::stable_sort(requests.begin(), requests.end(), [](const LoadRequest& a, const LoadRequest& b) {
            if (a.archiveEntry == nullptr || b.archiveEntry == nullptr)
                return a.archiveEntry == nullptr && b.archiveEntry != nullptr;
            const ZipFileEntry& x = *a.archiveEntry;
            const ZipFileEntry& y = *b.archiveEntry;
            if (x.directoryOffset != y.directoryOffset)
                return x.directoryOffset < y.directoryOffset;
            return x.number < y.number;
        });
    } catch (const std::exception&) {
        // The batch stays in an order the loader can still serve.
    }
}

} // namespace tarnwick::filesystem
