// FilePackageManager: the process-wide file-access service. It asks its packages, highest
// priority first, for a file, and runs the background loader that serves whole-file load
// requests.
#pragma once

#include "filesystem/IFilePackage.h"
#include "filesystem/Streams.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tarnwick::filesystem {

class FilePackageManager {
public:
    // The process-wide instance, constructed during static initialisation and destroyed at
    // normal process exit.
    static FilePackageManager& getInstance();

    // A manager of its own with no packages; its loader thread starts with the first
    // queueLoadRequest, so a manager that is never asked to load costs no thread. The launcher
    // uses only getInstance(); tests and tools may create further managers.
    FilePackageManager();
    // Stops the loader thread if it was started (waits for the file it is loading, if any),
    // then releases the packages and the shared empty buffer.
    ~FilePackageManager();

    FilePackageManager(const FilePackageManager&) = delete;
    FilePackageManager& operator=(const FilePackageManager&) = delete;

    // Registers package at priority, after packages of the same priority already present (so
    // it is asked before them). Any priority is accepted; a null package is ignored.
    void addPackage(std::shared_ptr<IFilePackage> package, int priority);

    // Releases every registered package, as if none had been added. The launcher never
    // removes packages; tests that run several start-ups in one process use it to start over.
    // Streams already handed out keep their own references and stay readable.
    void removeAllPackages();

    // Opens name for reading: backslashes become slashes, then the packages are asked from
    // the highest priority down (equal priorities: the one added last first) and the first
    // stream not at its end wins. Never fails: when no package has the file (or it is empty
    // everywhere), the result is a stream on the manager's one shared EmptyBuffer.
    InputStream getFile(const std::string& name);

    // Appends a request to the back of the load queue and wakes the loader (starting it at the
    // first request), which sleeps while the queue is empty. When the thread cannot be started
    // the error is logged and requests stay queued, undelivered. The loader reads the whole file with getFile and calls
    // request.listener->onFileLoaded under the queue lock; missing and empty files are never
    // delivered. The listener must outlive the delivery or be withdrawn first. The launcher
    // itself places no requests.
    void queueLoadRequest(const LoadRequest& request);
    // Withdraws every request of listener: queued ones are dropped, the one being loaded is
    // marked (state -1) so that its data is not delivered. Once this returns, the loader
    // will not call listener for any request placed before.
    void withdrawLoadRequests(const IFileLoadListener* listener);

    // Number of requests the loader has taken from the queue and finished with (loaded and
    // delivered, or found missing, empty or withdrawn). Withdrawn requests that were still
    // queued are never taken. Lets callers wait until the loader has served what they queued.
    std::uint64_t getLoaderCycles() const { return loaderCycles.load(); }
    // Number of times the loader has looked at its queue: once when it starts (at the first
    // request), then once per wake-up (a request, the stop request, or a spurious wake-up of
    // its wait). An idle loader does not add to it.
    std::uint64_t getLoaderWakeUps() const { return loaderWakeUps.load(); }

private:
    // Starts the loader thread unless it runs or could not be started; queueLock held.
    void startLoader();
    void runLoader();
    // Loads and delivers the in-flight request.
    void loadNext(std::vector<unsigned char>& buffer);

    std::multimap<int, std::shared_ptr<IFilePackage>> packages;
    std::shared_ptr<EmptyBuffer> emptyBuffer;
    // Guards the package table for addPackage and for the whole of a lookup. Recursive, as a
    // Win32 critical section is.
    std::recursive_mutex packageLock;
    // Guards the load queue, the in-flight request, the stop request and the delivery of
    // loaded data.
    std::recursive_mutex queueLock;
    std::deque<LoadRequest> loadQueue;
    LoadRequest inFlight;
    // The loader sleeps on it while the queue is empty; a queued request or the stop request
    // wakes it. It waits with queueLock held once.
    std::condition_variable_any wakeLoader;
    bool stopRequested = false;
    bool loaderFailed = false;
    std::atomic<std::uint64_t> loaderCycles{0};
    std::atomic<std::uint64_t> loaderWakeUps{0};
    std::thread loader;
};

} // namespace tarnwick::filesystem
