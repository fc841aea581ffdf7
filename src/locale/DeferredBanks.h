// DeferredBanks: banks whose files are opened at once and read later, on a loader thread of
// their own or by the first caller that needs them, and the hand-over of what was loaded.
#pragma once

#include "locale/LocaleFiles.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace util {

// The loading (given at construction) runs once: on the loader thread that start() begins, or
// on the first thread that needs it (waitBeforeUse, finish) when none was started, or at once
// when no thread can be started. Its results are handed over by one wait: every reader of a
// deferred bank calls waitBeforeUse before it looks, and finish joins the loader thread. The
// loader thread itself never waits for itself.
class DeferredBanks {
public:
    // The deferred banks hold at most this many files open until they are read; with more,
    // the files are opened as they are read (a process may open only so many files).
    static constexpr std::size_t maxHeldFiles = 64;

    // banks: the files of the banks from firstBank on. They are opened here (so that they are
    // the files that the packages and the current directory give at this moment) when they are
    // at most maxHeldFiles in all. load reads them (takeBanks) and finishes their loading.
    DeferredBanks(std::size_t firstBank, std::vector<BankFiles> banks, std::function<void()> load);
    // Joins a loader thread that still runs.
    ~DeferredBanks();

    DeferredBanks(const DeferredBanks&) = delete;
    DeferredBanks& operator=(const DeferredBanks&) = delete;

    std::size_t getFirstBank() const { return firstBank; }
    // Whether the files were opened here.
    bool holdsFiles() const { return filesHeld; }
    // The banks with their files, once: afterwards (or when they were taken by a load that
    // ran out of memory) there are none, and banksTaken is true.
    std::vector<BankFiles> takeBanks();
    bool banksTaken() const { return taken; }

    // Names done, called on the thread that loads once loading is over; called here at once
    // when loading is over already. A null done is allowed.
    void whenLoaded(std::function<void()> done);
    // Starts the loader thread, unless it was started or loading is over. A thread that cannot
    // be started leaves the loading to this thread, at once.
    void start();
    // Before bank is used: a deferred bank (firstBank on) is waited for (waitUntilLoaded).
    void waitBeforeUse(int bank);
    // Before anything that loading writes is read: while loading is not over, finish. Does
    // nothing on the loader thread.
    void waitUntilLoaded();
    // Joins the loader thread; loads here when no thread was started and loading is not over.
    void finish();
    // True while loading waits for a start: neither a thread nor a caller has begun it.
    bool isUnstarted();
    // True until loading is over.
    bool isPending() const { return pending.load(); }

private:
    // Loads, then marks loading over and calls done.
    void run();

    const std::size_t firstBank;
    std::vector<BankFiles> banks;
    bool filesHeld = false;
    bool taken = false;
    std::function<void()> load;
    std::function<void()> done;
    std::atomic<bool> pending{true};
    // Held while the loader thread is started or joined, or the loading runs without one.
    std::mutex joinLock;
    std::thread loader;
};

} // namespace util
