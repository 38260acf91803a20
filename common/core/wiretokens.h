#pragma once

// The core's own index of a JSON text; only the wire decoder includes it.
#include "parserlease.h"

#include <cstdint>
#include <cstring>
#include <simdjson.h>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

// A syntax error met while reading: `what` ("The answer", "The table") is not JSON.
[[noreturn]] void ThrowNotJson(const char *what, simdjson::error_code error);

// Where each token of a JSON text starts (a bracket, a comma, a colon, a string, a number, a
// literal), as simdjson's first stage finds them; the text's encoding and the control
// characters in its strings are checked on the way. Readers walk the tokens by number and
// check the grammar of what they read; a big table needs no document built in between.
class WireTokens
{
public:
    explicit WireTokens(const char *what) : m_what(what) {}

    // `length` bytes at `text`, followed by at least simdjson::SIMDJSON_PADDING readable ones.
    // The text must stay until the next Index or the end of this object.
    void Index(const char *text, size_t length);

    size_t Count() const { return m_count; }
    // The token's first character; '\0' past the last token.
    char Kind(size_t i) const { return i < m_count ? m_text[m_index[i]] : '\0'; }
    const char *Start(size_t i) const { return m_text + m_index[i]; }
    // Where token i's text ends: at the next token, blanks left out.
    const char *End(size_t i) const;
    // The token after the value starting at token i. Nested brackets are only counted: what a
    // reader passes over, it does not check.
    size_t Skip(size_t i) const;
    // A string token's text, unescaped; valid until the next call. It is read in place when
    // it ends right before the next token and holds no escape, as a table's texts do; the
    // bytes after it are padding or more text, so reading 16 at a time stays inside.
    std::string_view String(size_t i)
    {
        const char *begin = Start(i);
        const char *next = i + 1 < m_count ? Start(i + 1) : m_text + m_length;
        if (*begin == '"' && next - begin >= 2 && next[-1] == '"' &&
            !HasBackslash(begin + 1, size_t(next - begin - 2)))
            return std::string_view(begin + 1, size_t(next - begin - 2));
        return StringWithEscapes(i);
    }
    bool IsAtom(size_t i, std::string_view atom) const
    {
        return std::string_view(Start(i), size_t(End(i) - Start(i))) == atom;
    }

    [[noreturn]] void Fail(simdjson::error_code error) const { ThrowNotJson(m_what, error); }
    const char *What() const { return m_what; }

private:
    std::string_view StringWithEscapes(size_t i);
    static bool HasBackslash(const char *text, size_t length)
    {
#ifdef __SSE2__
        const __m128i backslash = _mm_set1_epi8('\\');
        size_t at = 0;
        for (; at + 16 <= length; at += 16)
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at)), backslash)))
                return true;
        if (at == length)
            return false;
        const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at)), backslash)));
        return (mask & ((1u << (length - at)) - 1)) != 0;
#else
        return std::memchr(text, '\\', length) != nullptr;
#endif
    }

    const char *m_what;
    ParserLease<simdjson::dom::parser> m_parser; // only its first stage and index are used
    const char *m_text = nullptr;
    size_t m_length = 0;
    const uint32_t *m_index = nullptr;
    size_t m_count = 0;
    std::vector<uint8_t> m_unescaped;
};

} // namespace platform
