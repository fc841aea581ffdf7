// Benchmark of the zip package: indexing, lookups that hit, lookups that miss, and whole-member
// reads on generated archives of 10,000 and 100,000 members, each beside a floor written here.
//
// The floor reads the central directory with one read, parses it directly and puts lower-cased
// names into an open-addressing hash table; it reads a member with two positional reads and
// one raw inflate. Every phase is timed at least five times; the medians are compared.
// Found counts and byte totals are checked, so a fast wrong answer fails the run (exit 1).
// Ratios use the process's processor time (every thread, system calls included; the package
// indexes a large archive on a thread of its own, and the index phase waits for it), which
// other processes on a busy machine disturb far less than elapsed time; elapsed times are
// printed beside them.
// The index phase is reported twice: with fresh memory (each build allocates afresh, so page
// faults on new memory weigh on both sides) and, after every other phase, with memory reused
// (the allocator keeps freed memory, and each build follows the destruction of the previous
// one, so both sides write into warm pages).
//
// Run: cmake --preset release -B build/release && cmake --build build/release --target bench_zip_bench
//      && build/release/bench/bench_zip_bench [--runs N] [--keep DIR]
// --runs sets the runs per phase (at least 5, default 7); --keep writes the archives into DIR
// and leaves them there instead of using a temporary folder.
#include "Median.h"

#include "filesystem/zip/ZipPackage.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <malloc.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

using namespace tarnwick::filesystem;

namespace {

// Fixes every random choice: the member names, the query lists and the member contents all derive
// from this value, so every run builds and queries the same archives and the byte and checksum
// checks can be recomputed.
constexpr std::uint64_t seed = 0x5EED2024;
// Hit and miss queries per archive and per run; each lookup phase times the whole list at once.
constexpr int lookupCount = 100000;
// Members read whole per run; they are drawn with repetition, so one member may be read more than
// once.
constexpr int readCount = 1000;

// ---------------------------------------------------------------------------------------------
// Archive generation

const char* const words[] = {"Alpha",   "bravo",   "CHARLIE", "Delta",   "echo",    "Foxtrot", "golf",    "Hotel",
                             "india",   "Juliet",  "KILO",    "Lima",    "mike",    "November", "oscar",  "Papa",
                             "quebec",  "Romeo",   "SIERRA",  "Tango",   "uniform", "Victor",  "whiskey", "Xray",
                             "yankee",  "Zulu",    "Terrain", "Texture", "model",   "Sound",   "EFFECT",  "script"};
// Thirty-two words; makeName and makeContent index the list with this count, so adding a word
// changes every generated name and content.
constexpr std::size_t wordCount = sizeof words / sizeof words[0];

const char* const tops[] = {"Data", "data", "DATA", "Media", "media"};
const char* const extensions[] = {".txt", ".DDS", ".xml", ".Lua", ".wav", ".bin"};

// Returns the word in upper case, in lower case or unchanged, one case in three each, so names in
// the archive carry mixed letter case.
std::string mixCase(std::string word, std::mt19937_64& random)
{
    switch (random() % 3) {
    case 0:
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        break;
    case 1:
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        break;
    default:
        break;
    }
    return word;
}

// Names three folders deep, about 140 bytes, unique after lower-casing (the number at the end).
std::string makeName(std::size_t number, std::mt19937_64& random)
{
    // Only five tops and 32 words, so many names share long prefixes; that is what makes the near
    // misses in run() costly to reject.
    std::string name = tops[random() % 5];
    name += '/';
    name += mixCase(words[random() % wordCount], random) + "_" + mixCase(words[random() % wordCount], random);
    name += '/';
    // Draws from the first eight words only, so this third folder repeats often across members.
    name += mixCase(words[random() % 8], random) + "Set" + std::to_string(random() % 40);
    name += '/';
    // Words are appended until the name reaches 128 to 141 bytes; the number and extension then
    // add about six to eleven more.
    const std::size_t target = 128 + random() % 14;
    while (name.size() < target)
        name += mixCase(words[random() % wordCount], random) + "_";
    // Words hold neither digits nor underscores, so the text after the last underscore is the
    // member number and extension, and names stay distinct after lower-casing.
    name += std::to_string(number);
    name += extensions[random() % 6];
    return name;
}

// Member contents: text-like, 100 to 4000 bytes, made again from the member number alone.
std::string makeContent(std::size_t number)
{
    // Seeded from the member number alone, so run() can rebuild any member's expected contents
    // without keeping them.
    std::mt19937_64 random(seed ^ (number * 0x9E3779B97F4A7C15ull));
    // Sizes 100 to 4000 bytes inclusive; the loop overshoots by up to one word and a number, and
    // the resize cuts the text back to exactly this size.
    const std::size_t size = 100 + random() % 3901;
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
        text += words[random() % wordCount];
        text += random() % 9 == 0 ? "\n" : " ";
        if (random() % 5 == 0)
            text += std::to_string(random() % 100000);
    }
    text.resize(size);
    return text;
}

// Names in member order; run() picks members by index into names and compares the package's count
// with its size.
struct Archive {
    std::string path;
    std::vector<std::string> names;
    std::vector<std::uint32_t> sizes;
};

// Appends value little-endian in size bytes; for example value 0x0102 with size 4 appends 02 01 00
// 00.
void put(std::string& bytes, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> (8 * i));
}

// A writer without ZIP64 support ends an archive of more than 65,535 members with a 16-bit
// member count of 0xFFFF; this adds the ZIP64 end records that give the true count.
bool addZip64EndRecords(const std::string& path, std::uint64_t count)
{
    // Opened for update so the end record can be overwritten in place and the file extended past
    // it.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr)
        return false;
    unsigned char end[22];
    bool ok = std::fseek(file, -22, SEEK_END) == 0 && std::fread(end, 1, 22, file) == 22;
    // After reading the last 22 bytes the position is the end of the file, so this is the file
    // size.
    const long fileSize = std::ftell(file);
    const std::uint64_t size = ok ? (end[12] | end[13] << 8 | end[14] << 16 | static_cast<std::uint64_t>(end[15]) << 24) : 0;
    const std::uint64_t offset = ok ? (end[16] | end[17] << 8 | end[18] << 16 | static_cast<std::uint64_t>(end[19]) << 24) : 0;
    // Requires that the central directory ends exactly where the 22-byte end record begins and no
    // comment follows; otherwise the file is left unchanged and false returned.
    ok = ok && offset + size + 22 == static_cast<std::uint64_t>(fileSize);
    if (ok) {
        std::string records;
        const std::uint64_t at = offset + size;
        // Writes a 56-byte ZIP64 end record (44 is its length after the signature and length
        // fields), a 20-byte locator pointing back to it at offset at, and a new 22-byte end
        // record with 0xFFFF counts: 98 bytes replacing the old 22.
        for (auto [value, width] : {std::pair<std::uint64_t, int>{0x06064b50, 4}, {44, 8}, {45, 2}, {45, 2}, {0, 4}, {0, 4},
                                    {count, 8}, {count, 8}, {size, 8}, {offset, 8}, {0x07064b50, 4}, {0, 4}, {at, 8}, {1, 4},
                                    {0x06054b50, 4}, {0, 2}, {0, 2}, {0xFFFF, 2}, {0xFFFF, 2}, {size, 4}, {offset, 4}, {0, 2}})
            put(records, value, width);
        // Starts where the old end record began, so the old record is overwritten and the file
        // grows by 76 bytes.
        ok = std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
             std::fwrite(records.data(), 1, records.size(), file) == records.size();
    }
    return std::fclose(file) == 0 && ok;
}

bool writeArchive(const std::string& path, std::size_t members, Archive& archive)
{
    // Seed differs per member count, so the 10,000 and 100,000 member archives get different
    // names.
    std::mt19937_64 random(seed + members);
    archive.path = path;
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    for (std::size_t i = 0; i < members; ++i) {
        archive.names.push_back(makeName(i, random));
        const std::string content = makeContent(i);
        archive.sizes.push_back(static_cast<std::uint32_t>(content.size()));
        if (zipOpenNewFileInZip64(zip, archive.names.back().c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, 6, 0) != ZIP_OK ||
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            zipClose(zip, nullptr);
            return false;
        }
    }
    if (zipClose(zip, nullptr) != ZIP_OK)
        return false;
    // Only the 100,000 member archive passes 65,535 members and gets the ZIP64 end records.
    return members <= 0xFFFF || addZip64EndRecords(path, members);
}

// ---------------------------------------------------------------------------------------------
// The floor: direct central-directory parse into an open-addressing table, raw inflate reads

std::uint32_t le16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | p[1] << 8); }
// Little-endian reads of 16, 32 and 64 bits from unaligned bytes, as the zip format stores its
// fields.
std::uint32_t le32(const unsigned char* p) { return le16(p) | le16(p + 2) << 16; }
std::uint64_t le64(const unsigned char* p) { return le32(p) | static_cast<std::uint64_t>(le32(p + 4)) << 32; }

// Maps each byte to its lower-case form and a backslash to a slash, so Data\Foo and data/foo give
// one key.
struct LowerTable {
    unsigned char map[256];
    LowerTable()
    {
        for (int c = 0; c < 256; ++c)
            map[c] = c == '\\' ? '/' : static_cast<unsigned char>(std::tolower(c));
    }
};
const LowerTable lower;

// Mixes eight bytes at a time, then the zero-padded rest of 0 to 7 bytes; the length is mixed into
// the start so keys differing only in trailing zero bytes still differ.
std::uint32_t floorHash(const char* p, std::size_t n)
{
    std::uint64_t h = 0x243F6A8885A308D3ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0x9FB21C651E98DF25ull;
        h ^= h >> 31;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0x9FB21C651E98DF25ull;
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h ^ h >> 32);
}

// Loops because pread may return fewer bytes than asked; end of file (0) or an error (-1) gives
// false.
bool preadAll(int fd, void* buffer, std::size_t count, std::uint64_t offset)
{
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        const ssize_t got = ::pread(fd, out, count, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        out += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Built from the archive path in one constructor; find() lower-cases a query and probes the table,
// read() inflates a found entry. A constructor that fails early leaves an empty table, so find()
// returns nullptr and size() is 0.
class FloorIndex {
public:
    // keyOffset and keyLength locate the lower-cased name in arena; compressed and localHeader
    // locate the member's data for read().
    struct Entry {
        std::uint32_t keyOffset;
        std::uint32_t keyLength;
        std::uint32_t size;
        std::uint32_t method;
        std::uint64_t compressed;
        std::uint64_t localHeader;
    };

    explicit FloorIndex(const std::string& path)
    {
        fd = ::open(path.c_str(), O_RDONLY);
        struct stat status;
        if (fd < 0 || ::fstat(fd, &status) != 0)
            return;
        const std::uint64_t fileSize = static_cast<std::uint64_t>(status.st_size);
        // The end record is 22 bytes plus a comment of up to 65,535 bytes, and a ZIP64 locator of
        // 20 bytes may precede it: 65,535 + 42 bytes covers both.
        const std::size_t tailLength = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, 0xFFFF + 42));
        std::vector<unsigned char> tail(tailLength);
        if (!preadAll(fd, tail.data(), tailLength, fileSize - tailLength))
            return;
        std::size_t end = tailLength;
        // Scans backwards from the last place a 22-byte record fits, so the last end-record
        // signature in the tail wins.
        for (std::size_t i = tailLength - 22 + 1; i-- > 0;)
            if (le32(&tail[i]) == 0x06054b50) {
                end = i;
                break;
            }
        if (end == tailLength)
            return;
        // Total entry count and directory size from the end record; the directory is taken to end
        // where the end record begins.
        std::uint64_t count = le16(&tail[end + 10]);
        std::uint64_t directorySize = le32(&tail[end + 12]);
        std::uint64_t directoryEnd = fileSize - tailLength + end;
        // A ZIP64 locator sits 20 bytes before the end record; its offset at 8 leads to the
        // 56-byte ZIP64 record, whose 64-bit count and size replace the 16 and 32-bit ones.
        if (end >= 20 && le32(&tail[end - 20]) == 0x07064b50) {
            unsigned char record[56];
            const std::uint64_t at = le64(&tail[end - 20 + 8]);
            if (preadAll(fd, record, sizeof record, at) && le32(record) == 0x06064b50) {
                count = le64(record + 32);
                directorySize = le64(record + 40);
                directoryEnd = at;
            }
        }
        // A directory larger than the bytes before its end cannot fit in the file, so the index
        // stays empty.
        if (directorySize > directoryEnd)
            return;
        std::unique_ptr<unsigned char[]> directory(new unsigned char[directorySize]);
        if (!preadAll(fd, directory.get(), directorySize, directoryEnd - directorySize))
            return;

        entries.reserve(count);
        // Each entry has 46 fixed bytes, so the rest bounds the bytes of names, extras and
        // comments, enough for every lower-cased name.
        const std::size_t fixed = static_cast<std::size_t>(count * 46);
        arena.reserve(directorySize > fixed ? directorySize - fixed : 0);
        // Smallest power of two, at least 16, that is twice the count: 10,000 members give 32,768
        // slots and 100,000 give 262,144, keeping the table at most half full.
        std::size_t slots = 16;
        while (slots < count * 2)
            slots *= 2;
        table.assign(slots, 0);
        hashes.assign(slots, 0);

        const unsigned char* p = directory.get();
        const unsigned char* const stop = p + directorySize;
        // Stops at the first record without the central-directory signature or one running past
        // the directory, so a damaged tail leaves the entries read so far.
        while (stop - p >= 46 && le32(p) == 0x02014b50) {
            const std::uint32_t nameLength = le16(p + 28);
            const std::uint32_t extraLength = le16(p + 30);
            const std::size_t total = 46 + nameLength + extraLength + le16(p + 32);
            if (static_cast<std::size_t>(stop - p) < total)
                break;
            std::uint64_t size = le32(p + 24);
            std::uint64_t compressed = le32(p + 20);
            std::uint64_t local = le32(p + 42);
            // ZIP64 sizes and offsets, in the order the format gives them.
            for (const unsigned char* x = p + 46 + nameLength; x + 4 <= p + 46 + nameLength + extraLength;
                 x += 4 + le16(x + 2)) {
                // Only the ZIP64 extra field (id 1) is read; it holds 64-bit values only for
                // fields set to 0xFFFFFFFF, in the order size, compressed size, offset.
                if (le16(x) != 1)
                    continue;
                const unsigned char* v = x + 4;
                if (size == 0xFFFFFFFF)
                    size = le64(v), v += 8;
                if (compressed == 0xFFFFFFFF)
                    compressed = le64(v), v += 8;
                if (local == 0xFFFFFFFF)
                    local = le64(v);
            }
            // Empty members and members of 2 GiB or more are left out; names longer than 1023
            // bytes are cut, matching the key buffer in find().
            if (size != 0 && size < 0x80000000u)
                insert(reinterpret_cast<const char*>(p + 46), std::min<std::uint32_t>(nameLength, 1023),
                       static_cast<std::uint32_t>(size), le16(p + 10), compressed, local);
            p += total;
        }
        // Negative window bits make inflate expect raw deflate data without a zlib header, as zip
        // members store it.
        inflateInit2(&stream, -MAX_WBITS);
        ready = true;
    }

    // ready is set only when the constructor reached its end, so inflateEnd runs only on an
    // initialized stream; the file is closed even after an early return.
    ~FloorIndex()
    {
        if (ready)
            inflateEnd(&stream);
        if (fd >= 0)
            ::close(fd);
    }

    // Names over 1023 bytes cannot be in the table, as insert() cuts stored names at that length.
    const Entry* find(const std::string& name) const
    {
        if (name.size() > 1023 || table.empty())
            return nullptr;
        char key[1024];
        for (std::size_t i = 0; i < name.size(); ++i)
            key[i] = static_cast<char>(lower.map[static_cast<unsigned char>(name[i])]);
        const std::uint32_t found = probe(key, name.size(), floorHash(key, name.size()));
        return found != 0 ? &entries[found - 1] : nullptr;
    }

    // The whole member into out (exactly its size); false when it cannot be inflated.
    bool read(const Entry& entry, std::vector<unsigned char>& out)
    {
        // The local header's name and extra lengths can differ from the central directory's, so
        // the data offset comes from this 30-byte header.
        unsigned char header[30];
        if (!preadAll(fd, header, sizeof header, entry.localHeader) || le32(header) != 0x04034b50)
            return false;
        // The buffer is a member and keeps its capacity across reads, so repeated reads allocate
        // only when a member is larger.
        compressed.resize(entry.compressed);
        if (!preadAll(fd, compressed.data(), compressed.size(), entry.localHeader + 30 + le16(header + 26) + le16(header + 28)))
            return false;
        out.resize(entry.size);
        // Method 0 is stored: a plain copy, true only when the stored bytes are exactly the member
        // size.
        if (entry.method == 0) {
            std::memcpy(out.data(), compressed.data(), std::min<std::size_t>(out.size(), compressed.size()));
            return compressed.size() == out.size();
        }
        // Reuses the stream made in the constructor; one Z_FINISH call must end the stream and
        // fill out exactly.
        inflateReset(&stream);
        stream.next_in = compressed.data();
        stream.avail_in = static_cast<uInt>(compressed.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        return inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0;
    }

    std::size_t size() const { return entries.size(); }

private:
    // Linear probing from hash & mask until an empty slot (0); the stored hash is compared first
    // so most mismatches skip the length and byte comparison.
    std::uint32_t probe(const char* key, std::size_t length, std::uint32_t hash) const
    {
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = hash & mask; table[i] != 0; i = (i + 1) & mask) {
            const Entry& e = entries[table[i] - 1];
            if (hashes[i] == hash && e.keyLength == length && std::memcmp(arena.data() + e.keyOffset, key, length) == 0)
                return table[i];
        }
        return 0;
    }

    // Lower-cases the name into the arena first, so the key is hashed and compared in the same
    // form find() uses.
    void insert(const char* name, std::uint32_t length, std::uint32_t size, std::uint32_t method,
                std::uint64_t packed, std::uint64_t local)
    {
        const std::size_t offset = arena.size();
        arena.resize(offset + length);
        char* key = &arena[offset];
        for (std::uint32_t i = 0; i < length; ++i)
            key[i] = static_cast<char>(lower.map[static_cast<unsigned char>(name[i])]);
        const std::uint32_t hash = floorHash(key, length);
        const Entry entry{static_cast<std::uint32_t>(offset), length, size, method, packed, local};
        const std::size_t mask = table.size() - 1;
        std::size_t i = hash & mask;
        for (; table[i] != 0; i = (i + 1) & mask) {
            Entry& e = entries[table[i] - 1];
            if (hashes[i] == hash && e.keyLength == length && std::memcmp(arena.data() + e.keyOffset, key, length) == 0) {
                // A name equal after lower-casing replaces the earlier entry's data, keeps its key
                // and drops the new key bytes, so the later member wins and size() counts distinct
                // names.
                const std::uint32_t keep = e.keyOffset;
                e = entry;
                e.keyOffset = keep;
                arena.resize(offset);
                return;
            }
        }
        entries.push_back(entry);
        // Slots hold entry index plus one, so zero can mark an empty slot.
        table[i] = static_cast<std::uint32_t>(entries.size());
        hashes[i] = hash;
    }

    int fd = -1;
    std::string arena;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> table;
    std::vector<std::uint32_t> hashes;
    std::vector<unsigned char> compressed;
    z_stream stream{};
    bool ready = false;
};

// ---------------------------------------------------------------------------------------------
// Timing

struct Sample {
    double wall; // milliseconds of elapsed time
    double cpu;  // milliseconds of the process's processor time, system calls included
};

double processCpuMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Processor time covers every thread of the process, so the package's indexing thread counts even
// when work only waits for it.
Sample measure(const std::function<void()>& work)
{
    const double cpuStart = processCpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {wall, processCpuMilliseconds() - cpuStart};
}

struct Times {
    std::vector<double> wall, cpu;
    void push_back(const Sample& sample)
    {
        wall.push_back(sample.wall);
        cpu.push_back(sample.cpu);
    }
};

// ratio() above 1 means the package used more processor time than the floor; for example medians
// of 6 ms and 2 ms give 3.0.
struct Phase {
    Times package;
    Times floor;
    double ratio() const { return median(package.cpu) / median(floor.cpu); }
    double wallRatio() const { return median(package.wall) / median(floor.wall); }
};

// Counted by check() across both archives and the warm phase; main() exits with 1 when any check
// failed.
int failures = 0;

void check(bool ok, const std::string& what)
{
    if (!ok) {
        std::printf("CHECK FAILED: %s\n", what.c_str());
        ++failures;
    }
}

// Adler-32 of the member from the initial value 1; run() sums these into 64 bits, so the total
// also depends on how many times a member is read.
std::uint32_t checksum(const unsigned char* data, std::size_t size)
{
    return static_cast<std::uint32_t>(adler32(1, data, static_cast<uInt>(size)));
}

struct Result {
    std::size_t members = 0;
    Phase index, hit, miss, read;
    double bytesPerMember = 0;
    double heapBytesPerMember = 0;
};

Result run(const Archive& archive, int runs)
{
    Result result;
    result.members = archive.names.size();
    std::mt19937_64 random(seed * 3 + archive.names.size());

    // Queries: existing names in other letter case and with backslashes; near misses that share
    // long prefixes with real names.
    std::unordered_set<std::string> keys;
    // Lower-cased set of every real name, used to reject a near miss that happens to equal a real
    // name.
    for (const std::string& name : archive.names) {
        std::string key = name;
        for (char& c : key)
            c = static_cast<char>(lower.map[static_cast<unsigned char>(c)]);
        keys.insert(key);
    }
    std::vector<std::string> hits, misses;
    hits.reserve(lookupCount);
    misses.reserve(lookupCount);
    // Each hit is a real name with half of its slashes turned to backslashes and a third of its
    // letters case-flipped, so both indexes must fold case and slashes to find it.
    for (int i = 0; i < lookupCount; ++i) {
        std::string name = archive.names[random() % archive.names.size()];
        for (char& c : name) {
            if (c == '/' && random() % 2 == 0)
                c = '\\';
            else if (std::isalpha(static_cast<unsigned char>(c)) && random() % 3 == 0)
                c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
        }
        hits.push_back(name);
    }
    // Loops until lookupCount misses are kept, since rejected candidates add nothing.
    while (misses.size() < static_cast<std::size_t>(lookupCount)) {
        std::string name = archive.names[random() % archive.names.size()];
        switch (random() % 4) {
        case 0:
            name.back() = 'q';
            break;
        case 1:
            name += 'x';
            break;
        case 2:
            name.pop_back();
            break;
        default:
            // Puts '#' in one of the last 20 characters, keeping the long shared prefix that makes
            // a miss costly.
            name[name.size() - 1 - random() % 20] = '#';
            break;
        }
        std::string key = name;
        for (char& c : key)
            c = static_cast<char>(lower.map[static_cast<unsigned char>(c)]);
        if (keys.count(key) == 0)
            misses.push_back(name);
    }
    // Expected byte count and checksum sum of the picked members, rebuilt from makeContent, so
    // either side returning wrong bytes fails a check.
    std::vector<std::size_t> picks(readCount);
    std::uint64_t expectedBytes = 0;
    std::uint64_t expectedSum = 0;
    for (std::size_t& pick : picks) {
        pick = random() % archive.names.size();
        const std::string content = makeContent(pick);
        expectedBytes += content.size();
        expectedSum += checksum(reinterpret_cast<const unsigned char*>(content.data()), content.size());
    }

    // package and floor live inside the loop, so each run builds both afresh and destroys them at
    // the end of the iteration.
    for (int r = 0; r < runs; ++r) {
        // Index.
        std::unique_ptr<ZipPackage> package;
        std::unique_ptr<FloorIndex> floor;
        result.index.package.push_back(measure([&] {
            package = std::make_unique<ZipPackage>(archive.path);
            package->getIndex(); // waits until the index is complete
        }));
        // The floor builds in its constructor with no second thread, so nothing is left to wait
        // for.
        result.index.floor.push_back(measure([&] { floor = std::make_unique<FloorIndex>(archive.path); }));
        check(package->getIndex().size() == archive.names.size(), "package indexes every member");
        check(floor->size() == archive.names.size(), "floor indexes every member");

        // Hits.
        std::size_t found = 0;
        result.hit.package.push_back(measure([&] {
            for (const std::string& name : hits)
                found += package->getFile(name).isEof() ? 0 : 1;
        }));
        check(found == hits.size(), "package finds every hit");
        found = 0;
        result.hit.floor.push_back(measure([&] {
            for (const std::string& name : hits)
                found += floor->find(name) != nullptr ? 1 : 0;
        }));
        check(found == hits.size(), "floor finds every hit");

        // Misses.
        found = 0;
        result.miss.package.push_back(measure([&] {
            for (const std::string& name : misses)
                found += package->getFile(name).isEof() ? 0 : 1;
        }));
        // found is still zero here when the package found no miss, so the floor check counts only
        // its own finds.
        check(found == 0, "package finds no miss");
        result.miss.floor.push_back(measure([&] {
            for (const std::string& name : misses)
                found += floor->find(name) != nullptr ? 1 : 0;
        }));
        check(found == 0, "floor finds no miss");

        // Whole-member reads.
        std::uint64_t bytes = 0, sum = 0;
        std::vector<unsigned char> buffer;
        result.read.package.push_back(measure([&] {
            for (std::size_t pick : picks) {
                InputStream stream = package->getFile(archive.names[pick]);
                const int size = stream.getSize();
                buffer.resize(static_cast<std::size_t>(size));
                stream.read(buffer.data(), size);
                bytes += static_cast<std::uint64_t>(size);
                sum += checksum(buffer.data(), buffer.size());
            }
        }));
        check(bytes == expectedBytes && sum == expectedSum, "package reads the right bytes");
        bytes = sum = 0;
        // A member the floor cannot find or inflate is skipped, which leaves bytes short and fails
        // the check below.
        result.read.floor.push_back(measure([&] {
            for (std::size_t pick : picks) {
                const FloorIndex::Entry* entry = floor->find(archive.names[pick]);
                if (entry == nullptr || !floor->read(*entry, buffer))
                    continue;
                bytes += buffer.size();
                sum += checksum(buffer.data(), buffer.size());
            }
        }));
        check(bytes == expectedBytes && sum == expectedSum, "floor reads the right bytes");
    }

    // Memory: the index's own accounting, and the resident memory a package adds once built
    // (its large buffers are mapped directly, in huge pages where the system has them, so the
    // heap's own figures would miss them).
    const auto heapInUse = [] {
        // The second field of statm is resident pages; a read that fails gives 0, and the figure
        // is pages times the page size.
        long pages = 0, resident = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(statm);
        }
        return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
    };
    // Built after the timed runs, whose packages are already destroyed, so the difference is one
    // package's resident memory.
    const double before = heapInUse();
    auto package = std::make_unique<ZipPackage>(archive.path);
    package->getIndex();
    const double after = heapInUse();
    const ZipIndex& index = package->getIndex();
    const double names = static_cast<double>(index.keyBytes());
    result.bytesPerMember = (static_cast<double>(index.memoryBytes()) - names) / static_cast<double>(index.size());
    // Resident growth minus the name bytes per member; for example 12,000,000 bytes of growth with
    // 5,000,000 of names over 100,000 members gives 70.
    result.heapBytesPerMember = (after - before - names) / static_cast<double>(index.size());
    return result;
}

void printPhase(const char* name, const Phase& phase, double goal)
{
    const double ratio = phase.ratio();
    std::printf("  %-6s package %8.2f ms  floor %8.2f ms  ratio %5.2fx  (elapsed: %8.2f / %8.2f ms = %5.2fx)  "
                "goal <= %.1fx  %s\n",
                name, median(phase.package.cpu), median(phase.floor.cpu), ratio, median(phase.package.wall),
                median(phase.floor.wall), phase.wallRatio(), goal, ratio <= goal ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    std::string keep;
    // Options come in pairs; a last option without a value is ignored and unknown options are
    // skipped.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(5, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = argv[i + 1];
    }
    namespace fs = std::filesystem;
    // The process id keeps concurrent runs apart in the temporary folder; --keep uses the given
    // folder instead.
    const fs::path folder = keep.empty() ? fs::temp_directory_path() / ("zip_bench_" + std::to_string(::getpid())) : fs::path(keep);
    fs::create_directories(folder);

    std::printf("zip_bench: seed %#llx, %d runs per phase (medians), %d hits, %d misses, %d reads\n",
                static_cast<unsigned long long>(seed), runs, lookupCount, lookupCount, readCount);
    std::vector<Result> results;
    std::vector<std::pair<std::size_t, std::string>> written;
    for (std::size_t members : {std::size_t{10000}, std::size_t{100000}}) {
        Archive archive;
        const std::string path = (folder / ("bench_" + std::to_string(members) + ".vdz")).string();
        const auto start = std::chrono::steady_clock::now();
        if (!writeArchive(path, members, archive)) {
            std::printf("could not write %s\n", path.c_str());
            return 1;
        }
        std::size_t nameBytes = 0;
        for (const std::string& name : archive.names)
            nameBytes += name.size();
        std::printf("\n%zu members, names %.1f bytes on average, archive %.1f MB (written in %.1f s)\n", members,
                    static_cast<double>(nameBytes) / static_cast<double>(members),
                    static_cast<double>(fs::file_size(path)) / 1e6,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        results.push_back(run(archive, runs));
        const Result& r = results.back();
        printPhase("index", r.index, 4.0);
        printPhase("hit", r.hit, 1.5);
        printPhase("miss", r.miss, 2.0);
        printPhase("read", r.read, 1.5);
        std::printf("  index memory beyond names: %.1f bytes per member (index accounting), %.1f (memory the package "
                    "adds, resident)   goal <= 80  %s\n",
                    r.bytesPerMember, r.heapBytesPerMember, r.bytesPerMember <= 80 && r.heapBytesPerMember <= 80 ? "met" : "MISSED");
        written.emplace_back(members, path);
    }
    // Ten times the members; a value up to 13 allows indexing to grow somewhat faster than
    // linearly.
    const double scaling = median(results[1].index.package.cpu) / median(results[0].index.package.cpu);
    std::printf("\nindex(100k) / index(10k) = %.2f   goal <= 13  %s\n", scaling, scaling <= 13 ? "met" : "MISSED");

    // Memory reused: freed blocks stay with the allocator (no trimming, no separate mappings
    // for large blocks), so a build after a destruction writes into pages already touched.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // Blocks under 32 MB come from the heap rather than their own mappings, and freed memory is
    // kept unless over 1 GiB is free at the heap's top, so the next build reuses it.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::printf("\nindex with memory reused (both sides warm):\n");
    for (const auto& [members, path] : written) {
        Phase warm;
        // Built once before the loop so the first timed build already follows a destruction.
        std::unique_ptr<ZipPackage> package = std::make_unique<ZipPackage>(path);
        std::unique_ptr<FloorIndex> floor = std::make_unique<FloorIndex>(path);
        for (int r = 0; r < runs; ++r) {
            package.reset();
            warm.package.push_back(measure([&] {
                package = std::make_unique<ZipPackage>(path);
                package->getIndex();
            }));
            // Destroyed right before its build, as the package is above, so the new index lands in
            // the memory just freed.
            floor.reset();
            warm.floor.push_back(measure([&] { floor = std::make_unique<FloorIndex>(path); }));
            check(package->getIndex().size() == members && floor->size() == members, "warm index holds every member");
        }
        // The fresh ratio for the same archive, from the first pass, printed beside the warm one.
        const double fresh = members == results[0].members ? results[0].index.ratio() : results[1].index.ratio();
        std::printf("  %6zu members: ", members);
        printPhase("index", warm, 2.0);
        std::printf("                  (fresh memory, as above: ratio %.2fx)\n", fresh);
        // A kept folder is left with its archives; otherwise each archive and then the folder are
        // removed.
        if (keep.empty())
            fs::remove(path);
    }
    if (keep.empty())
        fs::remove_all(folder);
    std::printf("checks: %s\n", failures == 0 ? "all passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
