/*
 * Holds a byte offset into a borrowed parameter string and offers peek, take and seek steps that
 * never read past its end: reads beyond the text yield '\0' and seeks are clamped to its length.
 * Parsers advance the cursor token by token and call fail or failWith when they get stuck; both
 * throw a parse error carrying the parameter name, the whole text and the 1-based character column
 * of the current position.
 */
#pragma once
// A read position in one query parameter, for the hand-written parsers. Failures throw
// PGRST100 errors that point at the character where parsing stopped.

#include "rest/rest_error.h"

#include <string>
#include <string_view>

namespace localstack::rest {

class TextCursor {
public:
    // Only a reference to text is kept, so the caller's string must outlive the cursor; what names
    // the parameter in error messages.
    TextCursor(const std::string &text, std::string what) : m_text(text), m_what(std::move(what)) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek(size_t ahead = 0) const {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }
    bool startsWith(std::string_view word) const {
        return std::string_view(m_text).substr(m_pos, word.size()) == word;
    }
    bool take(char c) {
        if (atEnd() || m_text[m_pos] != c) return false;
        ++m_pos;
        return true;
    }
    bool take(std::string_view word) {
        if (!startsWith(word)) return false;
        m_pos += word.size();
        return true;
    }
    char next() { return atEnd() ? '\0' : m_text[m_pos++]; }
    std::string rest() const {
        return m_pos < m_text.size() ? m_text.substr(m_pos) : std::string();
    }
    void skipToEnd() { m_pos = m_text.size(); }
    size_t pos() const { return m_pos; }
    void seek(size_t pos) { m_pos = pos < m_text.size() ? pos : m_text.size(); }
    // Stops at the end because peek then returns '\0', which is neither a space nor a tab.
    void skipSpaces() {
        while (peek() == ' ' || peek() == '\t')
            ++m_pos;
    }

    // Quotes the whole UTF-8 character at the position, not just one byte, or says end of input
    // when nothing is left.
    [[noreturn]] void fail(const std::string &expecting) const {
        std::string unexpected = "end of input";
        if (!atEnd()) unexpected = "\"" + utf8CharAt(m_pos) + "\"";
        throw parseError(m_what, m_text, column(),
                         "unexpected " + unexpected + " expecting " + expecting);
    }
    [[noreturn]] void failWith(const std::string &details) const {
        throw parseError(m_what, m_text, column(), details);
    }

private:
    // 1-based position in characters, not bytes, as a reader of the URL counts.
    int column() const {
        // Counts each byte before the position that is not a UTF-8 continuation byte (10xxxxxx):
        // in "aé=" at byte 3, 'a' and the lead byte of é count, so the column is 3.
        int col = 1;
        for (size_t i = 0; i < m_pos && i < m_text.size(); ++i)
            if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) ++col;
        return col;
    }
    std::string utf8CharAt(size_t i) const {
        size_t end = i + 1;
        while (end < m_text.size() && (static_cast<unsigned char>(m_text[end]) & 0xC0) == 0x80)
            ++end;
        return m_text.substr(i, end - i);
    }

    const std::string &m_text;
    std::string m_what;
    size_t m_pos = 0;
};

} // namespace localstack::rest
