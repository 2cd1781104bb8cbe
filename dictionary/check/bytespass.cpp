#include "dictionary/check/bytespass.h"

#include "dictionary/check/linebytes.h"
#include "dictionary/check/messages.h"
#include "dictionary/scans.h"

#include <algorithm>

namespace dictionary::checking {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF"sv;

} // namespace

void BytesPass::checkLine(const Line &l)
{
    std::string_view bytes = l.bytes;
    LineBytes scan = l.scan;
    // The viewer reads the mark as part of the first line; every test of that line sees it,
    // so the other passes do too. Only the byte findings leave it out: it is told of on
    // its own.
    if (l.number == 1 && bytes.starts_with(utf8ByteOrderMark)) {
        byteOrderMark_ = true;
        bytes.remove_prefix(utf8ByteOrderMark.size());
        scan = scanBytes(bytes);
    }
    if (scan.lineFeed) {
        const auto lf = std::count(bytes.begin(), bytes.end(), '\n');
        ++lfOnlyLines_;
        if (l.number == 1)
            firstLineHasLf_ = true;
        findings_.add(Severity::Error, FindingCode::LfLineEnds, l.number,
                      say(lf == 1 ? Text::LfInLineOne : Text::LfInLineMany, lf, lf + 1));
    }

    if (!scan.high)
        return;
    ++highLines_;
    if (allHighLinesUtf8_ && !looksLikeUtf8(bytes))
        allHighLinesUtf8_ = false;
    const BadBytes &bad = scan.bad;
    if (bad.first < 0)
        return;
    ++badLines_;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    QString bytesShown = hexByte(p[bad.first]);
    if (size_t(bad.first) + 1 < bytes.size())
        bytesShown += u' ' + hexByte(p[bad.first + 1]);
    QString message = say(Text::NotCp932, bad.first + 1, bytesShown);
    if (bad.count > 1)
        message += say(Text::NotCp932Places, bad.count);
    if (looksLikeUtf8(bytes))
        message += say(Text::NotCp932LooksUtf8);
    findings_.add(Severity::Warning, FindingCode::NotCp932, l.number, message);
}

void BytesPass::finish(qint64 lines)
{
    // Every line that does not decode is valid UTF-8: the file was saved in the wrong
    // encoding, and that is one finding, not one a line; the title is lost to it too.
    const bool utf8 = badLines_ > 0 && allHighLinesUtf8_ && highLines_ > 0;
    // A file with LF line ends is one line to the viewer: what else there is to say about
    // it follows from that alone.
    if (lines == 1 && firstLineHasLf_) {
        findings_.clear();
        findings_.add(
            Severity::Error, FindingCode::LfLineEnds, 0,
            utf8 ? say(Text::LfWholeFileUtf8)
                 : say(Text::LfWholeFile, fixCommand(Text::FixLineEnds, path_, dictionaryFileName,
                                                     QStringLiteral("lf"))));
    }
    if (utf8) {
        findings_.remove(FindingCode::NotCp932);
        findings_.remove(FindingCode::NoTitle);
        findings_.share().forget(FindingCode::NotCp932);
        findings_.share().forget(FindingCode::NoTitle);
        findings_.add(
            Severity::Error, FindingCode::Utf8Text, 0,
            say(byteOrderMark_ ? Text::Utf8TextWithMark : Text::Utf8Text,
                fixCommand(Text::FixBuild, path_, dictionaryFileName, QStringLiteral("utf8"))));
    } else if (byteOrderMark_) {
        findings_.remove(FindingCode::NotCp932, 1);
        findings_.add(
            Severity::Warning, FindingCode::ByteOrderMark, 1,
            say(Text::ByteOrderMark, fixCommand(Text::FixByteOrderMark, path_, dictionaryFileName,
                                                QStringLiteral("bom"))));
    }
}

} // namespace dictionary::checking
