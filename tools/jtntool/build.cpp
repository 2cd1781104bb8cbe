#include "tools/jtntool/build.h"

#include "dictionary/cp932.h"

#include <algorithm>

namespace jtntool {

QString codePoint(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 for bytes that are no
// well-formed UTF-8 (overlong forms and surrogates included).
size_t decodeUtf8(std::string_view s, size_t i, char32_t &c)
{
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n;
    char32_t min;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (t & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

// Whether the text is UTF-16 rather than UTF-8: a UTF-16 byte-order mark, or, without one,
// a NUL byte in every other place of its first bytes, as the ASCII characters of UTF-16
// (line ends, markers, "/") have. The name of the form, or null.
const char *utf16Form(std::string_view s)
{
    if (s.starts_with("\xFF\xFE"))
        return "UTF-16 (its first bytes are the little-endian byte-order mark FF FE)";
    if (s.starts_with("\xFE\xFF"))
        return "UTF-16 (its first bytes are the big-endian byte-order mark FE FF)";
    const size_t pairs = std::min<size_t>(s.size(), 4096) / 2;
    size_t zeroes[2] = {0, 0};
    for (size_t i = 0; i < pairs * 2; ++i) {
        if (s[i] == '\0')
            ++zeroes[i % 2];
    }
    // Deliberate: a quarter of the pairs is far more NULs than any text holds by mistake,
    // and far fewer than UTF-16 of Japanese with its line ends and markers.
    if (pairs >= 2 && (zeroes[0] == 0) != (zeroes[1] == 0) &&
        std::max(zeroes[0], zeroes[1]) * 4 >= pairs)
        return zeroes[1] ? "UTF-16 little-endian (without a byte-order mark: a NUL byte stands "
                           "in every other place)"
                         : "UTF-16 big-endian (without a byte-order mark: a NUL byte stands in "
                           "every other place)";
    return nullptr;
}

} // namespace

Built buildDictionary(std::string_view utf8)
{
    Built built;
    if (const char *form = utf16Form(utf8)) {
        built.problems.push_back({1, 1,
                                  QStringLiteral("the source is ") + QLatin1StringView(form) +
                                      QStringLiteral(", not UTF-8: save it as UTF-8")});
        return built;
    }
    const char *const start = utf8.data();
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    built.bytes.reserve(utf8.size() + utf8.size() / 16);
    qint64 line = 1;
    qint64 column = 1;
    size_t i = 0;
    while (i < utf8.size()) {
        const char b = utf8[i];
        if (b == '\n' || (b == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) {
            built.bytes += "\r\n";
            i += b == '\n' ? 1 : 2;
            ++line;
            column = 1;
            continue;
        }
        if (b == '\r') {
            built.problems.push_back({line, column,
                                      QStringLiteral("a carriage return without a line feed: the "
                                                     "viewer would end a line here")});
            ++i;
            ++column;
            continue;
        }
        if (b == '\0') {
            built.problems.push_back(
                {line, column,
                 QStringLiteral("a NUL byte (0x00, byte %1 of the file): a text holds none")
                     .arg(qint64(i) + (utf8.data() - start))});
            ++i;
            ++column;
            continue;
        }
        char32_t c = 0;
        const size_t length = decodeUtf8(utf8, i, c);
        if (length == 0) {
            built.problems.push_back(
                {line, column,
                 QStringLiteral("the byte 0x%1 is not UTF-8: save the source as UTF-8")
                     .arg(QString::number(uint(static_cast<unsigned char>(b)), 16)
                              .toUpper()
                              .rightJustified(2, u'0'))});
            ++i;
            ++column;
            continue;
        }
        std::string_view bytes =
            c <= 0xFFFF ? dictionary::cp932Encoding(char16_t(c)) : std::string_view();
        // What input methods type where Windows writes a look-alike (U+301C WAVE DASH for
        // U+FF5E): written in the code that the viewer's search folds it to.
        const char16_t stored =
            bytes.empty() && c <= 0xFFFF ? dictionary::cp932Folding(char16_t(c)) : 0;
        if (stored) {
            bytes = dictionary::cp932Encoding(stored);
            auto kind = std::find_if(built.folded.begin(), built.folded.end(),
                                     [c](const FoldedCharacter &f) { return f.character == c; });
            if (kind == built.folded.end())
                kind = built.folded.insert(built.folded.end(), {c, stored, 0});
            ++kind->count;
        }
        if (bytes.empty()) {
            built.problems.push_back({line, column,
                                      u'\'' + QString::fromUcs4(&c, 1) + QStringLiteral("' ") +
                                          codePoint(c) +
                                          QStringLiteral(" has no code page 932 form")});
        } else {
            built.bytes += bytes;
        }
        i += length;
        ++column;
    }
    if (!utf8.empty() && utf8.back() != '\n')
        built.bytes += "\r\n";
    return built;
}

} // namespace jtntool
