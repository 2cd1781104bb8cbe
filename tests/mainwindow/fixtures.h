#pragma once

// Small dictionary files for the main window's tests, written as the code page 932 bytes
// that the program reads, with CR LF line ends.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>

namespace fixtures {

// Joins lines with CR LF after each.
inline QByteArray crlfLines(std::initializer_list<const char *> lines)
{
    QByteArray file;
    for (const char *line : lines)
        file += QByteArray(line) + "\r\n";
    return file;
}

// 改訂ヴェルタ事典 辞書 第一版
inline const QByteArray titleLine = crlfLines({"\x89\xfc\x92\xf9\x83\x94\x83"
                                               "F\x83\x8b\x83^\x8e\x96\x93T "
                                               "\x8e\xab\x8f\x91 \x91\xe6\x88\xea\x94\xc5"});

// Three records: a term with a body, a cross-reference and a picture line, a
// headquarters entry and a person. No place name (category D).
// clang-format off
inline const QByteArray small = titleLine + crlfLines({
    "Y",
    "\x8b\xb3\x89\xef",                                                  // 教会
    "\x82\xab\x82\xe5\x82\xa4\x82\xa9\x82\xa2",                              // きょうかい
    "\x8b\xb3\x89\xef\x82\xcd\x90M\x8b\xc2\x82\xcc\x8f\xea\x82\xc5\x82\xa0\x82\xe9\x81" "B", // 教会は信仰の場である。
    "\x81\xa8\x8b\xb3\x89\xef\x96{\x95\x94",                                // →教会本部
    "pic=pics/church.jpg",
    "",
    "\x93\xf1\x8ds\x96\xda\x82\xcc\x96{\x95\xb6\x81" "B",                   // 二行目の本文。
    "/",
    "H",
    "\x8b\xb3\x89\xef\x96{\x95\x94",                                        // 教会本部
    "\x82\xab\x82\xe5\x82\xa4\x82\xa9\x82\xa2\x82\xd9\x82\xf1\x82\xd4",              // きょうかいほんぶ
    "\x96{\x95\x94\x82\xcc\x90\xe0\x96\xbe\x81" "B",                         // 本部の説明。
    "/",
    "P",
    "\x83" "A\x83\x8b\x83g",                                             // アルト
    "\x82\xa0\x82\xe9\x82\xc6",                                          // あると
    "\x90l\x95\xa8\x82\xcc\x90\xe0\x96\xbe\x81" "B",                         // 人物の説明。
    "/",
    "*end",
});
// clang-format on

// The same title line spelt out, as the title label shows it.
inline const QString titleText = QStringLiteral("改訂ヴェルタ事典 辞書 第一版");

// 別の辞書題名: another title line, for a file that changes between two lookups.
inline const QByteArray otherTitleLine = "\x95\xca\x82\xcc\x8e\xab\x8f\x91\x91\xe8\x96\xbc\r\n";

// n records of category Y: headword "termNN", reading "reading", body "body of termNN".
inline QByteArray numbered(int n)
{
    QByteArray file = titleLine;
    for (int i = 1; i <= n; ++i) {
        const QByteArray term = "term" + QByteArray::number(i).rightJustified(2, '0');
        file += "Y\r\n" + term + "\r\nreading\r\nbody of " + term + "\r\n/\r\n";
    }
    return file + "*end\r\n";
}

// A file that ends inside the record that a search for "broken" takes: the search fails.
inline const QByteArray truncated = titleLine + "Y\r\nbroken\r\nreading\r\nfirst line\r\n";

// A file without a line that holds the title mark.
inline const QByteArray untitled = "no title here\r\nY\r\nterm\r\nreading\r\n/\r\n*end\r\n";

// A working directory of its own for one test; the dictionary file goes there.
class Folder
{
public:
    Folder()
    {
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    ~Folder() { QDir::setCurrent(previous_); }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    void writeDictionary(const QByteArray &bytes) const
    {
        QFile file(dir_.filePath(QStringLiteral("quelvora.jtn")));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    void removeDictionary() const { QFile::remove(dir_.filePath(QStringLiteral("quelvora.jtn"))); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

} // namespace fixtures
