/*
 * Writes a dictionary as a StarDict dictionary: compressed HTML articles, a sorted headword index,
 * optional reading synonyms and a description file. A first pass reads the dictionary again, turns
 * each entry into an article and remembers its offset and size, while pictures go to the folder
 * along the way. The index then pairs sorted keys with those offsets, and the synonyms point to
 * places in that sorted index, so the three steps must run in this order. The description file
 * comes last because it states the sizes and counts of the others. Keys and link targets pass
 * through the same shortening function, so that they stay comparable.
 */
#include "tools/jtntool/exportstardict.h"

#include "dictionary/linereader.h"
#include "dictionary/recordformat.h"
#include "dictionary/resulttables.h"
#include "dictionary/text.h"
#include "tools/jtntool/dictzipwriter.h"
#include "tools/jtntool/exportentries.h"
#include "tools/jtntool/exportpictures.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include <unistd.h>

namespace jtnexport {

namespace {

// Bytes of the index or the synonyms handed to the folder at once.
constexpr qsizetype writeBlock = 1 << 20;

// StarDict stores its numbers in network byte order whatever the machine uses, so the bytes are
// taken out by shifts: 0x00012345 becomes 00 01 23 45.
void appendBig32(QByteArray &out, uint32_t value)
{
    out += char(value >> 24);
    out += char((value >> 16) & 0xFF);
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

// A text in the target of a bword:// link: the programs read the link as a URL, so the
// characters that end or quote a part of one are percent-encoded; the rest stays UTF-8, as
// StarDict dictionaries write their links.
QByteArray linkTarget(QStringView word)
{
    // Going through starDictKey() gives the link the same control character mapping and the same
    // 255-byte cut as the index keys; without it, a long headword's link would differ from its
    // key.
    const QByteArray utf8 = starDictKey(word);
    QByteArray out;
    for (const char c : utf8) {
        // strchr() also matches the terminator of its string, hence the test for 0. The quotes,
        // angle brackets and ampersand are in the set too, so the result can stand in an href
        // attribute without HTML escaping: "50% off" becomes "50%25%20off".
        if (std::strchr("%#?\"<>& '", c) && c != 0) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", unsigned(static_cast<unsigned char>(c)));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

// A value of the .ifo file, which holds one key=value a line.
QByteArray ifoValue(const QString &text)
{
    // A line break inside a value would start a new key, so each CR and each LF becomes a space; a
    // CR LF pair leaves two.
    QString flat = text;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    return flat.toUtf8();
}

// Holds the state of one export. The article offsets grow as articles are written, so write() is
// meant to run once per object. The callbacks given to warn_ and pictures_ capture this, and the
// index, options, folder and warning handler are held by reference: the object must stay where it
// was built, and those four must outlive it.
class StarDictWriter
{
public:
    StarDictWriter(const ExportIndex &index, const SiteOptions &options,
                   jtnoutput::OutputFolder &folder, const WarningHandler &warn)
        : index_(index), options_(options), folder_(folder),
          warn_([this, &warn](Warning kind, qint64 line, const QString &message) {
              if (!failed_)
                  warn(kind, line, message);
          }),
          name_(QFile::encodeName(QFileInfo(options.dictionaryPath).completeBaseName())
                    .toStdString()),
          pictures_(options, {}, false,
                    [this](const QByteArray &path, const QByteArray &bytes, const char *) {
                        // Once failed_ is set, the short circuit keeps later pictures from being
                        // written. The picture's own path has no "res/", because the articles name
                        // it relative to that folder.
                        failed_ = failed_ || !folder_.add("res/" + path.toStdString(), bytes);
                        return !failed_;
                    })
    {
        // The base name is shared by the .ifo, .idx, .syn and .dict.dz files. It must not be
        // empty, and one that starts with a dot would make them hidden files on Unix, so both
        // cases get a prefix.
        if (name_.empty() || name_[0] == '.')
            name_ = "quelvora" + name_;
    }

    bool write(QString &why);

private:
    bool writeArticles(QString &why);
    void appendArticle(QByteArray &out, const Entry &e);
    void appendRelated(QByteArray &out, const Entry &e);
    void appendPictures(QByteArray &out, const Entry &e);
    bool writeKeys(const std::string &file, const std::vector<QByteArray> &keys,
                   const std::vector<uint32_t> &order,
                   const std::function<void(QByteArray &, uint32_t)> &appendValue, qint64 &bytes);

    const ExportIndex &index_;
    const SiteOptions &options_;
    jtnoutput::OutputFolder &folder_;
    const WarningHandler warn_;
    std::string name_;
    // Set at the first failed write: the export stops, and tells no more warnings, since
    // the failure is the output's and not the dictionary's.
    bool failed_ = false;
    PictureCopier pictures_;
    // Where each entry's article lies in the uncompressed articles.
    std::vector<uint32_t> articleOffsets_;
    std::vector<uint32_t> articleSizes_;
};

// Returns false at the first step that fails. why is filled for trouble with the dictionary or the
// articles; when the folder refuses a write, it is left as it was.
bool StarDictWriter::write(QString &why)
{
    const QString title = dictionaryTitle(options_.dictionaryPath, warn_);
    if (!writeArticles(why))
        return false;

    // The headwords, sorted; an entry without one is found by its reading, or by its title.
    const auto &entries = index_.entries();
    // keys[n] belongs to entry n in file order, as do articleOffsets_ and articleSizes_; only the
    // order vector is sorted, so the three stay aligned.
    std::vector<QByteArray> keys(entries.size());
    for (size_t n = 0; n < entries.size(); ++n) {
        const ExportIndex::EntrySummary &e = entries[n];
        const QStringView headword = index_.headword(e);
        const QStringView reading = index_.reading(e);
        if (!dictionary::isBlank(headword.toString()))
            keys[n] = starDictKey(headword);
        else if (!dictionary::isBlank(reading.toString()))
            keys[n] = starDictKey(reading);
        else
            keys[n] = starDictKey(index_.title(uint32_t(n)));
    }
    const auto sorted = [](const std::vector<QByteArray> &k) {
        std::vector<uint32_t> order(k.size());
        std::iota(order.begin(), order.end(), 0u);
        // Stable: entries of one headword stay in file order.
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return starDictCompare(k[a], k[b]) < 0; });
        return order;
    };
    // order[place] is the entry number at that place in the index. The articles themselves stay in
    // file order, which is fine since each index record carries its own offset.
    const std::vector<uint32_t> order = sorted(keys);
    qint64 idxBytes = 0;
    if (!writeKeys(
            name_ + ".idx", keys, order,
            [&](QByteArray &out, uint32_t n) {
                appendBig32(out, articleOffsets_[n]);
                appendBig32(out, articleSizes_[n]);
            },
            idxBytes))
        return false;

    // The readings as synonyms, each leading to its headword's place in the index.
    std::vector<uint32_t> placeOf(entries.size());
    // Inverts order, since a synonym stores a place in the sorted index and not an entry number.
    // With order {2, 0, 1}, placeOf becomes {1, 2, 0}: entry 0 stands at place 1.
    for (uint32_t place = 0; place < order.size(); ++place)
        placeOf[order[place]] = place;
    std::vector<QByteArray> synonyms;
    std::vector<uint32_t> synonymEntry;
    for (size_t n = 0; n < entries.size(); ++n) {
        const QStringView reading = index_.reading(entries[n]);
        if (dictionary::isBlank(reading.toString()))
            continue;
        QByteArray key = starDictKey(reading);
        // A reading equal to the key would only repeat the index record. This covers kana
        // headwords and also entries without a headword, whose key is already the reading.
        if (key == keys[n])
            continue;
        synonyms.push_back(std::move(key));
        synonymEntry.push_back(uint32_t(n));
    }
    // The comparison above was the last use of the headword keys, so their bytes are released
    // before the synonyms are sorted.
    keys = {};
    const std::vector<uint32_t> synonymOrder = sorted(synonyms);
    qint64 synBytes = 0;
    if (!synonyms.empty() &&
        !writeKeys(
            name_ + ".syn", synonyms, synonymOrder,
            [&](QByteArray &out, uint32_t s) { appendBig32(out, placeOf[synonymEntry[s]]); },
            synBytes))
        return false;

    // The first line is the signature by which programs recognise the format. idxfilesize must
    // equal the index's real length, which is known only after writeKeys() has succeeded.
    QByteArray ifo = "StarDict's dict ifo file\nversion=3.0.0\nbookname=" + ifoValue(title) +
                     "\nwordcount=" + QByteArray::number(qint64(entries.size()));
    // Stated only when a .syn file was written, under the same condition as above.
    if (!synonyms.empty())
        ifo += "\nsynwordcount=" + QByteArray::number(qint64(synonyms.size()));
    // With sametypesequence=h every article is HTML and carries no type byte of its own, so
    // appendArticle() must write nothing but markup.
    ifo += "\nidxfilesize=" + QByteArray::number(idxBytes) + "\nsametypesequence=h";
    if (!options_.author.isEmpty())
        ifo += "\nauthor=" + ifoValue(options_.author);
    QString description = title;
    if (!options_.publisher.isEmpty())
        description += QStringLiteral(" (") + options_.publisher + u')';
    ifo += "\ndescription=" + ifoValue(description);
    // The first ten characters of YYYY-MM-DDThh:mm:ssZ are the date alone.
    ifo += "\ndate=" + options_.modified.left(10).toUtf8() + "\n";
    return folder_.add(name_ + ".ifo", ifo);
}

// Writes one record per key in the given order: the key, a zero byte, then the value that
// appendValue adds for that entry or synonym number. bytes is added to, so the caller starts it at
// 0; it is the full file size only when the result is true.
bool StarDictWriter::writeKeys(const std::string &file, const std::vector<QByteArray> &keys,
                               const std::vector<uint32_t> &order,
                               const std::function<void(QByteArray &, uint32_t)> &appendValue,
                               qint64 &bytes)
{
    if (!folder_.begin(file))
        return false;
    QByteArray block;
    // A block is flushed once it reaches writeBlock, so it can overshoot by one record at most:
    // 255 bytes of key, the zero byte and 8 bytes of value make 264, which fits in the extra 512
    // without growing the buffer.
    block.reserve(writeBlock + 512);
    for (const uint32_t n : order) {
        block += keys[n];
        // The zero byte ends the key for the reader. No key holds one itself, since starDictKey()
        // replaces control characters.
        block += '\0';
        appendValue(block, n);
        if (block.size() >= writeBlock) {
            if (!folder_.append(block.constData(), block.size()))
                return false;
            bytes += block.size();
            block.resize(0);
        }
    }
    bytes += block.size();
    return folder_.append(block.constData(), block.size()) && folder_.end();
}

// Reads the dictionary a second time and checks it against the index entry by entry, because the
// index holds only summaries and a file changed in between would pair articles with the wrong
// headwords.
bool StarDictWriter::writeArticles(QString &why)
{
    // The compressed articles gather in a scratch file, since pictures are added to the folder
    // while the loop runs; the .dict.dz file is begun only after the last article.
    const int scratch = folder_.scratch();
    if (scratch < 0)
        return false;
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{scratch};
    // Declared after the closer, so it is destroyed before its descriptor is closed.
    DictzipWriter articles(scratch);

    dictionary::LineReader reader;
    const dictionary::OpenFile file(reader, options_.dictionaryPath);
    if (!file) {
        why = QStringLiteral("the dictionary cannot be opened again");
        return false;
    }
    const auto &entries = index_.entries();
    articleOffsets_.reserve(entries.size());
    articleSizes_.reserve(entries.size());
    EntryReader entryReader(true);
    std::string_view line;
    qint64 lineNumber = 0;
    uint32_t n = 0;
    QByteArray article;
    while (!entryReader.ended() && reader.next(line)) {
        ++lineNumber;
        if (!entryReader.feed(line, lineNumber))
            continue;
        const Entry &e = entryReader.entry();
        // Both passes must find entry n starting at the same line. An extra entry or a shifted one
        // stops the export here; missing entries at the end are caught by the count after the
        // loop.
        if (n >= entries.size() || entries[n].line != e.line) {
            why = QStringLiteral("the dictionary changed while it was exported");
            return false;
        }
        // failed_ can have been set by a picture of an earlier entry, whose callback has no other
        // way to stop this loop.
        if (failed_ || !folder_.checkInterruption())
            return false;
        article.resize(0);
        appendArticle(article, e);
        // Offsets and sizes are 32 bits in the index.
        if (articles.size() + article.size() > qint64(UINT32_MAX)) {
            why = QStringLiteral("the articles are larger than the 4 GiB that StarDict's index "
                                 "can address");
            return false;
        }
        // Recorded before the write, while size() is still the offset at which this article
        // begins.
        articleOffsets_.push_back(uint32_t(articles.size()));
        articleSizes_.push_back(uint32_t(article.size()));
        if (!articles.write(article.constData(), article.size())) {
            why = articles.error();
            return false;
        }
        ++n;
    }
    if (reader.failed()) {
        why = QStringLiteral("the dictionary cannot be read again");
        return false;
    }
    if (n != entries.size()) {
        why = QStringLiteral("the dictionary changed while it was exported");
        return false;
    }
    if (!folder_.begin(name_ + ".dict.dz"))
        return false;
    // Tells the two causes of failure apart: when the folder refused the data, written is false
    // and why is left alone; otherwise the error is the article writer's own.
    bool written = true;
    if (!articles.finish(
            [&](const char *data, qint64 size) { return written = folder_.append(data, size); })) {
        if (written)
            why = articles.error();
        return false;
    }
    return folder_.end();
}

// Appends to out without clearing it; the caller empties the buffer for each entry.
void StarDictWriter::appendArticle(QByteArray &out, const Entry &e)
{
    // The body's lines as the window shows them, without the empty lines that its
    // cross-reference and picture lines leave at its end.
    const QStringView body = withoutTrailingBlankLines(e.body);
    out += "<div class=\"body\">";
    qsizetype start = 0;
    bool first = true;
    for (;;) {
        // A line ends at LF or CR LF, while a CR alone stays in the text. "a\r\nb\n\nc" gives
        // a<br>b<br><br>c: start moves from 0 to 3, 5 and 6, and the empty line between 5 and 6
        // keeps its break. An empty body still runs once and gives an empty div.
        qsizetype end = start;
        while (end < body.size() && body[end] != u'\n' &&
               !(body[end] == u'\r' && end + 1 < body.size() && body[end + 1] == u'\n'))
            ++end;
        if (!first)
            out += "<br>";
        first = false;
        out += escaped(body.sliced(start, end - start));
        if (end >= body.size())
            break;
        start = end + (body[end] == u'\r' ? 2 : 1);
    }
    out += "</div>";
    appendRelated(out, e);
    appendPictures(out, e);
}

// Lists the cross-references up to the window's limit, warning of the rest. One that leads to an
// entry or a list becomes a link; any other keeps its text with a short note, so the reader still
// sees it.
void StarDictWriter::appendRelated(QByteArray &out, const Entry &e)
{
    const size_t shown =
        std::min(e.related.size(), size_t(dictionary::ResultTables::shownRelatedRows));
    tellHiddenRelated(e, shown, warn_);
    if (shown == 0)
        return;
    out += "<ul class=\"related\">";
    for (size_t r = 0; r < shown; ++r) {
        const QString &line = e.related[r];
        const QString text = jumpText(line);
        // A blank text is never looked up; the null pointer sends it down the unresolved path
        // below.
        const ExportIndex::Jump *jump = dictionary::isBlank(text) ? nullptr : index_.jump(text);
        if (jump && (jump->kind == ExportIndex::JumpKind::Entry ||
                     jump->kind == ExportIndex::JumpKind::List)) {
            // One entry: its headword finds it. Several: the jump text finds those whose
            // headword or reading is the text; the window finds those that contain it.
            const QString word =
                jump->kind == ExportIndex::JumpKind::Entry
                    ? index_.headword(index_.entries()[jump->hits.front()]).toString()
                    : text;
            out +=
                "<li><a href=\"bword://" + linkTarget(word) + "\">" + escaped(line) + "</a></li>";
            continue;
        }
        QString problem;
        // Must come before the warning, since it also fills problem.
        const QString label = unresolvedRelated(line, text, jump, problem);
        warn_(Warning::UnresolvedRelated, e.relatedLines[r],
              problem + QStringLiteral("; it is shown as plain text"));
        out += "<li>" + escaped(line) + " <small>" + escaped(label) + "</small></li>";
    }
    out += "</ul>";
}

void StarDictWriter::appendPictures(QByteArray &out, const Entry &e)
{
    const size_t shown =
        std::min(e.pictures.size(), size_t(dictionary::ResultTables::shownPictureRows));
    tellHiddenPictures(e, shown, warn_);
    for (size_t p = 0; p < shown; ++p) {
        const PictureFile &file = pictures_.picture(e.pictures[p]);
        // An empty path marks a picture that could not be used; kind and problem then say why. The
        // picture number in the alt text counts lines, so after a skipped first picture the next
        // is still number 2.
        if (file.path.isEmpty()) {
            warn_(file.kind, e.pictureLines[p], file.problem + QStringLiteral("; it is left out"));
            continue;
        }
        // The programs look for a picture's file in the folder res/ beside the dictionary.
        out += "<p class=\"picture\"><img src=\"" + file.path + "\" alt=\"" +
               escaped(e.headword + QStringLiteral("の図") + QString::number(p + 1)) + "\"><br>" +
               escaped(file.caption) + "</p>";
    }
}

} // namespace

// Orders keys as StarDict programs expect for their binary search: first with ASCII letters folded
// to lower case, then by length, then by the exact bytes. Another order would make existing words
// impossible to find.
int starDictCompare(QByteArrayView a, QByteArrayView b)
{
    // Takes the byte as unsigned, so UTF-8 bytes from 0x80 up sort after ASCII even where char is
    // signed. Only A to Z are folded, independent of the locale.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int d = lower(a[i]) - lower(b[i]);
        if (d != 0)
            return d;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Reached only by keys that are equal apart from ASCII case; the raw bytes decide, so "Ab"
    // comes before "ab" (65 - 97 is negative). The result is 0 for identical keys alone.
    for (qsizetype i = 0; i < common; ++i) {
        const int d = int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]));
        if (d != 0)
            return d;
    }
    return 0;
}

// Makes the key under which a text is stored and linked: control characters become their visible
// pictures, a zero character turning into U+2400, and the UTF-8 is cut to at most 255 bytes.
QByteArray starDictKey(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text)
        shown += c.unicode() < 0x20 ? QChar(0x2400 + c.unicode()) : c;
    QByteArray key = shown.toUtf8();
    if (key.size() > 255) {
        // key[cut] is the first byte to drop, so it must begin a character. For one ASCII letter
        // and 85 three-byte characters, 256 bytes in all, byte 255 is the last of a character that
        // starts at 253, so cut moves back to 253 and that character goes whole.
        qsizetype cut = 255;
        // Back to the first byte of a character: continuation bytes are 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80)
            --cut;
        key.truncate(cut);
    }
    return key;
}

// The index must already be read and resolved, since its entries and jumps are used as they stand.
// The writer lives only for this call, so the references it keeps need last no longer.
bool writeStarDict(const ExportIndex &index, const SiteOptions &options,
                   jtnoutput::OutputFolder &folder, const WarningHandler &warn, QString &why)
{
    StarDictWriter writer(index, options, folder, warn);
    return writer.write(why);
}

} // namespace jtnexport
