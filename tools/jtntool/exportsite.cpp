#include "tools/jtntool/exportsite.h"

#include "tools/jtntool/exportaddress.h"
#include "tools/jtntool/exportfulltext.h"
#include "tools/jtntool/exportkana.h"
#include "tools/jtntool/exportpictures.h"
#include "tools/jtntool/exportsearchindex.h"

#include "dictionary/linereader.h"
#include "dictionary/recordformat.h"
#include "dictionary/resulttables.h"
#include "dictionary/scans.h"
#include "dictionary/text.h"
#include "viewer/readertexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

namespace jtnexport {

namespace {

// Entries listed on one index page.
constexpr int entriesPerIndexPage = 1000;
// A picture file larger than this is not copied.
constexpr qint64 pictureSizeLimit = qint64(64) << 20;

using dictionary::categories;
using dictionary::Category;

// Where a cross-reference leads nowhere the export says what the window says
// (nothingFound, readFailed of readertexts), and adds the reason where the window gives none.
const QString tooManyHits = readertexts::readFailed + QStringLiteral("（該当が5001件を超えます）");
const QString noPage = QStringLiteral("一覧に載らない項目のため、ページがありません");

QString quoted(const QString &text)
{
    return u'\'' + text + u'\'';
}

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

// Characters of a body line between two offered line breaks (<wbr/>). Deliberate: a line
// of 10 MB without a space did not break at all in headless Chromium (26 million pixels
// wide at 375) and took 98 s to open; with a break offered every 4096 characters it broke
// and opened in 16 s. Text where breaks are allowed anyway is shown the same.
constexpr qsizetype charactersBetweenBreaks = 4096;

// A body line, escaped, with a break offered after every charactersBetweenBreaks
// characters (never between the two halves of a surrogate pair). A cross-reference and the
// title on the title page are shown so too.
void appendBodyLine(QByteArray &out, QStringView line)
{
    while (line.size() > charactersBetweenBreaks) {
        qsizetype cut = charactersBetweenBreaks;
        if (line[cut - 1].isHighSurrogate())
            ++cut;
        out += escaped(line.first(cut));
        line = line.sliced(cut);
        if (!line.isEmpty())
            out += "<wbr/>";
    }
    out += escaped(line);
}

// Characters of one part of a long text: a block (class "part") that the style sheet asks
// the browser to lay out only when it comes near the screen (content-visibility: auto).
// A text of at most this many characters is written without parts; a longer
// one is cut into parts at its line ends, and a line longer than a part is cut too, each
// piece starting a row of its own. Deliberate: headless Chromium lays out a whole text
// before it shows any of it, about 0.3 s for each 2 MB with the machine's load at 14: a
// body line of 10 MB took 3.1 s to open and 10 MB of ordinary lines 6.3 s; in parts, 0.13
// and 0.33 s, as a page of one short entry took 0.07 to 0.12 s. A part of 16 breaks' worth
// costs a few milliseconds when it comes into view.
constexpr qsizetype partCharacters = 16 * charactersBetweenBreaks;

// Writes a text line by line, in parts when it is long.
class Parts
{
public:
    Parts(QByteArray &out, qsizetype characters) : out_(out), on_(characters > partCharacters)
    {
        if (on_)
            out_ += "<span class=\"part\">";
    }
    Parts(const Parts &) = delete;
    Parts &operator=(const Parts &) = delete;

    // The next line; whatever separates it from the one before (<br/>) is written already.
    void append(QStringView line)
    {
        do {
            if (on_ && filled_ > 0 && filled_ + line.size() > partCharacters) {
                out_ += "</span><span class=\"part\">";
                filled_ = 0;
            }
            // A line that does not fit starts a part, and fills it if it is longer.
            qsizetype piece = on_ ? std::min(line.size(), partCharacters) : line.size();
            if (piece < line.size() && line[piece - 1].isHighSurrogate())
                --piece;
            appendBodyLine(out_, line.first(piece));
            line = line.sliced(piece);
            filled_ += piece;
        } while (!line.isEmpty());
    }

    void finish()
    {
        if (on_)
            out_ += "</span>";
    }

private:
    QByteArray &out_;
    const bool on_;
    qsizetype filled_ = 0;
};

// One line shown whole, in parts when it is long.
void appendWhole(QByteArray &out, QStringView line)
{
    Parts parts(out, line.size());
    parts.append(line);
    parts.finish();
}

// Characters of a headword, a reading or the title line shown where a reader looks for a
// name rather than reads a text: the title of a page, the bar above it, a heading, a list of
// hits, the alternative text of a picture. Deliberate: a longer name is cut there and ends
// in an ellipsis; the whole of it stays where it is read, in the entry's body (which begins
// with the headword and the reading) and on the title page. Chromium lays out a name of 2 MB
// without a space at each of these places, each as long as a body line of 2 MB: the entry
// of a headword of 2 MB took 2.2 s to open and the title page of a title line of 2 MB
// 2.8 s, where the entry of a body line of 2 MB took 0.5 s (load 17).
constexpr qsizetype nameCharactersShown = 200;

// A name as it is shown in titles and lists: at most nameCharactersShown characters (never
// half a surrogate pair), then "…".
QString shortened(QStringView name)
{
    if (name.size() <= nameCharactersShown)
        return name.toString();
    qsizetype cut = nameCharactersShown;
    if (name[cut - 1].isHighSurrogate())
        --cut;
    return name.first(cut).toString() + u'…';
}

QString shortTitle(QStringView headword, QStringView reading)
{
    return hitTitle(shortened(headword), shortened(reading));
}

// The XHTML and HTML that every page shares; depth is how many folders below the top
// the page lies.
struct Page
{
    QByteArray path; // from the top of the edition: "e/3.html"
    QString title;
    QByteArray body;
};

} // namespace

bool readPictureFile(const QString &path, QByteArray &bytes, QString &why)
{
    int error = 0;
    if (dictionary::readWholeFile(path, pictureSizeLimit, bytes, &error)) {
        if (bytes.isEmpty()) {
            why = QStringLiteral("is empty");
            return false;
        }
        return true;
    }
    switch (error) {
    case 0:
    case EISDIR:
        why = QStringLiteral("is not an ordinary file");
        break;
    case EFBIG:
        why = QStringLiteral("is larger than 64 MiB");
        break;
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case ELOOP:
        why = QStringLiteral("does not exist or cannot be opened");
        break;
    default:
        // A read that failed part way (EIO) is no shorter picture: the file is left out.
        why =
            QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
    return false;
}

namespace {

class SiteWriter
{
public:
    SiteWriter(const ExportIndex &index, const SiteOptions &options, Sink &sink,
               const WarningHandler &warn)
        : index_(index), options_(options), sink_(sink), warn_(warn),
          epub_(options.format == Format::Epub),
          ext_(epub_ ? QByteArrayLiteral(".xhtml") : QByteArrayLiteral(".html")),
          root_(epub_ ? QByteArrayLiteral("OEBPS/") : QByteArray()),
          language_(escaped(options.language)),
          pictures_(options, "p/", epub_,
                    [this](const QByteArray &path, const QByteArray &bytes, const char *type) {
                        return add(path, bytes, false, type ? type : "application/octet-stream");
                    })
    {
    }

    bool write(QString &why);

private:
    struct Item
    {
        QByteArray path;
        QByteArray mediaType;
        QByteArray properties;
        bool spine;
        bool linear;
    };

    bool add(const QByteArray &path, const QByteArray &data, bool compressible,
             const char *mediaType, bool spine = false, bool linear = true,
             const QByteArray &properties = {});
    bool addPage(const Page &page, bool linear = true, const QByteArray &properties = {});
    QByteArray document(const Page &page) const;

    QByteArray entryHref(uint32_t entry, int depth) const;
    QByteArray entryId(uint32_t entry) const;
    QByteArray indexHref(int code, int page, int depth) const;
    QByteArray jumpHref(int listPage, int depth) const;
    static QByteArray up(int depth) { return depth ? QByteArrayLiteral("../") : QByteArray(); }

    bool writeEntries(QString &why);
    void appendEntry(QByteArray &out, uint32_t n, const Entry &e);
    void appendRelated(QByteArray &out, const Entry &e);
    void appendPictures(QByteArray &out, const Entry &e);
    bool writeIndexes();
    // One page (p of pages) of a list of entries: their count and the page's range, their
    // titles (long names cut) linking to them, and links to the pages before and after
    // (pageHref gives a page's address from the list's pages).
    void appendListPage(QByteArray &b, const std::vector<uint32_t> &list, int p, int pages,
                        const std::function<QByteArray(int)> &pageHref) const;
    bool writeKanaIndexes();
    QByteArray kanaIndexHref(int row, int page, int depth) const;
    bool writeSearchKeyMap();
    QByteArray accessibilityMetadata() const;
    static QByteArray rangeLabel(QStringView first, QStringView last);
    QByteArray writeKanaIndex(const Category &c, const std::vector<uint32_t> &list);
    bool writeJumpPages();
    bool writeTitlePage();
    bool writeSearch(QString &why);
    bool writePackage();

    std::vector<uint32_t> entriesOf(int code) const;
    QString shortTitleOf(uint32_t entry) const
    {
        const auto &e = index_.entries()[entry];
        return shortTitle(index_.headword(e), index_.reading(e));
    }
    // An empty category has no index page and no place on the title page or in the
    // navigation.
    bool hasEntries(int code) const { return counts_[size_t(code - 1)] > 0; }

    const ExportIndex &index_;
    const SiteOptions &options_;
    Sink &sink_;
    const WarningHandler &warn_;
    const bool epub_;
    const QByteArray ext_;
    const QByteArray root_;
    const QByteArray language_;
    QString jisyomei_;
    QString shortJisyomei_; // the title line in the titles of the pages and their bars
    // The web edition's addresses of entries; the EPUB numbers them.
    std::optional<EntryAddresses> addresses_;
    std::vector<Item> items_;
    PictureCopier pictures_;
    std::array<int, 8> indexPages_{};
    // The entries by the row of the syllabary of their reading, sorted by reading, for the
    // book's navigation; empty rows have no page.
    std::array<std::vector<uint32_t>, kanaRows> kanaEntries_;
    std::array<size_t, 8> counts_{};
    bool failed_ = false;
};

bool SiteWriter::add(const QByteArray &path, const QByteArray &data, bool compressible,
                     const char *mediaType, bool spine, bool linear, const QByteArray &properties)
{
    if (failed_)
        return false;
    if (!sink_.add((root_ + path).toStdString(), data, compressible))
        return failed_ = true, false;
    if (mediaType)
        items_.push_back({path, mediaType, properties, spine, linear});
    return true;
}

bool SiteWriter::addPage(const Page &page, bool linear, const QByteArray &properties)
{
    return add(page.path, document(page), true, "application/xhtml+xml", true, linear, properties);
}

QByteArray SiteWriter::document(const Page &page) const
{
    const int depth = page.path.contains('/') ? 1 : 0;
    QByteArray out;
    out.reserve(page.body.size() + 1024);
    if (epub_) {
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
               "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"" +
               language_ + "\" xml:lang=\"" + language_ +
               "\">\n"
               "<head>\n<meta charset=\"UTF-8\"/>\n<title>";
        out += escaped(page.title);
        out += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"" + up(depth) +
               "style.css\"/>\n</head>\n<body>\n";
        if (page.path != "title.xhtml") {
            out += "<p class=\"bar\"><a class=\"home\" href=\"" + up(depth) + "title.xhtml\">";
            out += escaped(shortJisyomei_);
            out += "</a></p>\n";
        }
    } else {
        out += "<!DOCTYPE html>\n<html lang=\"" + language_ +
               "\">\n<head>\n<meta charset=\"utf-8\"/>\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
               "<meta name=\"color-scheme\" content=\"light dark\"/>\n"
               "<title>";
        out += escaped(page.title);
        out += "</title>\n<link rel=\"stylesheet\" href=\"" + up(depth) + "style.css\"/>\n";
        if (!options_.siteScript.isEmpty())
            out += "<script src=\"" + up(depth) + "site.js\" defer=\"defer\"></script>\n";
        // The skip link comes first, so that a keyboard or a screen reader passes the bar.
        out += "</head>\n<body>\n<a class=\"skip\" href=\"#main\">本文へスキップ</a>\n"
               "<header class=\"bar\"><a class=\"home\" href=\"" +
               up(depth) + "index.html\">";
        out += escaped(shortJisyomei_);
        out += "</a>\n<form class=\"search\" action=\"" + up(depth) +
               "search.html\" method=\"get\" role=\"search\">"
               "<input type=\"search\" name=\"q\" "
               "placeholder=\"検索文字を入れてください\" aria-label=\"検索\"/>"
               "<button type=\"submit\">検索</button></form></header>\n";
    }
    out += epub_ ? "<main>\n" : "<main id=\"main\" tabindex=\"-1\">\n";
    out += page.body;
    out += "</main>\n</body>\n</html>\n";
    return out;
}

QByteArray SiteWriter::entryHref(uint32_t entry, int depth) const
{
    return up(depth) + "e/" + number(index_.fileOf(entry)) + ext_ + "#" + entryId(entry);
}

QByteArray SiteWriter::entryId(uint32_t entry) const
{
    return addresses_ ? escaped(addresses_->address(entry)) : "e" + number(entry);
}

QByteArray SiteWriter::indexHref(int code, int page, int depth) const
{
    return up(depth) + "i/" + number(code) + "-" + number(page) + ext_;
}

QByteArray SiteWriter::jumpHref(int listPage, int depth) const
{
    return up(depth) + "j/" + number(index_.listFileOf(listPage)) + ext_ + "#j" + number(listPage);
}

bool SiteWriter::write(QString &why)
{
    jisyomei_ = dictionaryTitle(options_.dictionaryPath, warn_);
    shortJisyomei_ = shortened(jisyomei_);
    if (epub_) {
        // The first member, stored, so that a reader knows the file by its first bytes;
        // these two stand outside the folder of the publication.
        if (!sink_.add("mimetype", "application/epub+zip", false) ||
            !sink_.add("META-INF/container.xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<container version=\"1.0\" "
                       "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                       "<rootfiles><rootfile full-path=\"OEBPS/package.opf\" "
                       "media-type=\"application/oebps-package+xml\"/></rootfiles>\n"
                       "</container>\n",
                       true)) {
            why = QStringLiteral("the output cannot be written");
            return false;
        }
    }
    for (const Category &c : categories)
        counts_[size_t(c.code - 1)] = entriesOf(c.code).size();
    if (!epub_)
        addresses_.emplace(index_);
    const bool ok = writeTitlePage() && writeIndexes() && writeEntries(why) && writeJumpPages() &&
                    (epub_ ? writePackage() : writeSearch(why));
    if (!ok && why.isEmpty())
        why = QStringLiteral("the output cannot be written");
    return ok;
}

std::vector<uint32_t> SiteWriter::entriesOf(int code) const
{
    std::vector<uint32_t> list;
    const char marker = dictionary::category(code)->letter;
    const auto &entries = index_.entries();
    for (uint32_t n = 0; n < entries.size(); ++n) {
        if (marker == 0 || entries[n].marker == marker)
            list.push_back(n);
    }
    return list;
}

bool SiteWriter::writeTitlePage()
{
    Page page;
    page.path = epub_ ? "title.xhtml" : "index.html";
    page.title = shortJisyomei_;
    QByteArray &b = page.body;
    b += "<h1 class=\"title\">";
    appendWhole(b, jisyomei_);
    b += "</h1>\n";
    if (!options_.author.isEmpty())
        b += "<p class=\"author\">" + escaped(options_.author) + "</p>\n";
    if (!options_.publisher.isEmpty())
        b += "<p class=\"publisher\">" + escaped(options_.publisher) + "</p>\n";
    const Cover &cover = options_.cover;
    if (!cover.bytes.isEmpty()) {
        const QByteArray name = "cover." + cover.extension;
        b += "<p class=\"cover\"><img src=\"" + name + "\" alt=\"表紙\"/></p>\n";
        if (!add(name, cover.bytes, false, cover.extension == "png" ? "image/png" : "image/jpeg",
                 false, true, epub_ ? "cover-image" : ""))
            return false;
    }
    b += "<ul class=\"categories\">\n";
    for (const Category &c : categories) {
        if (!hasEntries(c.code))
            continue;
        b += "<li><a href=\"" + indexHref(c.code, 1, 0) + "\">" +
             escaped(QString::fromUtf16(c.name)) + "</a> <span class=\"count\">" +
             number(qint64(counts_[size_t(c.code - 1)])) + "件</span></li>\n";
    }
    b += "</ul>\n";
    if (!epub_)
        b += "<p><a href=\"search.html\">検索</a></p>\n";
    return addPage(page);
}

void SiteWriter::appendListPage(QByteArray &b, const std::vector<uint32_t> &list, int p, int pages,
                                const std::function<QByteArray(int)> &pageHref) const
{
    const size_t first = size_t(p - 1) * entriesPerIndexPage;
    const size_t last = std::min(list.size(), first + entriesPerIndexPage);
    b += "<p class=\"note\">" + number(qint64(list.size())) + "件";
    if (pages > 1)
        b += "（" + number(qint64(first + 1)) + "–" + number(qint64(last)) + "）";
    b += "</p>\n<ul class=\"hits\">\n";
    for (size_t i = first; i < last; ++i)
        b += "<li><a href=\"" + entryHref(list[i], 1) + "\">" + escaped(shortTitleOf(list[i])) +
             "</a></li>\n";
    b += "</ul>\n";
    if (pages > 1) {
        b += "<p class=\"pager\">";
        if (p > 1)
            b += "<a href=\"" + pageHref(p - 1) + "\">前へ</a> ";
        if (p < pages)
            b += "<a href=\"" + pageHref(p + 1) + "\">次へ</a>";
        b += "</p>\n";
    }
}

bool SiteWriter::writeIndexes()
{
    for (const Category &c : categories) {
        if (!hasEntries(c.code))
            continue;
        const std::vector<uint32_t> list = entriesOf(c.code);
        const int pages = int((list.size() + entriesPerIndexPage - 1) / entriesPerIndexPage);
        indexPages_[size_t(c.code - 1)] = pages;
        const QByteArray name = escaped(QString::fromUtf16(c.name));
        // The web edition is browsed by the first kana of the readings as well.
        const QByteArray kanaNav = epub_ ? QByteArray() : writeKanaIndex(c, list);
        if (failed_)
            return false;
        for (int p = 1; p <= pages; ++p) {
            Page page;
            page.path = "i/" + number(c.code) + "-" + number(p) + ext_;
            page.title = QString::fromUtf16(c.name) + QStringLiteral(" – ") + shortJisyomei_;
            QByteArray &b = page.body;
            b += "<h1>" + name + "</h1>\n" + kanaNav;
            appendListPage(b, list, p, pages, [&](int to) { return indexHref(c.code, to, 1); });
            // In the book the entries are read in turn, and the indexes are reached from the
            // navigation and the title page.
            if (!addPage(page, !epub_))
                return false;
        }
    }
    return epub_ ? writeKanaIndexes() : true;
}

QByteArray SiteWriter::kanaIndexHref(int row, int page, int depth) const
{
    return up(depth) + "k/" + number(row) + "-" + number(page) + ext_;
}

bool SiteWriter::writeKanaIndexes()
{
    const auto &entries = index_.entries();
    for (uint32_t n = 0; n < entries.size(); ++n)
        kanaEntries_[size_t(kanaRow(index_.reading(entries[n])))].push_back(n);
    for (int row = 0; row < kanaRows; ++row) {
        std::vector<uint32_t> &list = kanaEntries_[size_t(row)];
        // Entries of one reading stay in file order.
        std::stable_sort(list.begin(), list.end(), [&](uint32_t a, uint32_t b) {
            return readingBefore(index_.reading(entries[a]), index_.reading(entries[b]));
        });
        const QString label = QString::fromUtf16(kanaRowLabels[size_t(row)]);
        const int pages = int((list.size() + entriesPerIndexPage - 1) / entriesPerIndexPage);
        for (int p = 1; p <= pages; ++p) {
            Page page;
            page.path = kanaIndexHref(row, p, 0);
            page.title = label + QStringLiteral(" – ") + shortJisyomei_;
            QByteArray &b = page.body;
            b += "<h1>" + escaped(label) + "</h1>\n";
            appendListPage(b, list, p, pages, [&](int to) { return kanaIndexHref(row, to, 1); });
            if (!addPage(page, false))
                return false;
        }
    }
    return true;
}

QByteArray SiteWriter::rangeLabel(QStringView first, QStringView last)
{
    return first == last ? escaped(first) : escaped(first) + " – " + escaped(last);
}

bool SiteWriter::writeSearchKeyMap()
{
    // Each entry is found by its headword and by its reading, which an e-reader offers for
    // a word the reader selects or types. Written in pieces: for 267,000 entries the map is
    // 34 MB, which held whole and deflated whole added 74 MiB to the export's peak.
    const QByteArray path = "search-key-map.xml";
    if (failed_ || !sink_.begin((root_ + path).toStdString()))
        return failed_ = true, false;
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<search-key-map xmlns=\"http://www.idpf.org/2007/ops\" xml:lang=\"" +
                     language_ + "\">\n";
    const auto &entries = index_.entries();
    for (uint32_t n = 0; n < entries.size(); ++n) {
        const QStringView headword = index_.headword(entries[n]);
        const QStringView reading = index_.reading(entries[n]);
        const bool hasHeadword = !dictionary::isBlank(headword.toString());
        const bool hasReading = !dictionary::isBlank(reading.toString());
        out += "<search-key-group href=\"" + entryHref(n, 0) + "\"><match value=\"";
        out += escaped(hasHeadword ? headword : hasReading ? reading : index_.title(n));
        out += '"';
        if (hasHeadword && hasReading && reading != headword)
            out += "><value value=\"" + escaped(reading) + "\"/></match>";
        else
            out += "/>";
        out += "</search-key-group>\n";
        if (out.size() >= (1 << 20)) {
            if (!sink_.append(out))
                return failed_ = true, false;
            out.resize(0);
        }
    }
    out += "</search-key-map>\n";
    if (!sink_.append(out) || !sink_.end())
        return failed_ = true, false;
    items_.push_back({path, "application/vnd.epub.search-key-map+xml", "search-key-map dictionary",
                      false, true});
    return true;
}

QByteArray SiteWriter::accessibilityMetadata() const
{
    // What a reader who cannot see the pictures may expect: the text is all there as text;
    // the pictures carry the entry's name and their number as alternative text, not a
    // description, so the text alone suffices only for a book without them.
    const bool pictures = std::any_of(items_.begin(), items_.end(), [](const Item &item) {
        return item.mediaType.startsWith("image/");
    });
    QByteArray out = "<meta property=\"schema:accessMode\">textual</meta>\n";
    if (pictures)
        out += "<meta property=\"schema:accessMode\">visual</meta>\n";
    out += pictures ? "<meta property=\"schema:accessModeSufficient\">textual,visual</meta>\n"
                    : "<meta property=\"schema:accessModeSufficient\">textual</meta>\n";
    out += "<meta property=\"schema:accessibilityFeature\">structuralNavigation</meta>\n"
           "<meta property=\"schema:accessibilityFeature\">tableOfContents</meta>\n"
           "<meta property=\"schema:accessibilityFeature\">index</meta>\n";
    if (pictures)
        out += "<meta property=\"schema:accessibilityFeature\">alternativeText</meta>\n";
    out += "<meta property=\"schema:accessibilityHazard\">none</meta>\n"
           "<meta property=\"schema:accessibilitySummary\">";
    out += pictures
               ? "本文、見出し語、読み、関連項目はすべて文字で読めます。図には項目名と番号の代替"
                 "テキストがあります。"
               : "本文、見出し語、読み、関連項目はすべて文字で読めます。";
    out += "</meta>\n";
    return out;
}

QByteArray SiteWriter::writeKanaIndex(const Category &c, const std::vector<uint32_t> &list)
{
    std::array<std::vector<std::pair<QString, uint32_t>>, kanaRows> rows;
    const auto &entries = index_.entries();
    for (uint32_t n : list) {
        const QStringView reading = index_.reading(entries[n]);
        rows[size_t(kanaRow(reading))].push_back({kanaSortKey(reading), n});
    }
    auto rowHref = [&](int row, int page) {
        return number(c.code) + "-k" + number(row) + "-" + number(page) + ext_;
    };
    // A row without entries is shown but not linked, so that the rows keep their places.
    QByteArray nav = "<nav class=\"kana\" aria-label=\"読みの索引\">";
    for (int r = 0; r < kanaRows; ++r) {
        const QByteArray label = escaped(QString::fromUtf16(kanaRowNames[size_t(r)]));
        nav += rows[size_t(r)].empty() ? "<span>" + label + "</span>"
                                       : "<a href=\"" + rowHref(r, 1) + "\">" + label + "</a>";
    }
    nav += "</nav>\n";
    const QString categoryName = QString::fromUtf16(c.name);
    for (int r = 0; r < kanaRows; ++r) {
        auto &row = rows[size_t(r)];
        std::stable_sort(row.begin(), row.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<uint32_t> entriesOfRow;
        for (const auto &[key, n] : row)
            entriesOfRow.push_back(n);
        const QString rowName = QString::fromUtf16(kanaRowNames[size_t(r)]);
        const int pages = int((row.size() + entriesPerIndexPage - 1) / entriesPerIndexPage);
        for (int p = 1; p <= pages; ++p) {
            Page page;
            page.path = "i/" + rowHref(r, p);
            page.title = categoryName + QStringLiteral("（") + rowName + QStringLiteral("）– ") +
                         shortJisyomei_;
            QByteArray &b = page.body;
            b += "<h1>" + escaped(categoryName) + "（" + escaped(rowName) + "）</h1>\n" + nav;
            appendListPage(b, entriesOfRow, p, pages, [&](int to) { return rowHref(r, to); });
            if (!addPage(page))
                return {};
        }
    }
    return nav;
}

bool SiteWriter::writeJumpPages()
{
    // The lists in the order of their numbers, which is the order of their files.
    const auto &jumps = index_.jumps();
    const auto &texts = index_.jumpTexts();
    std::vector<size_t> lists(size_t(index_.listPages()));
    for (size_t j = 0; j < jumps.size(); ++j) {
        if (jumps[j].kind == ExportIndex::JumpKind::List)
            lists[size_t(jumps[j].listPage)] = j;
    }
    Page page;
    int currentFile = -1;
    for (size_t l = 0; l < lists.size(); ++l) {
        const int file = index_.listFileOf(int(l));
        if (file != currentFile) {
            // Reached only through the links of cross-references, not read in turn.
            if (currentFile >= 0 && !addPage(page, false))
                return false;
            currentFile = file;
            page.path = "j/" + number(file) + ext_;
            page.title = QStringLiteral("→") + shortened(texts[lists[l]]) + QStringLiteral(" – ") +
                         shortJisyomei_;
            page.body.clear();
        }
        const ExportIndex::Jump &jump = jumps[lists[l]];
        QByteArray &b = page.body;
        b += "<section class=\"jump\" id=\"j" + number(qint64(l)) + "\">\n<h1>→" +
             escaped(shortened(texts[lists[l]])) + "</h1>\n<p class=\"note\">" +
             number(qint64(jump.hits.size())) + "件</p>\n<ul class=\"hits\">\n";
        for (uint32_t hit : jump.hits)
            b += "<li><a href=\"" + entryHref(hit, 1) + "\">" + escaped(shortTitleOf(hit)) +
                 "</a></li>\n";
        b += "</ul>\n</section>\n";
    }
    return currentFile < 0 || addPage(page, false);
}

void SiteWriter::appendRelated(QByteArray &out, const Entry &e)
{
    const size_t shown =
        std::min(e.related.size(), size_t(dictionary::ResultTables::shownRelatedRows));
    tellHiddenRelated(e, shown, warn_);
    if (shown == 0)
        return;
    out += "<ul class=\"related\">\n";
    for (size_t r = 0; r < shown; ++r) {
        const QString &line = e.related[r];
        const QString text = jumpText(line);
        const ExportIndex::Jump *jump = dictionary::isBlank(text) ? nullptr : index_.jump(text);
        if (jump && jump->kind == ExportIndex::JumpKind::Entry) {
            out += "<li><a href=\"" + entryHref(jump->hits.front(), 1) + "\">";
            appendWhole(out, line);
            out += "</a></li>\n";
            continue;
        }
        if (jump && jump->kind == ExportIndex::JumpKind::List) {
            out += "<li><a href=\"" + jumpHref(jump->listPage, 1) + "\">";
            appendWhole(out, line);
            out += "</a></li>\n";
            continue;
        }
        QString problem;
        const QString label = unresolvedRelated(line, text, jump, problem);
        warn_(Warning::UnresolvedRelated, e.relatedLines[r],
              problem + QStringLiteral("; it is shown as plain text"));
        // The label is shown, not only a tooltip: a phone or an e-reader shows no tooltip.
        out += "<li><span class=\"unresolved\">";
        appendWhole(out, line);
        out += "</span> <span class=\"why\">" + escaped(label) + "</span></li>\n";
    }
    out += "</ul>\n";
}

void SiteWriter::appendPictures(QByteArray &out, const Entry &e)
{
    const size_t shown =
        std::min(e.pictures.size(), size_t(dictionary::ResultTables::shownPictureRows));
    tellHiddenPictures(e, shown, warn_);
    QByteArray figures;
    for (size_t p = 0; p < shown; ++p) {
        const PictureFile &file = pictures_.picture(e.pictures[p]);
        if (file.path.isEmpty()) {
            warn_(file.kind, e.pictureLines[p], file.problem + QStringLiteral("; it is left out"));
            continue;
        }
        // The alt text names the entry and the picture's place among its picture rows; the
        // caption the file's name in the dictionary's folder, without "pic=".
        const QByteArray alt =
            escaped(shortened(e.headword) + QStringLiteral("の図") + QString::number(p + 1));
        figures += "<figure class=\"picture\"><img src=\"../" + file.path + "\" alt=\"" + alt +
                   "\"/><figcaption>" + escaped(file.caption) + "</figcaption></figure>\n";
    }
    if (!figures.isEmpty())
        out += "<div class=\"pictures\">\n" + figures + "</div>\n";
}

void SiteWriter::appendEntry(QByteArray &out, uint32_t n, const Entry &e)
{
    // A name too long to read is cut in the heading; the body begins with the whole of it.
    const QString title = shortTitle(e.headword, e.reading);
    const QString headword = shortened(e.headword);
    const QByteArray rest =
        escaped(QStringView(title).sliced(title.startsWith(headword) ? headword.size() : 0));
    if (epub_) {
        // An entry of a dictionary: an article whose term (dfn) is the headword, so that an
        // e-reader's look-up finds and shows it.
        out += "<article class=\"entry\" epub:type=\"dictentry\" id=\"" + entryId(n) +
               "\">\n<h2><dfn>" + escaped(headword) + "</dfn>" + rest +
               "</h2>\n<div class=\"body\">";
    } else {
        // The headword apart, for the script that makes it the page's title.
        out += "<section class=\"entry\" id=\"" + entryId(n) +
               "\">\n<h2><span class=\"headword\">" + escaped(headword) + "</span>" + rest +
               "</h2>\n<div class=\"body\">";
    }
    // The body's lines as the window shows them: CR LF ends each, and a line feed of its
    // own breaks a line too.
    const QStringView body = withoutTrailingBlankLines(e.body);
    bool first = true;
    qsizetype start = 0;
    Parts parts(out, body.size());
    for (;;) {
        qsizetype end = start;
        while (end < body.size() && body[end] != u'\n' &&
               !(body[end] == u'\r' && end + 1 < body.size() && body[end + 1] == u'\n'))
            ++end;
        if (!first)
            out += "<br/>"; // no line break after it: the body keeps its white space
        first = false;
        parts.append(body.sliced(start, end - start));
        if (end >= body.size())
            break;
        start = end + (body[end] == u'\r' ? 2 : 1);
    }
    parts.finish();
    out += "</div>\n";
    appendRelated(out, e);
    appendPictures(out, e);
    out += epub_ ? "</article>\n" : "</section>\n";
}

bool SiteWriter::writeEntries(QString &why)
{
    dictionary::LineReader reader;
    const dictionary::OpenFile file(reader, options_.dictionaryPath);
    if (!file) {
        why = QStringLiteral("the dictionary cannot be opened again");
        return false;
    }
    const auto &entries = index_.entries();
    EntryReader entryReader(true);
    std::string_view line;
    qint64 lineNumber = 0;
    uint32_t n = 0;
    int currentFile = -1;
    Page page;
    auto flush = [&]() {
        if (currentFile < 0)
            return true;
        if (epub_)
            page.body += "</section>\n";
        return addPage(page);
    };
    while (!entryReader.ended() && reader.next(line)) {
        ++lineNumber;
        if (!entryReader.feed(line, lineNumber))
            continue;
        const Entry &e = entryReader.entry();
        if (n >= entries.size() || entries[n].line != e.line) {
            why = QStringLiteral("the dictionary changed while it was exported");
            return false;
        }
        const int f = index_.fileOf(n);
        if (f != currentFile) {
            if (!flush())
                return false;
            currentFile = f;
            page.path = "e/" + number(f) + ext_;
            page.title = shortened(e.headword) + QStringLiteral(" – ") + shortJisyomei_;
            page.body.clear();
            // The entries of a book are the content of a dictionary, as e-readers know it.
            if (epub_)
                page.body += "<section class=\"dictionary\" epub:type=\"dictionary\">\n";
        }
        appendEntry(page.body, n, e);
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
    return flush();
}

bool SiteWriter::writeSearch(QString &why)
{
    const FileWriter write = [this](const QByteArray &path, const QByteArray &data) {
        return add(path, data, true, nullptr);
    };
    if (!writeHeadwordIndex(index_, *addresses_, write) ||
        !writeFullTextIndex(options_.dictionaryPath, index_, write, why))
        return false;
    if (!options_.searchScript.isEmpty() && !add("search.js", options_.searchScript, true, nullptr))
        return false;
    if (!options_.siteScript.isEmpty() && !add("site.js", options_.siteScript, true, nullptr))
        return false;
    if (!add("folding.js", foldingScript(), true, nullptr))
        return false;

    Page page;
    page.path = "search.html";
    page.title = QStringLiteral("検索 – ") + shortJisyomei_;
    // The two searches of the window that take a text: headword and body.
    page.body = "<h1>検索</h1>\n<fieldset class=\"mode\"><legend>検索の種類</legend>"
                "<label><input type=\"radio\" name=\"mode\" value=\"headword\" "
                "checked=\"checked\"/>見出し</label> <label><input type=\"radio\" "
                "name=\"mode\" value=\"body\"/>本文</label></fieldset>\n"
                "<p id=\"note\" class=\"note\" role=\"status\" aria-live=\"polite\"></p>\n"
                "<ul id=\"hits\" class=\"hits\" data-shown=\"" +
                number(nameCharactersShown) +
                "\"></ul>\n"
                "<noscript><p class=\"note\">検索にはJavaScriptが要ります</p></noscript>\n"
                "<script src=\"folding.js\" defer=\"defer\"></script>\n"
                "<script src=\"search.js\" defer=\"defer\"></script>\n";
    return add(page.path, document(page), true, nullptr) &&
           add("style.css", options_.styleSheet, true, nullptr);
}

bool SiteWriter::writePackage()
{
    if (!add("style.css", options_.styleSheet, true, "text/css"))
        return false;

    // The navigation document: the title page and the eight listings, each listing with
    // its index pages.
    Page nav;
    nav.path = "nav.xhtml";
    nav.title = shortJisyomei_;
    QByteArray &b = nav.body;
    b += "<nav epub:type=\"toc\" id=\"toc\">\n<h1>" + escaped(shortJisyomei_) +
         "</h1>\n<ol>\n<li><a href=\"title.xhtml\">表紙</a></li>\n";
    for (const Category &c : categories) {
        if (!hasEntries(c.code))
            continue;
        b += "<li><a href=\"" + indexHref(c.code, 1, 0) + "\">" +
             escaped(QString::fromUtf16(c.name)) + "</a>";
        const int pages = indexPages_[size_t(c.code - 1)];
        if (pages > 1) {
            // Each index page by the headwords it runs from and to, not by its number.
            const std::vector<uint32_t> list = entriesOf(c.code);
            b += "\n<ol>\n";
            for (int p = 1; p <= pages; ++p) {
                const size_t first = size_t(p - 1) * entriesPerIndexPage;
                const size_t last = std::min(list.size(), first + entriesPerIndexPage) - 1;
                b += "<li><a href=\"" + indexHref(c.code, p, 0) + "\">" +
                     rangeLabel(index_.headword(index_.entries()[list[first]]),
                                index_.headword(index_.entries()[list[last]])) +
                     "</a></li>\n";
            }
            b += "</ol>\n";
        }
        b += "</li>\n";
    }
    // Every entry by the syllabary's row of its reading, and each row by the readings its
    // pages run from and to.
    int firstRow = 0;
    while (firstRow < kanaRows && kanaEntries_[size_t(firstRow)].empty())
        ++firstRow;
    if (firstRow < kanaRows) {
        b += "<li><a href=\"" + kanaIndexHref(firstRow, 1, 0) + "\">五十音</a>\n<ol>\n";
        for (int row = firstRow; row < kanaRows; ++row) {
            const std::vector<uint32_t> &list = kanaEntries_[size_t(row)];
            if (list.empty())
                continue;
            b += "<li><a href=\"" + kanaIndexHref(row, 1, 0) + "\">" +
                 escaped(QString::fromUtf16(kanaRowLabels[size_t(row)])) + "</a>";
            const size_t pages = (list.size() + entriesPerIndexPage - 1) / entriesPerIndexPage;
            if (pages > 1) {
                b += "\n<ol>\n";
                for (size_t p = 1; p <= pages; ++p) {
                    const size_t first = (p - 1) * entriesPerIndexPage;
                    const size_t last = std::min(list.size(), first + entriesPerIndexPage) - 1;
                    b += "<li><a href=\"" + kanaIndexHref(row, int(p), 0) + "\">" +
                         rangeLabel(index_.reading(index_.entries()[list[first]]),
                                    index_.reading(index_.entries()[list[last]])) +
                         "</a></li>\n";
                }
                b += "</ol>\n";
            }
            b += "</li>\n";
        }
        b += "</ol>\n</li>\n";
    }
    b += "</ol>\n</nav>\n<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n"
         "<ol>\n<li><a epub:type=\"cover\" href=\"title.xhtml\">表紙</a></li>\n"
         "<li><a epub:type=\"toc\" href=\"nav.xhtml\">目次</a></li>\n</ol>\n</nav>\n";
    if (!add(nav.path, document(nav), true, "application/xhtml+xml", true, true, "nav") ||
        !writeSearchKeyMap())
        return false;

    QByteArray opf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                     "unique-identifier=\"uid\" xml:lang=\"" +
                     language_ +
                     "\">\n"
                     "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                     "<dc:identifier id=\"uid\">urn:uuid:" +
                     escaped(options_.identifier) + "</dc:identifier>\n<dc:title>" +
                     escaped(jisyomei_) + "</dc:title>\n<dc:language>" + language_ +
                     "</dc:language>\n"
                     // A dictionary, as e-readers know one: its entries are looked up by the
                     // search key map, in the book's language.
                     "<dc:type>dictionary</dc:type>\n<meta property=\"source-language\">" +
                     language_ + "</meta>\n<meta property=\"target-language\">" + language_ +
                     "</meta>\n<meta property=\"dictionary-type\">encyclopedia</meta>\n" +
                     accessibilityMetadata();
    if (!options_.author.isEmpty())
        opf += "<dc:creator>" + escaped(options_.author) + "</dc:creator>\n";
    if (!options_.publisher.isEmpty())
        opf += "<dc:publisher>" + escaped(options_.publisher) + "</dc:publisher>\n";
    opf += "<meta property=\"dcterms:modified\">" + options_.modified.toUtf8() + "</meta>\n";
    if (!options_.cover.bytes.isEmpty())
        opf += "<meta name=\"cover\" content=\"item0\"/>\n";
    opf += "</metadata>\n<manifest>\n";
    // The cover picture is the first item when there is one.
    QByteArray spine;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item &item = items_[i];
        const QByteArray id = "item" + number(qint64(i));
        opf += "<item id=\"" + id + "\" href=\"" + item.path + "\" media-type=\"" + item.mediaType +
               "\"";
        if (!item.properties.isEmpty())
            opf += " properties=\"" + item.properties + "\"";
        opf += "/>\n";
        if (item.spine) {
            spine += "<itemref idref=\"" + id + "\"";
            if (!item.linear)
                spine += " linear=\"no\"";
            spine += "/>\n";
        }
    }
    opf += "</manifest>\n<spine>\n" + spine + "</spine>\n</package>\n";
    return add("package.opf", opf, true, nullptr);
}

} // namespace

const char *warningName(Warning kind)
{
    switch (kind) {
    case Warning::NoTitle:
        return "no-title";
    case Warning::CutRecord:
        return "file-ends-in-record";
    case Warning::HiddenRelated:
        return "hidden-cross-references";
    case Warning::HiddenPictures:
        return "hidden-pictures";
    case Warning::UnresolvedRelated:
        return "unresolved-cross-reference";
    case Warning::PictureLeftOut:
        return "picture-left-out";
    case Warning::OutsidePicture:
        return "outside-picture";
    case Warning::Cover:
        return "cover";
    }
    return "unknown";
}

QByteArray coverExtension(const QByteArray &bytes)
{
    switch (pictureKind(bytes)) {
    case PictureKind::Png:
        return "png";
    case PictureKind::Jpeg:
        return "jpg";
    default:
        return {};
    }
}

QString dictionaryIdentifier(const QString &path, QString &why)
{
    // The namespace of our identifiers, fixed once: with it, a dictionary's identifier
    // depends on its bytes alone.
    static const QUuid space(QStringLiteral("{6d1f3a52-9c4e-4b7a-8f0d-2e5b7c91a3d4}"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return {};
    }
    return QUuid::createUuidV5(space, hash.result()).toString(QUuid::WithoutBraces);
}

void tellHiddenRelated(const Entry &e, size_t shown, const WarningHandler &warn)
{
    if (e.related.size() > shown)
        warn(Warning::HiddenRelated, e.relatedLines[shown],
             QStringLiteral("the entry '%1' has %2 cross-references; the window shows the "
                            "first 20, and so does the export")
                 .arg(e.headword)
                 .arg(e.related.size()));
}

void tellHiddenPictures(const Entry &e, size_t shown, const WarningHandler &warn)
{
    if (e.pictures.size() > shown)
        warn(Warning::HiddenPictures, e.pictureLines[shown],
             QStringLiteral("the entry '%1' has %2 picture lines; the window shows the first "
                            "10, and so does the export")
                 .arg(e.headword)
                 .arg(e.pictures.size()));
}

QString dictionaryTitle(const QString &path, const WarningHandler &warn)
{
    QString dictionaryTitle;
    dictionary::titleLookup(path, dictionaryTitle);
    if (dictionaryTitle.isEmpty()) {
        dictionaryTitle = QFileInfo(path).fileName();
        warn(Warning::NoTitle, 0,
             QStringLiteral("no line contains '辞書': the file name stands for the title"));
    }
    return dictionaryTitle;
}

QString unresolvedRelated(const QString &line, const QString &text, const ExportIndex::Jump *jump,
                          QString &problem)
{
    QString label = readertexts::nothingFound;
    if (!jump)
        problem = QStringLiteral("the cross-reference ") + quoted(line) +
                  QStringLiteral(" names no term: choosing it does nothing");
    else if (jump->kind == ExportIndex::JumpKind::None)
        problem = QStringLiteral("the cross-reference ") + quoted(line) +
                  QStringLiteral(" finds no entry: its jump search for ") + quoted(text) +
                  QStringLiteral(" has no hit");
    else if (jump->kind == ExportIndex::JumpKind::Failed) {
        problem = QStringLiteral("the cross-reference ") + quoted(line) +
                  QStringLiteral(" leads nowhere: its jump search for ") + quoted(text) +
                  (jump->tooMany ? QStringLiteral(" finds more than 5001 entries, and fails")
                                 : QStringLiteral(" fails"));
        label = jump->tooMany ? tooManyHits : readertexts::readFailed;
    } else {
        problem = QStringLiteral("the cross-reference ") + quoted(line) +
                  QStringLiteral(" finds a record that the listing of every entry does "
                                 "not show, so it has no page");
        label = noPage;
    }
    return label;
}

QByteArray escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1StringView("&amp;");
            break;
        case u'<':
            out += QLatin1StringView("&lt;");
            break;
        case u'>':
            out += QLatin1StringView("&gt;");
            break;
        case u'"':
            out += QLatin1StringView("&quot;");
            break;
        case u'\t':
            out += c;
            break;
        default:
            if (c.unicode() < 0x20)
                out += QChar(0x2400 + c.unicode());
            else if (c.unicode() == 0x7F)
                out += QChar(0x2421);
            else if (c.unicode() >= 0x80 && c.unicode() <= 0x9F) // C1 controls
                out += QChar(0xFFFD);
            else if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                out += QChar(0xFFFD);
            else
                out += c;
        }
    }
    return out.toUtf8();
}

bool writeSite(const ExportIndex &index, const SiteOptions &options, Sink &sink,
               const WarningHandler &warn, QString &why)
{
    SiteWriter writer(index, options, sink, warn);
    return writer.write(why);
}

} // namespace jtnexport
