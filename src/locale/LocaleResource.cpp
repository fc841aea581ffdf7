// LocaleResource: text storage of one bank in one language, with its pending references.
#include "locale/LocaleResource.h"

#include <cstring>
#include <string>
#include <string_view>

namespace util {

const char* LocaleResource::get(const char* key) const
{
    if (key == nullptr)
        return nullptr;
    const auto found = texts.find(std::string_view(key));
    return found == texts.end() ? nullptr : found->second.c_str();
}

void LocaleResource::set(const char* key, const char* text)
{
    if (key == nullptr || text == nullptr)
        return;
    // One pass over the text (a search from each "$(" to the end would cost the text's length
    // again for every reference).
    const std::string_view view(text);
    std::size_t references = 0;
    for (size_t at = view.find("$("); at != std::string_view::npos; at = view.find("$(", at + 1))
        ++references;
    const auto stored = texts.insert_or_assign(key, std::string(view)).first;
    if (references == 0)
        return;
    // The map's own key: its nodes never move, so the spelling is held once however many
    // references the texts hold.
    const std::string* spelling = &stored->first;
    if (!pendingReferences.empty() && pendingReferences.back().key == spelling)
        pendingReferences.back().visits += references;
    else
        pendingReferences.push_back(PendingReference{spelling, references});
}

std::string& LocaleResource::getTextForChange(const std::string& key)
{
    return texts[key];
}

std::vector<std::string> LocaleResource::getKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    // The map is in byte order already.
    for (const auto& entry : texts)
        keys.push_back(entry.first);
    return keys;
}

std::size_t LocaleResource::getHeldBytes() const
{
    std::size_t bytes = pendingReferences.capacity() * sizeof(PendingReference);
    for (const auto& entry : texts)
        bytes += sizeof(entry) + entry.first.capacity() + entry.second.capacity();
    return bytes;
}

} // namespace util
