// "Did you mean": implements Suggestion.h.
#include "check/Suggestion.h"

#include <algorithm>
#include <cctype>

namespace tarnwick::check {

namespace {

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Levenshtein distance of a and b, letter case ignored, giving up above limit.
std::size_t editDistance(const std::string& a, const std::string& b, std::size_t limit)
{
    const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (gap > limit)
        return limit + 1;
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
            best = std::min(best, row[j]);
        }
        if (best > limit)
            return limit + 1;
    }
    return row[b.size()];
}

} // namespace

std::string nearestName(const std::string& name, const std::vector<std::string>& known)
{
    const std::size_t limit = std::max<std::size_t>(1, name.size() / 5);
    std::string nearest;
    std::size_t nearestDistance = limit + 1;
    for (const std::string& candidate : known) {
        if (candidate == name)
            continue;
        const std::size_t distance = editDistance(name, candidate, limit);
        if (distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace tarnwick::check
