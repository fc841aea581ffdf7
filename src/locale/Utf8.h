// Utf8: the decoder of one UTF-8 sequence that every reader of UTF-8 text in the launcher and
// its checker uses (the conversion to UTF-16, the list search, the checker's encoding check).
#pragma once

#include <cstddef>
#include <string_view>

namespace util {

// One decoded sequence.
struct Utf8Sequence {
    // The code point; U+FFFD when the sequence is ill-formed.
    char32_t value;
    // The bytes taken: the whole sequence when it is well-formed, else the longest prefix of a
    // well-formed sequence that starts there, at least one byte (the part that Unicode
    // recommends replacing by one U+FFFD).
    std::size_t length;
    bool valid;
};

// Decodes the sequence at bytes[at] (at < bytes.size(); the sequence ends at bytes.size() at
// the latest). Well-formed is what Unicode defines: no overlong forms, no surrogates, nothing
// above U+10FFFF. Thus a truncated sequence takes all of its bytes, and a byte that can start
// nothing, or a lead byte whose second byte is out of range, takes one byte.
Utf8Sequence decodeUtf8(std::string_view bytes, std::size_t at);

} // namespace util
