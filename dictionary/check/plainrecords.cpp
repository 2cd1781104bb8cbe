#include "dictionary/check/plainrecords.h"

#include "dictionary/bytesearch.h"
#include "dictionary/check/crossreferencepass.h"
#include "dictionary/check/line.h"
#include "dictionary/check/linebytes.h"
#include "dictionary/check/lookalike.h"
#include "dictionary/recordgrammar.h"

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dictionary::checking {

bool SpanLines::next(std::string_view &line)
{
    if (at_ == end_)
        return false;
    const char *cr = nullptr;
#if defined(__SSE2__)
    // Most lines are short: their CR is among the next 16 bytes, found in one compare.
    if (end_ - at_ >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at_));
        const unsigned found =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
        if (found != 0)
            cr = at_ + __builtin_ctz(found);
    }
#endif
    if (!cr)
        cr = static_cast<const char *>(std::memchr(at_, '\r', size_t(end_ - at_)));
    if (!cr) {
        // The file's last line, without a break.
        line = std::string_view(at_, size_t(end_ - at_));
        at_ = end_;
        return true;
    }
    line = std::string_view(at_, size_t(cr - at_));
    at_ = cr + 1;
    if (at_ < end_ && *at_ == '\n')
        ++at_;
    return true;
}

void Chunk::clearFound()
{
    records.clear();
    names.clear();
    crossReferences.clear();
    pictures.clear();
    total = PlainRecord();
}

namespace {

using Step = RecordWalk::Step;

// The walk over one chunk; see findPlainRecords.
class Walker
{
public:
    explicit Walker(Chunk &chunk) : c_(chunk), all_(chunk.bytes) {}
    void run();

private:
    std::uint32_t offset(const char *at) const { return std::uint32_t(at - all_.data()); }
    void start(std::uint32_t index, std::string_view bytes);
    void take(const Line &l, Step step, std::uint32_t index);
    void close(std::uint32_t index, const char *end);
    void drop();

    Chunk &c_;
    std::string_view all_;
    const ByteFinder title_{titleMarkBytes};
    size_t nextTitle_ = 0; // the next place of the title's bytes in the chunk, or npos
    bool open_ = false;    // inside a record that the walk started
    bool plain_ = false;
    PlainRecord r_;
    std::uint32_t highLines_ = 0;
    std::uint64_t headwordName_ = 0, readingName_ = 0;
};

void Walker::start(std::uint32_t index, std::string_view bytes)
{
    drop();
    open_ = plain_ = true;
    r_ = PlainRecord();
    r_.begin = offset(bytes.data());
    r_.line = index;
    r_.code = std::uint8_t(markerCodeOf(bytes));
    highLines_ = 0;
}

// A record not taken whole: what was kept of it goes.
void Walker::drop()
{
    if (!open_)
        return;
    open_ = false;
    c_.crossReferences.resize(c_.total.crossReferencesBefore);
    c_.pictures.resize(c_.total.picturesBefore);
}

void Walker::take(const Line &l, Step step, std::uint32_t index)
{
    // Every pass: a LF, a byte that makes no character; the byte pass counts the lines with
    // a high byte, and wants to know whether one is no UTF-8.
    if (l.scan.lineFeed || l.scan.bad.first >= 0)
        plain_ = false;
    if (l.scan.high) {
        ++highLines_;
        if (!r_.notUtf8 && !looksLikeUtf8(l.bytes))
            r_.notUtf8 = true;
    }
    switch (step) {
    case Step::Headword:
        if (l.recordEnd() || l.fileEnd() || l.marker || l.bytes.empty())
            plain_ = false;
        r_.headword = offset(l.bytes.data());
        r_.headwordLength = std::uint32_t(l.bytes.size());
        headwordName_ = nameHash(l.bytes);
        return;
    case Step::Reading:
        if (l.recordEnd() || l.fileEnd() || l.marker)
            plain_ = false;
        readingName_ = nameHash(l.bytes);
        return;
    case Step::Body:
        break;
    default:
        return;
    }
    if (l.marker || l.fileEnd()) {
        plain_ = false;
    } else if (l.crossReference()) {
        const std::string_view term = crossReferenceTermBytes(l.bytes);
        if (++r_.related >= relatedSlots || isBlankBytes(term))
            plain_ = false;
        else if (plain_)
            c_.crossReferences.push_back({nameHash(term), index});
    } else if (l.picture()) {
        if (++r_.pictures >= pictureSlots)
            plain_ = false;
        else if (plain_)
            c_.pictures.push_back({index, offset(l.bytes.data()), std::uint32_t(l.bytes.size())});
    } else if (lookAlike(l).kind != LookAlike::None) {
        plain_ = false;
    }
}

void Walker::close(std::uint32_t index, const char *end)
{
    if (!plain_) {
        drop();
        return;
    }
    open_ = false;
    r_.end = offset(end);
    r_.lines = index - r_.line + 1;
    while (nextTitle_ != ByteFinder::npos && nextTitle_ < r_.begin)
        nextTitle_ = title_.find(all_, nextTitle_ + 1);
    r_.titleMark = nextTitle_ != ByteFinder::npos && nextTitle_ < r_.end;

    PlainRecord &sums = c_.total;
    r_.highLinesBefore = sums.highLinesBefore;
    r_.crossReferencesBefore = sums.crossReferencesBefore;
    r_.picturesBefore = sums.picturesBefore;
    r_.codesBefore = sums.codesBefore;
    sums.highLinesBefore += highLines_;
    sums.crossReferencesBefore = std::uint32_t(c_.crossReferences.size());
    sums.picturesBefore = std::uint32_t(c_.pictures.size());
    ++sums.codesBefore[r_.code];
    c_.names.push_back(headwordName_);
    c_.names.push_back(readingName_);
    c_.records.push_back(r_);
}

void Walker::run()
{
    nextTitle_ = title_.find(all_);
    SpanLines lines(all_.data(), all_.data() + all_.size());
    RecordWalk walk(passingOverPolicy);
    Line l;
    std::string_view bytes;
    for (std::uint32_t index = 0; lines.next(bytes); ++index) {
        // Classified as the checker classifies a line that a search may read.
        l.bytes = bytes;
        l.decoded = false;
        l.marker = markerCodeOf(bytes);
        l.scan = scanBytes(bytes);
        l.kind = bodyLine(bytes, l.scan.arrow, l.scan.equalsSign);
        const Step step = walk.step(l.marker, l.kind);
        switch (step) {
        case Step::FileEnd:
            // No search reads on: what follows goes through the passes line by line.
            drop();
            return;
        case Step::RecordStart:
            start(index, bytes);
            take(l, step, index);
            break;
        case Step::Headword:
        case Step::Reading:
        case Step::Body:
            take(l, step, index);
            break;
        case Step::RecordEnd:
            take(l, step, index);
            close(index, lines.at());
            break;
        default:
            break;
        }
    }
    drop();
}

} // namespace

void findPlainRecords(Chunk &chunk)
{
    chunk.clearFound();
    try {
        Walker(chunk).run();
    } catch (const std::bad_alloc &) {
        chunk.clearFound();
    }
}

} // namespace dictionary::checking
