// LocaleResource: the texts of one bank loaded in one language, and the keys whose texts hold
// references still to be resolved.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace util {

// Keys and texts are byte strings (UTF-8 for texts); keys match exactly, case-sensitively.
class LocaleResource {
public:
    // The text of key, or null when key is null or unknown. The pointer stays valid until
    // the same key is stored again or the resource is destroyed.
    const char* get(const char* key) const;
    // Stores text under key, replacing an earlier text. For every "$(" in the text the key is
    // appended to the pending references once more. A null key or text stores nothing.
    void set(const char* key, const char* text);

    // The stored text of key for change in place; an unknown key gets an empty text first.
    // Used by the reference pass only.
    std::string& getTextForChange(const std::string& key);
    // Keys whose texts held "$(" when stored, in order of storing, repetitions kept.
    const std::vector<std::string>& getPendingReferences() const { return pendingReferences; }
    void clearPendingReferences() { pendingReferences.clear(); }

    int getTextCount() const { return static_cast<int>(texts.size()); }
    // Every stored key, in byte order (for tools that compare banks).
    std::vector<std::string> getKeys() const;

private:
    std::unordered_map<std::string, std::string> texts;
    std::vector<std::string> pendingReferences;
};

} // namespace util
