// DeferredBanks: the deferred banks' opened files, their loader thread and the waits for it.
#include "locale/DeferredBanks.h"

#include <exception>
#include <system_error>
#include <utility>

namespace util {

namespace {

// Set on the thread that loads the deferred banks: its own lookups must not wait for itself.
thread_local bool onBankLoader = false;

} // namespace

DeferredBanks::DeferredBanks(std::size_t firstBank, std::vector<BankFiles> banks, std::function<void()> load)
    : firstBank(firstBank), banks(std::move(banks)), load(std::move(load))
{
    std::size_t fileCount = 0;
    for (const BankFiles& bank : this->banks) {
        for (const BankFiles::Group& group : bank.groups)
            fileCount += group.fileNames.size();
    }
    filesHeld = fileCount <= maxHeldFiles;
    if (filesHeld) {
        for (BankFiles& bank : this->banks) {
            for (BankFiles::Group& group : bank.groups) {
                for (const std::string& fileName : group.fileNames)
                    group.streams.push_back(openLocaleFile(fileName));
            }
        }
    }
}

DeferredBanks::~DeferredBanks()
{
    if (loader.joinable())
        loader.join();
}

std::vector<BankFiles> DeferredBanks::takeBanks()
{
    taken = true;
    return std::move(banks);
}

void DeferredBanks::whenLoaded(std::function<void()> done)
{
    if (!pending.load()) {
        if (done)
            done();
        return;
    }
    this->done = std::move(done);
}

void DeferredBanks::start()
{
    if (!pending.load())
        return;
    std::lock_guard<std::mutex> hold(joinLock);
    if (loader.joinable() || !pending.load())
        return;
    try {
        loader = std::thread([this] {
            onBankLoader = true;
            run();
        });
    } catch (const std::system_error&) {
        // No thread: the work is done here.
        run();
    }
}

void DeferredBanks::waitBeforeUse(int bank)
{
    if (bank >= 0 && static_cast<std::size_t>(bank) >= firstBank)
        waitUntilLoaded();
}

void DeferredBanks::waitUntilLoaded()
{
    if (pending.load() && !onBankLoader)
        finish();
}

void DeferredBanks::finish()
{
    std::lock_guard<std::mutex> hold(joinLock);
    if (loader.joinable())
        loader.join();
    else if (pending.load())
        run();
}

bool DeferredBanks::isUnstarted()
{
    if (!pending.load())
        return false;
    std::lock_guard<std::mutex> hold(joinLock);
    return pending.load() && !loader.joinable();
}

void DeferredBanks::run()
{
    load();
    pending = false;
    if (done) {
        try {
            done();
        } catch (const std::exception&) {
            // What the caller reports after loading is lost when memory runs out.
        }
    }
}

} // namespace util
