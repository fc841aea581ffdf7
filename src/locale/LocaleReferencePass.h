// LocaleReferencePass: the pass that replaces each "$(" name ")" in the texts of the banks by
// the text that name has, within a bound of work for the whole pass and of length per text.
#pragma once

#include "locale/LocaleResource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace util {

// The rules are those of LocaleManager::loadResources: the banks are visited in index order,
// each bank's pending keys in the order they were stored; a name is looked up with lookup.
// Work counts bytes searched, bytes written, and referenceLookupWork per name looked up.
class LocaleReferencePass {
public:
    static constexpr std::size_t maxResolvedLength = std::size_t(1) << 20;
    static constexpr std::uint64_t maxReferenceWork = std::uint64_t(16) << 20;
    static constexpr std::uint64_t referenceLookupWork = 32;

    // The text of name in the first bank that has it, or null.
    using Lookup = std::function<const char*(const std::string& name)>;

    explicit LocaleReferencePass(Lookup lookup) : lookup(std::move(lookup)) {}

    // Starts a pass: no work done, not out of work.
    void begin();
    // Visits every pending key of resource and clears its pending references; logs each text
    // that does not end ("References do not end, text left partly resolved.", then its key).
    // Once the pass is out of work, the remaining references stay as written.
    void resolve(LocaleResource& resource);
    // Logs that the pass ran out of work, when it did.
    void reportOutOfWork() const;
    // The work of the pass so far, in the units of maxReferenceWork.
    std::uint64_t getWork() const { return work; }

private:
    // What one visit of a text did.
    enum class Visit { unchanged, changed, endless, outOfWork };

    Visit resolveText(LocaleResource& resource, const std::string& key);
    // Adds bytes to the work done; false (and nothing added) when that would pass the bound.
    bool addWork(std::uint64_t bytes);

    Lookup lookup;
    std::uint64_t work = 0;
    bool outOfWork = false;
};

} // namespace util
