// LocaleResource: text storage of one bank in one language.
#include "locale/LocaleResource.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace util {

const char* LocaleResource::get(const char* key) const
{
    if (key == nullptr)
        return nullptr;
    const auto found = texts.find(key);
    return found == texts.end() ? nullptr : found->second.c_str();
}

void LocaleResource::set(const char* key, const char* text)
{
    if (key == nullptr || text == nullptr)
        return;
    // One pass over the text (a search from each "$(" to the end would cost the text's length
    // again for every reference).
    const std::string_view view(text);
    for (size_t at = view.find("$("); at != std::string_view::npos; at = view.find("$(", at + 1))
        pendingReferences.emplace_back(key);
    texts[key] = std::string(view);
}

std::string& LocaleResource::getTextForChange(const std::string& key)
{
    return texts[key];
}

std::vector<std::string> LocaleResource::getKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const auto& entry : texts)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace util
