#include "dictionary/check/lookalike.h"

#include "dictionary/check/messages.h"

#include <QStringList>

namespace dictionary::checking {

namespace {

// Whether the line's first character after the spaces that the test trims may begin a
// look-alike: a letter, "/" or "*", in ASCII or full width. Code page 932 writes the
// full-width ones, and the ideographic space, in these codes only, and no other byte
// decodes to any of them, so most lines are told apart without decoding them.
bool mayLookAlike(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == ' ' || bytes[i] == '\t')
            ++i;
        else if (bytes.substr(i, 2) == "\x81\x40")
            i += 2;
        else
            break;
    }
    if (i == bytes.size())
        return false;
    const auto first = static_cast<unsigned char>(bytes[i]);
    bool star = first == '*';
    size_t next = i + 1;
    if (first < 0x80) {
        const unsigned char upper = first & ~0x20;
        if (!(upper >= 'A' && upper <= 'Z') && first != '/' && !star)
            return false;
    } else {
        if (i + 1 == bytes.size())
            return false;
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        star = first == 0x81 && trail == 0x96; // "＊"
        const bool slash = first == 0x81 && trail == 0x5E;
        const bool letter =
            first == 0x82 && ((trail >= 0x60 && trail <= 0x79) || (trail >= 0x81 && trail <= 0x9A));
        if (!star && !slash && !letter)
            return false;
        next = i + 2;
    }
    // After one letter or "/" come spaces only; "*end" goes on with its letters.
    if (star || next == bytes.size())
        return true;
    return bytes[next] == ' ' || bytes[next] == '\t' || bytes.substr(next, 2) == "\x81\x40";
}

} // namespace

LookAlikeLine lookAlikeShortLine(const Line &line)
{
    if (!mayLookAlike(line.bytes))
        return {};
    const QString &text = line.text();
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    // A look-alike is one letter, "/" or "*end": most short lines are none, and are known
    // by their length before anything is built.
    if (end - begin != 1 && end - begin != 4)
        return {};
    QString folded;
    bool fullWidth = false;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0xFF01 && c <= 0xFF5E) {
            folded += QChar(char16_t(c - 0xFEE0));
            fullWidth = true;
        } else {
            folded += QChar(c);
        }
    }

    LookAlikeLine found;
    const char upper = folded.size() == 1 ? folded[0].toUpper().toLatin1() : '\0';
    if (markerCode(upper) != 0) {
        found.kind = LookAlike::Marker;
    } else if (folded == QLatin1StringView(recordEndLine)) {
        found.kind = LookAlike::RecordEnd;
    } else if (folded.compare(QLatin1StringView(fileEndLine), Qt::CaseInsensitive) == 0) {
        found.kind = LookAlike::FileEnd;
    } else {
        return {};
    }

    QStringList why;
    if (begin > 0)
        why << say(Text::LookAlikeSpaceBefore);
    if (end < text.size())
        why << say(Text::LookAlikeSpaceAfter);
    if (fullWidth)
        why << say(Text::LookAlikeFullWidth);
    if (found.kind == LookAlike::Marker && folded[0].isLower())
        why << say(Text::LookAlikeLowerCase);
    if (found.kind == LookAlike::FileEnd && folded != QLatin1StringView(fileEndLine))
        why << say(Text::LookAlikeCapitals);
    found.why = why.join(QStringLiteral(", "));
    return found;
}

} // namespace dictionary::checking
