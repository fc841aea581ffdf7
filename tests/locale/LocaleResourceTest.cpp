// The text store of one bank against keys chosen to collide in the standard library's string
// hash: stores and lookups stay within a logarithmic number of key comparisons each.
#include "locale/LocaleResource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The 64-bit string hash of the GNU C++ library (a multiply-and-shift hash over 8-byte words
// with a fixed seed). Each step can be undone, so for a key of a known length the last 8 bytes
// can be chosen to give any hash value: a file of such keys is easy to make.
constexpr std::uint64_t hashMultiplier = 0xc6a4a7935bd1e995ull;
constexpr std::uint64_t hashSeed = 0xc70f6907ull;

std::uint64_t shiftMix(std::uint64_t v)
{
    return v ^ (v >> 47); // its own inverse: 2 * 47 > 64
}

// The inverse of an odd number modulo 2^64 (Newton's iteration, each step doubles the bits).
std::uint64_t inverseOf(std::uint64_t odd)
{
    std::uint64_t x = odd;
    for (int i = 0; i < 6; ++i)
        x *= 2 - odd * x;
    return x;
}

std::uint64_t littleEndianWord(const char* bytes)
{
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | static_cast<unsigned char>(bytes[i]);
    return word;
}

// A key of prefix (a multiple of 8 bytes) and 8 more bytes whose hash is target; empty when
// those bytes would hold a NUL.
std::string keyWithHash(const std::string& prefix, std::uint64_t target)
{
    const std::uint64_t inverse = inverseOf(hashMultiplier);
    const std::size_t length = prefix.size() + 8;
    std::uint64_t state = hashSeed ^ (length * hashMultiplier);
    for (std::size_t at = 0; at < prefix.size(); at += 8) {
        state ^= shiftMix(littleEndianWord(prefix.data() + at) * hashMultiplier) * hashMultiplier;
        state *= hashMultiplier;
    }
    // Undo the finish, then the last word's step, to find the word that gives target.
    const std::uint64_t beforeFinish = shiftMix(shiftMix(target) * inverse);
    const std::uint64_t mixedWord = (beforeFinish * inverse) ^ state;
    const std::uint64_t word = shiftMix(mixedWord * inverse) * inverse;
    std::string key = prefix;
    for (int i = 0; i < 8; ++i) {
        const char byte = static_cast<char>((word >> (8 * i)) & 0xFF);
        if (byte == '\0')
            return std::string();
        key += byte;
    }
    return key;
}

// count distinct keys of 24 bytes that all share one hash value.
std::vector<std::string> collidingKeys(std::size_t count)
{
    std::vector<std::string> keys;
    for (std::uint64_t n = 0; keys.size() < count; ++n) {
        std::string prefix = "text_" + std::to_string(1000000000 + n);
        prefix.resize(16, '_');
        std::string key = keyWithHash(prefix, 0x5eed5eed5eed5eedull);
        if (!key.empty())
            keys.push_back(std::move(key));
    }
    return keys;
}

} // namespace

TEST(LocaleResourceTest, KeysWithOneHashValueCostLogarithmicComparisonsEach)
{
    const std::vector<std::string> keys = collidingKeys(4000);
#if defined(__GLIBCXX__)
    if (sizeof(std::size_t) == 8) {
        // The keys are what they are meant to be against this library's hash table.
        const std::hash<std::string> hash;
        for (const std::string& key : {keys.front(), keys[1], keys.back()})
            ASSERT_EQ(hash(key), hash(keys.front()));
    }
#endif

    util::LocaleResource resource;
    for (const std::string& key : keys)
        resource.set(key.c_str(), "text");
    for (const std::string& key : keys)
        resource.set(key.c_str(), "$(again)"); // replacing finds the stored key
    for (const std::string& key : keys)
        ASSERT_STREQ(resource.get(key.c_str()), "$(again)");
    EXPECT_EQ(resource.getTextCount(), static_cast<int>(keys.size()));

    // A balanced tree of n keys is at most 2 log2(n + 1) deep; one more comparison per level
    // and a final one cover any search. A table that holds the keys in one chain compares
    // about n / 2 keys per operation (some 2,000 here).
    const std::size_t operations = 3 * keys.size();
    const double depth = 2 * std::log2(static_cast<double>(keys.size()) + 1);
    EXPECT_LE(static_cast<double>(resource.getKeyComparisons()), operations * (depth + 2))
        << resource.getKeyComparisons() << " comparisons for " << operations << " stores and lookups";
}
