// LocaleResource: the texts of one bank loaded in one language, and the keys whose texts hold
// references still to be resolved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace util {

// Keys and texts are byte strings (UTF-8 for texts); keys match exactly, case-sensitively.
// Memory: the keys and texts stored, plus one small entry per run of pending references (a
// key is never copied per reference), so it stays linear in the bytes of the texts.
// Texts are kept in key order (a balanced tree): a store or a lookup compares at most about
// 2 log2(n) keys whatever the keys are. A hash table would let keys made to share one hash
// value (a bank file can hold any keys) turn every store into a walk over all the others.
class LocaleResource {
public:
    // Pending visits of the reference pass: the stored key (its own spelling, which stays in
    // place while the resource exists) and how many visits it asks for (one per "$(" of the
    // texts stored under it, consecutive stores of one key counted together).
    struct PendingReference {
        const std::string* key;
        std::size_t visits;
    };

    // The text of key, or null when key is null or unknown. The pointer stays valid until
    // the same key is stored again or the resource is destroyed.
    // Cost: O(log n) key comparisons.
    const char* get(const char* key) const;
    // Stores text under key, replacing an earlier text. Every "$(" in the text asks for one
    // more visit of the key by the reference pass. A null key or text stores nothing.
    // Cost: linear in the lengths of key and text, and O(log n) key comparisons.
    void set(const char* key, const char* text);

    // The stored text of key for change in place; an unknown key gets an empty text first.
    // Used by the reference pass only.
    std::string& getTextForChange(const std::string& key);
    // The keys whose texts held "$(" when stored, in order of storing, with their visits.
    const std::vector<PendingReference>& getPendingReferences() const { return pendingReferences; }
    void clearPendingReferences() { pendingReferences.clear(); }

    int getTextCount() const { return static_cast<int>(texts.size()); }
    // Every stored key, in byte order (for tools that compare banks).
    std::vector<std::string> getKeys() const;

    // The bytes held for keys, texts and pending references (their capacities), for tests of
    // the memory a bank costs. Linear in the number of texts.
    std::size_t getHeldBytes() const;
    // The key comparisons that stores and lookups have made, for tests of their cost.
    std::uint64_t getKeyComparisons() const { return keyComparisons; }

    LocaleResource() = default;
    // Not copied: the key order counts into its own resource.
    LocaleResource(const LocaleResource&) = delete;
    LocaleResource& operator=(const LocaleResource&) = delete;

private:
    // Byte order of keys (as std::string orders them), counted; transparent, so that a lookup
    // by a C string makes no copy of it.
    struct KeyOrder {
        using is_transparent = void;
        std::uint64_t* comparisons;
        bool operator()(std::string_view a, std::string_view b) const
        {
            ++*comparisons;
            return a < b;
        }
    };

    mutable std::uint64_t keyComparisons = 0;
    std::map<std::string, std::string, KeyOrder> texts{KeyOrder{&keyComparisons}};
    std::vector<PendingReference> pendingReferences;
};

} // namespace util
