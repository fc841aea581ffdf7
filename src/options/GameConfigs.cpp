// GameConfigs: the option value store, its slots, entries and not-found / already-set logs.
#include "options/GameConfigs.h"

#include "support/Logger.h"
#include "support/StartupGuard.h"

#include <atomic>
#include <mutex>

#include <cstring>
#include <string>

namespace game {

namespace {

// The value store: read without a lock on the fast path of getInstance, created and destroyed
// under creationLock so that threads asking for the first one at once share it.
std::atomic<GameConfigs*> instance{nullptr};

// The mutex is made on the first call and never destroyed, so destroyInstance and getInstance can
// still lock it while static objects are being torn down at process exit.
std::mutex& creationLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

// A private zero-terminated copy of text; none for a null text.
std::unique_ptr<char[]> copyText(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    // The size counts the terminating NUL, so the memcpy copies it and the copy is
    // zero-terminated; "abc" gives a 4-byte buffer.
    std::size_t size = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy = std::make_unique<char[]>(size);
    std::memcpy(copy.get(), text, size);
    return copy;
}

// Every value field is cleared, not just the one for type, so an entry reused by a second add
// under the same name drops the value of its earlier type before the new one is assigned.
void setFields(ConfEntry& entry, int id, int type)
{
    entry.id = id;
    entry.type = type;
    entry.intValue = 0;
    entry.boolValue = false;
    entry.floatValue = 0.0f;
    entry.textValue.reset();
}

} // namespace

// The acquire load sees a store published by the release store below, so the lock is taken only
// while no store exists; the second check under the lock makes two threads that arrive at once
// share one store.
GameConfigs& GameConfigs::getInstance()
{
    util::guardDataAccess("GameConfigs::getInstance");
    if (GameConfigs* made = instance.load(std::memory_order_acquire))
        return *made;
    std::lock_guard<std::mutex> hold(creationLock());
    if (instance.load(std::memory_order_relaxed) == nullptr)
        instance.store(new GameConfigs(), std::memory_order_release);
    return *instance.load(std::memory_order_relaxed);
}

void GameConfigs::destroyInstance()
{
    std::lock_guard<std::mutex> hold(creationLock());
    // exchange leaves null behind, so the next getInstance builds a new empty store; deleting null
    // when no store was ever made does nothing.
    delete instance.exchange(nullptr);
}

GameConfigs::GameConfigs() = default;
GameConfigs::~GameConfigs() = default;

ConfEntry* GameConfigs::findSlot(int id, const char* operation) const
{
    // The range check comes before indexing, so ids such as -1 or 1024 never read outside the
    // array; a slot is non-null only after an add with that id.
    if (id >= 0 && id < kSlotCount && slots[static_cast<std::size_t>(id)] != nullptr) {
        return slots[static_cast<std::size_t>(id)];
    }
    util::Logger& logger = util::Logger::getInstance();
    logger.warning(std::string("GameConfigs::") + operation + " - Requested conf id not found.");
    logger.debug(std::to_string(id));
    return nullptr;
}

ConfEntry& GameConfigs::prepareEntry(const char* name, const char* operation)
{
    if (name == nullptr) {
        name = "";
    }
    // A repeated name returns the existing entry; the caller's fillEntry then overwrites its id,
    // type and value.
    const auto found = byName.find(std::string_view(name));
    if (found != byName.end()) {
        util::Logger& logger = util::Logger::getInstance();
        logger.warning(std::string("GameConfigs::") + operation + " - Requested conf already set.");
        logger.debug(name);
        return *found->second;
    }
    // Reserving kSlotCount buckets on the first insert spares rehashing while the options are
    // loaded.
    if (byName.empty())
        byName.reserve(kSlotCount);
    auto entry = std::make_unique<ConfEntry>();
    entry->name = copyText(name);
    // Growing the vector first means a failed allocation throws before the map holds a view of an
    // entry about to be destroyed; afterwards push_back cannot reallocate.
    entries.reserve(entries.size() + 1);
    // The key views the entry's heap copy of the name, which stays in place when the unique_ptr
    // moves into the vector, so the key lives as long as the entry.
    byName.emplace(std::string_view(entry->name.get()), entry.get());
    entries.push_back(std::move(entry));
    return *entries.back();
}

namespace {

// Steps 4 and 5 of every add operation, after the entry has been found or created.
template <typename Assign>
void fillEntry(std::array<ConfEntry*, GameConfigs::kSlotCount>& slots, ConfEntry& entry, int id, int type,
               Assign assign)
{
    // Fields are reset before assign writes the one value; an id outside 0 to 1023 still goes into
    // entry.id but fills no slot, so the entry cannot be reached by id.
    setFields(entry, id, type);
    assign(entry);
    if (id >= 0 && id < GameConfigs::kSlotCount) {
        slots[static_cast<std::size_t>(id)] = &entry;
    }
}

} // namespace

void GameConfigs::addBoolean(const char* name, bool value, int id)
{
    fillEntry(slots, prepareEntry(name, "addBoolean"), id, 1, [&](ConfEntry& e) { e.boolValue = value; });
}

void GameConfigs::addInt(const char* name, int value, int id)
{
    fillEntry(slots, prepareEntry(name, "addInt"), id, 2, [&](ConfEntry& e) { e.intValue = value; });
}

void GameConfigs::addFloat(const char* name, float value, int id)
{
    fillEntry(slots, prepareEntry(name, "addFloat"), id, 3, [&](ConfEntry& e) { e.floatValue = value; });
}

void GameConfigs::addString(const char* name, const char* text, int id)
{
    // Copy first: text may be the entry's own current text, which filling releases.
    std::unique_ptr<char[]> copy = copyText(text);
    fillEntry(slots, prepareEntry(name, "addString"), id, 4, [&](ConfEntry& e) { e.textValue = std::move(copy); });
}

bool GameConfigs::getBoolean(int id) const
{
    const ConfEntry* entry = findSlot(id, "getBoolean");
    // A missing id and a stored false both give false; only the logged warning tells them apart.
    return entry != nullptr && entry->boolValue;
}

int GameConfigs::getInt(int id) const
{
    const ConfEntry* entry = findSlot(id, "getInt");
    return entry != nullptr ? entry->intValue : 0;
}

float GameConfigs::getFloat(int id) const
{
    const ConfEntry* entry = findSlot(id, "getFloat");
    return entry != nullptr ? entry->floatValue : 0.0f;
}

const char* GameConfigs::getString(int id) const
{
    const ConfEntry* entry = findSlot(id, "getString");
    // The pointer stays owned by the store; a later setString or addString on this entry frees it.
    return entry != nullptr ? entry->textValue.get() : nullptr;
}

void GameConfigs::setBoolean(int id, bool value)
{
    if (ConfEntry* entry = findSlot(id, "setBoolean")) {
        entry->boolValue = value;
    }
}

void GameConfigs::setInt(int id, int value)
{
    if (ConfEntry* entry = findSlot(id, "setInt")) {
        entry->intValue = value;
    }
}

void GameConfigs::setFloat(int id, float value)
{
    if (ConfEntry* entry = findSlot(id, "setFloat")) {
        entry->floatValue = value;
    }
}

void GameConfigs::setString(int id, const char* text)
{
    if (ConfEntry* entry = findSlot(id, "setString")) {
        // Copy before releasing: text may point into the entry's own current text.
        std::unique_ptr<char[]> copy = copyText(text);
        entry->textValue = std::move(copy);
    }
}

} // namespace game
