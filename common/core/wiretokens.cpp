/*
 * Builds an index of where each token of a JSON text starts, then answers questions about single
 * tokens by number. Index runs simdjson's first stage over the text with a leased parser and
 * stores the text, its length and the parser's offset array. End, Skip and StringWithEscapes read
 * only that stored state, so Index must run first and the text must outlive every read. Each
 * syntax error goes through Fail to ThrowNotJson, which raises ProtocolError carrying the caller's
 * label.
 */
#include "wiretokens.h"

#include "bulkmemory.h"
#include "error.h"

#include <cstring>
#include <new>

namespace platform {
namespace {

// The four blanks JSON allows between tokens; End trims them from the gap before the next token.
bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

} // namespace

void ThrowNotJson(const char *what, simdjson::error_code error)
{
    // The message joins the caller's label with simdjson's own text for the error, so the reader
    // learns which text failed and why.
    throw ProtocolError(
        QStringLiteral("%1 is not JSON: %2")
            .arg(QLatin1String(what), QLatin1String(simdjson::error_message(error))));
}

void WireTokens::Index(const char *text, size_t length)
{
    simdjson::dom::parser &parser = *m_parser;
    // Buffers are allocated only when the text is longer than the parser's capacity or the parser
    // has no implementation yet; a lease that already indexed a longer text reuses its buffers.
    if (parser.capacity() < length || !parser.implementation) {
        if (const auto error = parser.allocate(length))
            Fail(error);
        // A fresh index for a big answer: let the kernel back it with huge pages, which saves
        // most of a first big answer's time in page faults. Advice only.
        AdviseHugePages(parser.implementation->structural_indexes.get(), length * sizeof(uint32_t));
    }
    // Regular mode indexes the whole text at once; encoding and string control-character errors
    // surface here, before any token is read.
    if (const auto error = parser.implementation->stage1(reinterpret_cast<const uint8_t *>(text),
                                                         length, simdjson::stage1_mode::regular))
        Fail(error);
    // The state is set only after stage1 succeeds. m_index points into the parser's own buffer, so
    // it holds only until that parser's next allocate or stage1.
    m_text = text;
    m_length = length;
    m_index = parser.implementation->structural_indexes.get();
    m_count = parser.implementation->n_structural_indexes;
}

const char *WireTokens::End(size_t i) const
{
    const char *begin = Start(i);
    // The last token runs to the text's end. For "[1 ,2]" the tokens start at 0, 1, 3, 4 and 5, so
    // End(1) begins at offset 3 and is trimmed back past the blank to 2, giving "1".
    const char *end = i + 1 < m_count ? Start(i + 1) : m_text + m_length;
    while (end > begin && IsJsonSpace(end[-1]))
        --end;
    return end;
}

size_t WireTokens::Skip(size_t i) const
{
    const char first = Kind(i);
    // A scalar is one token. A token that can only follow a value means the reader is at a
    // malformed spot.
    if (first != '[' && first != '{') {
        if (first == ']' || first == '}' || first == ',' || first == ':' || first == '\0')
            Fail(simdjson::TAPE_ERROR);
        return i + 1;
    }
    // Opening and closing brackets are only counted, not paired by kind. For "[[1],2]" the tokens
    // are 0 to 6; depth goes 1, 2, 1 and then 0 at token 6, and the call returns 7.
    size_t depth = 0;
    for (; i < m_count; ++i) {
        switch (m_text[m_index[i]]) {
        case '[':
        case '{':
            ++depth;
            break;
        case ']':
        case '}':
            if (--depth == 0)
                return i + 1;
            break;
        default:
            break;
        }
    }
    // Running out of tokens before the depth falls back to zero.
    Fail(simdjson::INCOMPLETE_ARRAY_OR_OBJECT);
}

std::string_view WireTokens::StringWithEscapes(size_t i)
{
    const char *begin = Start(i);
    const char *end = End(i);
    // The token must hold an opening and a closing quote. A lone quote or an unterminated string
    // fails.
    if (*begin != '"' || end - begin < 2 || end[-1] != '"')
        Fail(simdjson::STRING_ERROR);
    const size_t length = size_t(end - begin - 2);
    if (!HasBackslash(begin + 1, length))
        return std::string_view(begin + 1, length);
    // Unescaping never makes a string longer, so length bytes plus simdjson's padding leave room
    // for parse_string's wide writes.
    m_unescaped.resize(length + 1 + simdjson::SIMDJSON_PADDING);
    const uint8_t *out = (*m_parser).implementation->parse_string(
        reinterpret_cast<const uint8_t *>(begin + 1), m_unescaped.data());
    // A null result means a bad escape sequence.
    if (!out)
        Fail(simdjson::STRING_ERROR);
    // The view points into m_unescaped, so the next escaped string overwrites it.
    return std::string_view(reinterpret_cast<const char *>(m_unescaped.data()),
                            size_t(out - m_unescaped.data()));
}

} // namespace platform
