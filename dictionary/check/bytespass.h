#pragma once

#include "dictionary/check/line.h"
#include "dictionary/check/report.h"

#include <QString>

namespace dictionary::checking {

// The pass over bytes and line ends: bytes that make no code page 932 character, a UTF-8
// file or byte-order mark, and line feeds without a carriage return, each with the command
// that mends the whole file.
class BytesPass
{
public:
    BytesPass(Findings &findings, const QString &path) : findings_(findings), path_(path) {}

    // Every line that a search may read: those up to "*end".
    void line(const Line &line)
    {
        // Most lines are well-formed: past the first line that is no UTF-8, such a line
        // only counts.
        if (line.number > 1 && !line.scan.lineFeed && line.scan.bad.first < 0 &&
            !allHighLinesUtf8_) {
            highLines_ += line.scan.high;
            return;
        }
        checkLine(line);
    }
    // Lines of records taken whole, none of them the first line nor one with a LF or a byte
    // that makes no character: highLines of them hold a byte of 0x80 or more, and notUtf8
    // tells whether one of those is no UTF-8. Asked only while utf8Asked().
    void tookWhole(qint64 highLines, bool notUtf8)
    {
        highLines_ += highLines;
        if (notUtf8)
            allHighLinesUtf8_ = false;
    }
    // Whether every line with a high byte so far is UTF-8: the pass still asks.
    bool utf8Asked() const { return allHighLinesUtf8_; }
    // After the whole file was read, every other pass having told its findings: what the
    // file's encoding or line ends make of the whole report.
    void finish(qint64 lines);

private:
    void checkLine(const Line &line);

    Findings &findings_;
    QString path_;
    bool byteOrderMark_ = false;
    qint64 lfOnlyLines_ = 0;
    bool firstLineHasLf_ = false;
    qint64 badLines_ = 0;
    bool allHighLinesUtf8_ = true;
    qint64 highLines_ = 0;
};

} // namespace dictionary::checking
