// "Did you mean": implements Suggestion.h.
#include "check/Suggestion.h"

#include "mods/ModManager.h"

#include <algorithm>
#include <cctype>

namespace tarnwick::check {

namespace {

// Casting to unsigned char first keeps negative char values, such as bytes of UTF-8 text, out of
// std::tolower, which takes only values representable as unsigned char or EOF.
char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// Edit distance of a and b (insertions, deletions, substitutions and swaps of two neighbouring
// letters, each one edit), letter case ignored, giving up above limit.
std::size_t editDistance(const std::string& a, const std::string& b, std::size_t limit)
{
    // The length difference is a lower bound on the distance, so a gap above limit returns limit +
    // 1 ("too far") without building any row.
    const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (gap > limit)
        return limit + 1;
    // Three rows of the table: beforeLast holds row i - 2 for the swap case, last holds row i - 1,
    // row is being filled; beforeLast is only read once i > 1.
    std::vector<std::size_t> beforeLast(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        last[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = lower(a[i - 1]) == lower(b[j - 1]);
            // Deleting from a, inserting into a, or replacing one letter (free when the letters
            // agree ignoring case).
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
            // Two neighbouring letters swapped cost one edit, so "ab" against "ba" gives 1 rather
            // than the 2 of two replacements.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                row[j] = std::min(row[j], beforeLast[j - 2] + 1);
            best = std::min(best, row[j]);
        }
        // When no cell of this row is within limit, the search gives up and reports limit + 1.
        if (best > limit)
            return limit + 1;
        // Rotating the buffers: last becomes the row just filled, and row reuses the oldest
        // buffer, which the next pass overwrites from row[0] on.
        std::swap(beforeLast, last);
        std::swap(last, row);
    }
    // The distance of the whole strings; for an empty a it is b.size(), already within limit by
    // the gap test.
    return last[b.size()];
}

// The distinct folders of the installed mods that mods/active.txt can name (plain folder
// names), in byte order.
std::vector<std::string> modFolders(const game::ModManager& mods)
{
    std::vector<std::string> folders;
    for (int i = 0; i < mods.getModCount(); ++i) {
        if (game::ModManager::isPlainFolderName(mods.getModFolderName(i)))
            folders.push_back(mods.getModFolderName(i));
    }
    std::sort(folders.begin(), folders.end());
    // std::unique only drops neighbouring repeats, so the sort before it is what makes each folder
    // appear once.
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

} // namespace

std::string nearestName(const std::string& name, const std::vector<std::string>& known)
{
    // The allowed edits grow with the name: 12 letters allow 12 / 5 = 2, while names under 10
    // letters allow 1.
    const std::size_t limit = std::max<std::size_t>(1, name.size() / 5);
    std::string nearest;
    // Starting one above limit means only candidates within limit are ever taken; the strict <
    // keeps the first of equally near ones.
    std::size_t nearestDistance = limit + 1;
    for (const std::string& candidate : known) {
        // A candidate identical to name is never suggested for it.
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

std::string installedModFolder(const std::string& name, const game::ModManager& mods)
{
    // An exact match is accepted among all mods, even those whose folder name is not plain.
    for (int i = 0; i < mods.getModCount(); ++i) {
        if (mods.getModFolderName(i) == name)
            return name;
    }
    for (const std::string& folder : modFolders(mods)) {
        if (equalIgnoringCase(folder, name))
            return folder;
    }
    return std::string();
}

std::string modFolderSuggestion(const std::string& name, const game::ModManager& mods)
{
    const std::vector<std::string> folders = modFolders(mods);
    if (folders.empty())
        return std::string();
    std::string folder;
    std::string why;
    // The loop stops at the first mod whose display name matches.
    for (int i = 0; i < mods.getModCount() && folder.empty(); ++i) {
        if (equalIgnoringCase(mods.getModDisplayName(i), name) &&
            game::ModManager::isPlainFolderName(mods.getModFolderName(i))) {
            folder = mods.getModFolderName(i);
            why = " (\"" + mods.getModDisplayName(i) + "\" is the mod's name, shown in the launcher; its folder is wanted here)";
        }
    }
    const std::size_t slash = name.find_last_of("/\\");
    // For a path such as "mods/Foo", only "Foo" is looked up, first exactly or by case, then by
    // nearness.
    if (folder.empty() && slash != std::string::npos) {
        const std::string last = name.substr(slash + 1);
        folder = installedModFolder(last, mods);
        if (folder.empty())
            folder = nearestName(last, folders);
        why = " (the folder name alone, without a path)";
    }
    // When neither the display name nor the last path part found a folder, the whole name is
    // tried, and the reason is dropped because nearness needs none.
    if (folder.empty()) {
        folder = nearestName(name, folders);
        why.clear();
    }
    std::string text = folder.empty() ? std::string() : "; did you mean \"" + folder + "\"" + why + "?";
    constexpr std::size_t listed = 10;
    text += "; the installed mods' folders: ";
    for (std::size_t i = 0; i < folders.size() && i < listed; ++i)
        text += (i == 0 ? "" : ", ") + folders[i];
    // With 13 folders, ten are listed, followed by " and 3 more".
    if (folders.size() > listed)
        text += " and " + std::to_string(folders.size() - listed) + " more";
    return text;
}

} // namespace tarnwick::check
