/*
 * Converts text to UTF-8 in runs: the stretch between two control characters is encoded in one go,
 * and each control character is replaced by its escape. No surrogate falls in the escaped ranges,
 * so a run never splits a pair.
 */
#include "tools/jtntool/terminaltext.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

void appendTerminalText(QStringView text, std::string &out)
{
    qsizetype plainFrom = 0;
    auto flushPlain = [&](qsizetype upTo) {
        if (upTo > plainFrom) {
            const QByteArray utf8 = text.sliced(plainFrom, upTo - plainFrom).toUtf8();
            out.append(utf8.constData(), size_t(utf8.size()));
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F))
            continue;
        flushPlain(i);
        plainFrom = i + 1;
        switch (c) {
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default: {
            // Four characters and the zero byte fit: c is at most 0x9F here, so U+001B becomes
            // \x1b.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(c));
            out += escaped;
        }
        }
    }
    // Writes the run after the last control character, or the whole text when there was none.
    flushPlain(text.size());
}

std::string terminalText(QStringView text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    appendTerminalText(text, out);
    return out;
}
