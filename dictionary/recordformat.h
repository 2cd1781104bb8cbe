#pragma once

#include "dictionary/text.h"

#include <QString>
#include <QStringView>

#include <array>
#include <string_view>

// The format of a dictionary file, in one place for the scans, the checker and the export:
// a title line holding "辞書"; records of a marker line (one category letter), a headword,
// a reading and body lines up to a line "/"; a line "*end" after the last record. In a
// body, a line holding "→" is a cross-reference and one holding "pic=" a picture.
//
// Each mark comes as text, for the decoded line, and as its CP932 bytes, for the cheap
// test made on a line before it is decoded.
namespace dictionary {

// The categories, in the order of their codes: codes 1 to 7 each list the records of one
// marker letter, code 8 lists every record. Each has its name (the caption of the window's
// menu command and the heading of the web edition's index), the access key of that menu
// command, and the English name that the command line and the checker use.
struct Category
{
    int code;
    char letter; // NUL for code 8, which has no letter of its own
    const char16_t *name;
    char16_t accessKey;
    const char *englishName;
};
inline constexpr Category categories[] = {
    {1, 'Y', u"用語", u'T', "terms"},
    {2, 'G', u"書籍", u'U', "books"},
    {3, 'H', u"教会本部関連", u'H', "headquarters"},
    {4, 'P', u"人物", u'P', "persons"},
    {5, 'C', u"教会", u'C', "churches"},
    {6, 'K', u"その他", u'K', "other"},
    {7, 'D', u"地名", u'D', "place names"},
    {8, '\0', u"全用語", u'Z', "all"},
};
inline constexpr int allCategories = 8;

// The seven marker letters in the order of their codes.
inline constexpr auto markerLetterArray = [] {
    std::array<char, allCategories - 1> letters{};
    for (size_t i = 0; i < letters.size(); ++i)
        letters[i] = categories[i].letter;
    return letters;
}();
inline constexpr std::string_view markerLetters(markerLetterArray.data(), markerLetterArray.size());

// The category of code 1 to 8; nullptr for any other code.
constexpr const Category *category(int code)
{
    return code >= 1 && code <= allCategories ? &categories[code - 1] : nullptr;
}

// The marker letter of category code 1 to 7; NUL for any other code (8 has none of its
// own).
constexpr char markerLetter(int code)
{
    return code >= 1 && code < allCategories ? categories[code - 1].letter : '\0';
}

// The category code 1 to 7 of a marker letter; 0 for any other character.
constexpr int markerCode(char letter)
{
    for (const Category &c : categories) {
        if (letter != '\0' && c.letter == letter)
            return c.code;
    }
    return 0;
}

// The marker letters, "/" and "*end" are ASCII, and no two-byte character decodes to ASCII,
// so a line equals one of them exactly when its bytes do: these tests need no decoding.

// The category code 1 to 7 of a line that is exactly one marker letter; 0 for any other
// line.
constexpr int markerCodeOf(std::string_view line)
{
    return line.size() == 1 ? markerCode(line[0]) : 0;
}

// Whether a line starts a record of any category.
constexpr bool isAnyMarker(std::string_view line)
{
    return markerCodeOf(line) != 0;
}

// Whether a line starts a record that the listing of code lists: code 8 takes any marker;
// a code that names no category takes none, not even a line that holds one NUL byte.
constexpr bool isMarkerOf(std::string_view line, int code)
{
    const int lineCode = markerCodeOf(line);
    return lineCode != 0 && (code == allCategories || lineCode == code);
}

// The line that ends a record, and the line that ends the file.
inline constexpr std::string_view recordEndLine = "/";
inline constexpr std::string_view fileEndLine = "*end";

// A body line holding "→" is a cross-reference; its term, which the jump search looks for,
// is the line from its second character, wherever the arrow stands.
inline const QString arrowMark = QStringLiteral("→");
inline constexpr std::string_view arrowBytes = "\x81\xA8";

inline QStringView crossReferenceTerm(QStringView line)
{
    return line.mid(1);
}

// A body line holding "pic=" (and no "→") is a picture; its path is the line from its
// fifth character, wherever "pic=" stands. The mark is ASCII: its bytes are its text.
inline const QString pictureMark = QStringLiteral("pic=");
inline constexpr std::string_view pictureMarkBytes = "pic=";

inline QStringView picturePath(QStringView line)
{
    return line.mid(pictureMark.size());
}

// The first line that holds "辞書" is the dictionary's title.
inline const QString titleMark = QStringLiteral("辞書");
inline constexpr std::string_view titleMarkBytes = "\x8E\xAB\x8F\x91";

// A hit's title is "headword 《 reading 》"; the body of an entry starts with
// "【headword】 《 reading 》".
inline const QString readingOpen = QStringLiteral(" 《 ");
inline const QString readingClose = QStringLiteral(" 》");
inline const QString headwordOpen = QStringLiteral("【");
inline const QString headwordClose = QStringLiteral("】");

// The headword search looks for its text in the headword, two spaces and the reading.
inline const QString headwordKeySeparator = QStringLiteral("  ");

inline void appendHitTitle(QString &out, QStringView headword, QStringView reading)
{
    out.append(headword).append(readingOpen).append(reading).append(readingClose);
}

// The first line of an entry's body, with the empty line that follows it.
inline void appendBodyHeader(QString &out, QStringView headword, QStringView reading)
{
    out.append(headwordOpen).append(headword).append(headwordClose);
    out.append(readingOpen).append(reading).append(readingClose).append(crlf).append(crlf);
}

inline QString hitTitle(const QString &headword, const QString &reading)
{
    QString title;
    appendHitTitle(title, headword, reading);
    return title;
}

inline QString bodyHeader(const QString &headword, const QString &reading)
{
    QString body;
    appendBodyHeader(body, headword, reading);
    return body;
}

} // namespace dictionary
