#pragma once

// What the engine's tests share: dictionary files written in UTF-8 here and stored as the
// CP932 bytes that the viewer reads, and the searches run on such a file as the window runs
// them, with the titles of their hits.

#include "dictionary/resulttables.h"
#include "dictionary/scans.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>

#include <iconv.h>

#include <fstream>
#include <ostream>
#include <string>

namespace dictionary {
// Failure messages show outcomes by name.
inline void PrintTo(Outcome outcome, std::ostream *os)
{
    *os << (outcome == Outcome::Completed ? "Completed" : "Failed");
}
} // namespace dictionary

namespace fixtures {

inline std::string cp932(const std::string &utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 4, '\0');
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = utf8.size();
    char *o = out.data();
    size_t outLeft = out.size();
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    EXPECT_NE(r, size_t(-1)) << utf8;
    out.resize(out.size() - outLeft);
    return out;
}

inline void writeFile(const QString &path, const std::string &bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << bytes;
}

// A dictionary "quelvora.jtn" in folder (made if needed), of lines written here in UTF-8 with
// LF, stored as the CP932 with CR LF that the viewer reads. Returns its path.
inline QString writeDictionary(const QString &folder, const std::string &utf8Lines)
{
    std::string crlf;
    for (char c : utf8Lines) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("quelvora.jtn"));
    writeFile(path, cp932(crlf));
    return path;
}

// A hit's title as the hit list shows it.
inline QString title(const char *headword, const char *reading)
{
    return QString::fromUtf8(headword) + u" 《 "_qs + QString::fromUtf8(reading) + u" 》"_qs;
}

enum class Op { Headword, Body, List };

struct Result
{
    dictionary::Outcome outcome;
    QStringList titles;
};

// Runs one operation on the file at path: a search for text, or the listing of category.
inline Result run(Op op, const QString &path, const QString &text, int category,
                  dictionary::ResultTables &tables)
{
    dictionary::Outcome outcome = dictionary::Outcome::Completed;
    switch (op) {
    case Op::Headword:
        outcome = dictionary::headwordSearch(path, text, tables);
        break;
    case Op::Body:
        outcome = dictionary::bodySearch(path, text, tables);
        break;
    case Op::List:
        dictionary::categoryListing(path, category, tables);
        break;
    }
    Result r{outcome, {}};
    for (int h = 0; h < tables.hitCount(); ++h)
        r.titles << tables.titles[h];
    return r;
}

} // namespace fixtures
