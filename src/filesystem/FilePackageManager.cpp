// FilePackageManager: prioritised package lookup and the loader thread, started by the first
// request and asleep while its queue is empty.
#include "filesystem/FilePackageManager.h"

#include "filesystem/PathUtil.h"
#include "support/Logger.h"
#include "support/StartupGuard.h"

#include <exception>
#include <system_error>
#include <vector>

namespace tarnwick::filesystem {

namespace {

// Builds the process-wide instance during static initialisation, before the entry point.
struct ConstructAtStartup {
    ConstructAtStartup() { FilePackageManager::getInstance(); }
} constructAtStartup;

constexpr size_t initialLoadBuffer = 5120;

} // namespace

FilePackageManager& FilePackageManager::getInstance()
{
    static FilePackageManager instance;
    return instance;
}

FilePackageManager::FilePackageManager() : emptyBuffer(std::make_shared<EmptyBuffer>()) {}

FilePackageManager::~FilePackageManager()
{
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock);
        stopRequested = true;
    }
    wakeLoader.notify_all();
    if (loader.joinable())
        loader.join();
}

void FilePackageManager::addPackage(std::shared_ptr<IFilePackage> package, int priority)
{
    util::guardDataAccess("FilePackageManager::addPackage");
    if (!package)
        return;
    std::lock_guard<std::recursive_mutex> hold(packageLock);
    try {
        // multimap::emplace places the entry after existing ones with an equal key.
        packages.emplace(priority, std::move(package));
    } catch (const std::exception&) {
        util::Logger::getInstance().error("FilePackageManager::addPackage - Package could not be registered.");
    }
}

void FilePackageManager::removeAllPackages()
{
    std::lock_guard<std::recursive_mutex> hold(packageLock);
    packages.clear();
}

InputStream FilePackageManager::getFile(const std::string& name)
{
    util::guardDataAccess("FilePackageManager::getFile");
    std::string path;
    try {
        path = normalizeSlashes(name);
    } catch (const std::exception&) {
        return InputStream(emptyBuffer);
    }
    std::lock_guard<std::recursive_mutex> hold(packageLock);
    for (auto entry = packages.rbegin(); entry != packages.rend(); ++entry) {
        try {
            InputStream stream = entry->second->getFile(path);
            if (stream.getBuffer() && !stream.isEof())
                return stream;
        } catch (const std::exception&) {
            // A package that fails on its own account has no file to offer; ask the next.
        }
    }
    return InputStream(emptyBuffer);
}

void FilePackageManager::queueLoadRequest(const LoadRequest& request)
{
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock);
        try {
            loadQueue.push_back(request);
        } catch (const std::exception&) {
            util::Logger::getInstance().error("FilePackageManager::queueLoadRequest - Request could not be queued.");
            return;
        }
        startLoader();
    }
    // A request queued from inside a delivery is seen by the loader's next look at the queue
    // anyway; the signal matters when it sleeps.
    wakeLoader.notify_one();
}

void FilePackageManager::startLoader()
{
    // Under queueLock, so that two first requests start one thread and the destructor sees it.
    // A program that never queues a request (the launcher) never pays for a thread.
    if (loader.joinable() || loaderFailed)
        return;
    try {
        loader = std::thread(&FilePackageManager::runLoader, this);
    } catch (const std::system_error&) {
        loaderFailed = true;
        util::Logger::getInstance().error("FilePackageManager::queueLoadRequest - Loader thread could not be started.");
    }
}

void FilePackageManager::withdrawLoadRequests(const IFileLoadListener* listener)
{
    std::lock_guard<std::recursive_mutex> hold(queueLock);
    for (auto request = loadQueue.begin(); request != loadQueue.end();) {
        if (request->listener == listener)
            request = loadQueue.erase(request);
        else
            ++request;
    }
    if (inFlight.listener == listener)
        inFlight.state = -1;
}

void FilePackageManager::runLoader()
{
    std::vector<unsigned char> buffer;
    try {
        buffer.reserve(initialLoadBuffer);
    } catch (const std::exception&) {
    }
    for (;;) {
        {
            // No timed wake-ups: an idle loader costs nothing. queueLock is held once here,
            // so the wait releases it completely.
            std::unique_lock<std::recursive_mutex> hold(queueLock);
            wakeLoader.wait(hold, [this] {
                ++loaderWakeUps;
                return stopRequested || !loadQueue.empty();
            });
            if (stopRequested)
                return;
            inFlight = std::move(loadQueue.front());
            loadQueue.pop_front();
        }
        try {
            loadNext(buffer);
        } catch (const std::exception&) {
            util::Logger::getInstance().warning("FilePackageManager::runLoader - Requested file could not be loaded.");
        }
        {
            std::lock_guard<std::recursive_mutex> hold(queueLock);
            inFlight = LoadRequest();
        }
        ++loaderCycles;
    }
}

void FilePackageManager::loadNext(std::vector<unsigned char>& buffer)
{
    std::string fileName;
    {
        std::lock_guard<std::recursive_mutex> hold(queueLock);
        fileName = inFlight.fileName;
    }
    if (fileName.empty())
        return;

    InputStream stream = getFile(fileName);
    const int size = stream.getSize();
    // Missing and empty files are never delivered.
    if (size <= 0)
        return;
    buffer.resize(static_cast<size_t>(size));
    stream.read(buffer.data(), size);

    std::lock_guard<std::recursive_mutex> hold(queueLock);
    if (inFlight.state != -1 && inFlight.listener != nullptr)
        inFlight.listener->onFileLoaded(inFlight.fileName, inFlight.userData, buffer.data(), size);
}

} // namespace tarnwick::filesystem
