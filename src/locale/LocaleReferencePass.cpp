// LocaleReferencePass: the references of bank texts replaced, bounded in work and length.
#include "locale/LocaleReferencePass.h"

#include "support/Logger.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace util {

namespace {

// Appends piece count times by doubling what is already appended. out must have room for
// all of it, so that copying from its own bytes never moves them.
void appendRepeated(std::string& out, std::string_view piece, size_t count)
{
    if (count == 0 || piece.empty())
        return;
    const size_t begin = out.size();
    out.append(piece);
    for (size_t done = 1; done < count;) {
        const size_t more = std::min(done, count - done);
        out.append(out.data() + begin, more * piece.size());
        done += more;
    }
}

} // namespace

void LocaleReferencePass::begin()
{
    work = 0;
    outOfWork = false;
}

// Visits every pending key of the resource in order. A visit that changes nothing settles its
// key: the names it looked up stay found or missing for the whole pass, so a later visit of
// the same text would change nothing either. A text that does not end is settled as it is and
// logged once when its resource is done.
void LocaleReferencePass::resolve(LocaleResource& resource)
{
    // A copy: the list must not change while it is walked. Its entries are runs of visits
    // of one key, and keys are the resource's own, compared by address.
    const std::vector<LocaleResource::PendingReference> pending = resource.getPendingReferences();
    std::set<const std::string*> settled;
    std::vector<const std::string*> endless;
    for (const LocaleResource::PendingReference& reference : pending) {
        const std::string& key = *reference.key;
        for (size_t visit = 0; visit < reference.visits && !outOfWork && settled.count(&key) == 0; ++visit) {
            switch (resolveText(resource, key)) {
            case Visit::unchanged:
                settled.insert(&key);
                break;
            case Visit::endless:
                settled.insert(&key);
                endless.push_back(&key);
                break;
            case Visit::outOfWork:
                outOfWork = true;
                break;
            case Visit::changed:
                break;
            }
        }
    }
    resource.clearPendingReferences();
    Logger& log = Logger::getInstance();
    for (const std::string* key : endless) {
        log.error("LocaleManager::loadResources - References do not end, text left partly resolved.");
        log.debug(*key);
    }
}

void LocaleReferencePass::reportOutOfWork() const
{
    if (outOfWork) {
        Logger::getInstance().error(
            "LocaleManager::loadResources - References give too much text, the remaining ones are left unresolved.");
    }
}

bool LocaleReferencePass::addWork(std::uint64_t bytes)
{
    if (bytes > maxReferenceWork - work)
        return false;
    work += bytes;
    return true;
}

// Replaces each "$(" name ")" of the key's text by the text of name from the first bank that
// has it. The search for the next reference resumes at the index where the ")" stood before
// the replacement, so a replacement shorter than its reference can skip the next reference
// and a longer one can be searched again.
//
// Texts that do not end are found without growing them step by step. A chain is a run of
// replacements each made for a reference that lay wholly inside the text inserted by the one
// before; what such a step does depends only on that inserted text, so a name that comes back
// in its chain repeats the chain for ever. When it comes back at once (the inserted text's
// next reference is its own), each repetition adds the same bytes: they are added in one go
// up to the length limit, as the steps would have done. A longer cycle, and a text that
// inserts itself where the search meets its own reference again, stop where they are.
LocaleReferencePass::Visit LocaleReferencePass::resolveText(LocaleResource& resource, const std::string& key)
{
    std::string& text = resource.getTextForChange(key);
    bool changed = false;
    std::vector<std::string> chain;
    size_t copyStart = 0; // where the chain's last inserted text lies in text
    size_t copyEnd = 0;
    std::string name;
    for (size_t from = 0;;) {
        // The resumed search may begin beyond the end of a text that a replacement shortened.
        const size_t start = text.find("$(", from);
        const size_t searched = start == std::string::npos ? text.size() : start + 2;
        if (!addWork(searched > from ? searched - from : 0))
            return Visit::outOfWork;
        if (start == std::string::npos)
            break;
        const size_t close = text.find(')', start + 2);
        if (!addWork((close == std::string::npos ? text.size() : close + 1) - (start + 2)))
            return Visit::outOfWork;
        if (close == std::string::npos)
            break;
        if (!addWork(referenceLookupWork))
            return Visit::outOfWork;
        if (chain.empty() || start < copyStart || close >= copyEnd)
            chain.clear();
        name.assign(text, start + 2, close - (start + 2));
        const char* found = lookup(name);
        from = close;
        if (found == nullptr)
            continue;
        const bool itself = found == text.c_str();
        if (itself && start + start >= close)
            return Visit::endless;
        const size_t length = std::char_traits<char>::length(found);
        const size_t referenceLength = close + 1 - start;
        if (!itself && !chain.empty() && std::find(chain.begin(), chain.end(), name) != chain.end()) {
            if (chain.back() != name)
                return Visit::endless;
            // The inserted text holds its own reference at offset at: every repetition puts
            // found[0, at) before the reference and found[at + referenceLength, end) after it.
            const size_t at = start - copyStart;
            const size_t growth = length - referenceLength;
            const size_t repeats = (maxResolvedLength - text.size()) / growth;
            if (repeats > 0) {
                const std::string_view inserted(found, length);
                std::string resolved;
                const size_t resolvedLength = text.size() + repeats * growth;
                if (!addWork(resolvedLength - start))
                    return Visit::outOfWork;
                resolved.reserve(resolvedLength);
                resolved.append(text, 0, start);
                appendRepeated(resolved, inserted.substr(0, at), repeats - 1);
                resolved.append(inserted);
                appendRepeated(resolved, inserted.substr(at + referenceLength), repeats - 1);
                resolved.append(text, close + 1, std::string::npos);
                text.swap(resolved);
            }
            return Visit::endless;
        }
        const size_t resolvedLength = text.size() - referenceLength + length;
        if (resolvedLength > maxResolvedLength)
            return Visit::endless;
        if (!addWork(resolvedLength - start))
            return Visit::outOfWork;
        // A copy: the found text may be this very text.
        const std::string replacement(found, length);
        text.replace(start, referenceLength, replacement);
        changed = true;
        if (itself) {
            chain.clear();
        } else {
            chain.push_back(name);
            copyStart = start;
            copyEnd = start + length;
        }
    }
    return changed ? Visit::changed : Visit::unchanged;
}

} // namespace util
