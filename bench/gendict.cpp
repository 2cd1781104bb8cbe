// gendict: writes a synthetic dictionary file for the benchmark.
//
//   gendict SIZE_MB OUTPUT [--plant TEXT COUNT] [--plant-body TEXT COUNT] [--prefix-every N]
//
// The file is well formed: a title line, records of marker, headword, reading, body lines
// and "/", then "*end"; code page 932, CR LF line ends. Its content comes from the invented
// vocabulary of vocabulary.h and a fixed seed, so the same arguments give the same bytes.
//
// --plant puts TEXT into the headwords of exactly COUNT records spread evenly over the
// file, so that a headword search for TEXT has COUNT hits. --plant-body puts TEXT into one
// body line of exactly COUNT records, so that a body search for it has COUNT hits. Every
// other record is drawn again until it does not contain the text where that search looks.
// Without the options the defaults below are planted. The texts are given in UTF-8. A
// COUNT written "/N" means one record in N (at least one record).
//
// --prefix-every N makes another distribution: short lines (six to eighteen body lines of
// about a dozen characters, a cross-reference line in about one line of eight), and in
// about one record in N a body line holds the first two characters of the body text
// without the rest of it, so that a search for the whole text meets its beginning often.
//
// On success it prints, tab-separated, one line each: "records N", "bytes N",
// "headword TEXT COUNT", "body TEXT COUNT".

#include "vocabulary.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t fixedSeed = 0x7175656c766f7261;
constexpr const char *defaultHeadwordText = "ゼフィロン";
constexpr long defaultHeadwordCount = 16;
constexpr const char *defaultBodyText = "翡翠杯";
constexpr long defaultBodyCount = 8;
constexpr const char *titleText = "改訂ヴェルタ事典 ベンチマーク用合成辞書";
// A record that keeps drawing a planted text after this many tries means the text is
// part of the vocabulary itself.
constexpr int maximumDraws = 1000;

// SplitMix64: the same sequence on every platform and compiler, unlike the standard
// distributions.
class Random
{
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1.
    int below(int n) { return int((static_cast<unsigned __int128>(next()) * unsigned(n)) >> 64); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int p) { return below(100) < p; }
    template <typename T> const T &pick(const std::vector<T> &items)
    {
        return items[size_t(below(int(items.size())))];
    }

private:
    std::uint64_t state_;
};

// Code page 932 bytes with their length in characters.
struct Text
{
    std::string bytes;
    int chars = 0;

    void append(const Text &other)
    {
        bytes += other.bytes;
        chars += other.chars;
    }
};

class Encoder
{
public:
    Encoder() : cd_(iconv_open("CP932", "UTF-8")) {}
    ~Encoder()
    {
        if (valid())
            iconv_close(cd_);
    }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // False when the text holds a character that code page 932 lacks.
    bool encode(std::string_view utf8, Text &out)
    {
        out = Text();
        for (unsigned char c : utf8) {
            if ((c & 0xC0) != 0x80)
                ++out.chars;
        }
        out.bytes.resize(utf8.size() * 2 + 4);
        char *in = const_cast<char *>(utf8.data());
        size_t inLeft = utf8.size();
        char *to = out.bytes.data();
        size_t toLeft = out.bytes.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &in, &inLeft, &to, &toLeft) == size_t(-1))
            return false;
        out.bytes.resize(out.bytes.size() - toLeft);
        return true;
    }

private:
    iconv_t cd_;
};

struct Word
{
    Text text;
    Text reading;
};

// A sentence pattern cut at its slots: a piece is either literal text or a slot letter.
struct Piece
{
    char slot = 0;
    Text literal;
};
using Pattern = std::vector<Piece>;

// The vocabulary converted to code page 932 once.
struct Vocabulary
{
    std::vector<Word> stems, names;
    std::vector<Word> termEndings, bookEndings, headquartersEndings, churchEndings, otherEndings,
        placeEndings;
    std::vector<Text> nouns, predicates, openers, digits;
    std::vector<Pattern> sentences;
    Pattern plantedSentence;
    Text middleDot, arrow;
};

class VocabularyBuilder
{
public:
    explicit VocabularyBuilder(Encoder &encoder) : encoder_(encoder) {}

    bool build(Vocabulary &v)
    {
        words(vocabulary::stems, v.stems);
        words(vocabulary::names, v.names);
        words(vocabulary::termEndings, v.termEndings);
        words(vocabulary::bookEndings, v.bookEndings);
        words(vocabulary::headquartersEndings, v.headquartersEndings);
        words(vocabulary::churchEndings, v.churchEndings);
        words(vocabulary::otherEndings, v.otherEndings);
        words(vocabulary::placeEndings, v.placeEndings);
        texts(vocabulary::nouns, v.nouns);
        texts(vocabulary::predicates, v.predicates);
        texts(vocabulary::openers, v.openers);
        for (const char *digit : {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"})
            v.digits.push_back(text(digit));
        for (const char *sentence : vocabulary::sentences)
            v.sentences.push_back(pattern(sentence));
        v.plantedSentence = pattern(vocabulary::plantedSentence);
        v.middleDot = text("・");
        v.arrow = text("→");
        return ok_;
    }

private:
    Text text(const char *utf8)
    {
        Text t;
        if (!encoder_.encode(utf8, t)) {
            std::fprintf(stderr, "gendict: not in code page 932: %s\n", utf8);
            ok_ = false;
        }
        return t;
    }
    template <typename Source> void words(const Source &source, std::vector<Word> &out)
    {
        for (const vocabulary::Word &w : source)
            out.push_back({text(w.text), text(w.reading)});
    }
    template <typename Source> void texts(const Source &source, std::vector<Text> &out)
    {
        for (const char *t : source)
            out.push_back(text(t));
    }
    Pattern pattern(std::string_view utf8)
    {
        Pattern p;
        while (!utf8.empty()) {
            size_t open = utf8.find('{');
            if (open != 0) {
                p.push_back({0, text(std::string(utf8.substr(0, open)).c_str())});
                utf8.remove_prefix(open == std::string_view::npos ? utf8.size() : open);
                continue;
            }
            p.push_back({utf8[1], {}});
            utf8.remove_prefix(3);
        }
        return p;
    }

    Encoder &encoder_;
    bool ok_ = true;
};

struct Record
{
    char marker = 'Y';
    Word headword;
    std::vector<std::string> bodyLines;
    // Headword, reading and the body lines that are neither cross-reference nor picture
    // lines, with nothing between: the text that a body search tests.
    std::string searched;
};

// What the planted texts need of the record being drawn.
struct Plan
{
    bool headword = false;
    bool body = false;
};

class RecordMaker
{
public:
    RecordMaker(const Vocabulary &v, Random &random, const Text &headwordText, const Text &bodyText)
        : v_(v), random_(random), headwordText_(headwordText), bodyText_(bodyText)
    {
    }
    // Short records, and the body text's beginning in one record in prefixEvery.
    void makeShort(const Text *prefix, int prefixEvery)
    {
        prefix_ = prefix;
        prefixEvery_ = prefixEvery;
    }

    void make(long number, Plan plan, Record &r)
    {
        r.marker = category();
        r.headword = headword(r.marker);
        if (plan.headword) {
            if (random_.percent(50))
                r.headword.text = join(headwordText_, r.headword.text);
            else
                r.headword.text.append(headwordText_);
        }
        r.bodyLines.clear();
        r.searched = r.headword.text.bytes + r.headword.reading.bytes;
        if (prefix_ != nullptr) {
            makeShortBody(plan, r);
            return;
        }

        const int paragraphs = random_.between(3, 8);
        const int plantedParagraph = plan.body ? random_.below(paragraphs) : -1;
        const bool picturesFirst = random_.percent(50);
        const int pictures = random_.percent(15) ? random_.between(1, 2) : 0;
        if (picturesFirst)
            addPictures(number, pictures, r);
        for (int i = 0; i < paragraphs; ++i) {
            if (i > 0 && random_.percent(3))
                r.bodyLines.emplace_back();
            Text line = paragraph();
            if (i == plantedParagraph)
                line.append(sentence(v_.plantedSentence));
            r.searched += line.bytes;
            r.bodyLines.push_back(std::move(line.bytes));
        }
        if (!picturesFirst)
            addPictures(number, pictures, r);
        if (!recent_.empty() && random_.percent(40)) {
            const int references = random_.between(1, 3);
            for (int i = 0; i < references; ++i)
                r.bodyLines.push_back(v_.arrow.bytes + random_.pick(recent_).bytes);
        }
    }

    // Six to eighteen short lines, one in eight of them a cross-reference line.
    void makeShortBody(Plan plan, Record &r)
    {
        const int lines = random_.between(6, 18);
        const int plantedLine = plan.body ? random_.below(lines) : -1;
        const int prefixLine = random_.below(prefixEvery_) == 0 ? random_.below(lines) : -1;
        for (int i = 0; i < lines; ++i) {
            if (!recent_.empty() && i != plantedLine && i != prefixLine && random_.below(8) == 0) {
                r.bodyLines.push_back(v_.arrow.bytes + random_.pick(recent_).bytes);
                continue;
            }
            Text line;
            const int length = random_.between(6, 16);
            while (line.chars < length)
                line.append(random_.percent(50) ? random_.pick(v_.nouns) : stemOrName().text);
            if (i == prefixLine) {
                line.append(*prefix_);
                line.append(random_.pick(v_.nouns));
            }
            if (i == plantedLine)
                line.append(bodyText_);
            r.searched += line.bytes;
            r.bodyLines.push_back(std::move(line.bytes));
        }
    }

    // Makes a headword a target of later cross-reference lines.
    void remember(const Text &headword)
    {
        if (recent_.size() < 64)
            recent_.push_back(headword);
        else
            recent_[size_t(random_.below(64))] = headword;
    }

private:
    static Text join(const Text &a, const Text &b)
    {
        Text t = a;
        t.append(b);
        return t;
    }
    static Word join(const Word &a, const Word &b)
    {
        return {join(a.text, b.text), join(a.reading, b.reading)};
    }

    char category()
    {
        // Percentages of the seven categories, in the order of their codes 1 to 7.
        static constexpr struct
        {
            char marker;
            int share;
        } shares[] = {{'Y', 30}, {'G', 10}, {'H', 8}, {'P', 20}, {'C', 10}, {'K', 7}, {'D', 15}};
        int roll = random_.below(100);
        for (const auto &s : shares) {
            if (roll < s.share)
                return s.marker;
            roll -= s.share;
        }
        return 'Y';
    }

    const Word &stemOrName() { return random_.percent(60) ? stem() : name(); }
    const Word &stem() { return random_.pick(v_.stems); }
    const Word &name() { return random_.pick(v_.names); }

    Word headword(char marker)
    {
        switch (marker) {
        case 'G':
            return join(stemOrName(), random_.pick(v_.bookEndings));
        case 'H':
            return join(stem(), random_.pick(v_.headquartersEndings));
        case 'P':
            if (random_.percent(40))
                return name();
            return join(join(name(), {v_.middleDot, v_.middleDot}), name());
        case 'C':
            return join(stemOrName(), random_.pick(v_.churchEndings));
        case 'K':
            return join(stemOrName(), random_.pick(v_.otherEndings));
        case 'D':
            return join(stemOrName(), random_.pick(v_.placeEndings));
        default: {
            const int roll = random_.below(10);
            if (roll < 4)
                return join(stem(), random_.pick(v_.termEndings));
            if (roll < 7)
                return join(stem(), stem());
            return stem();
        }
        }
    }

    Text year()
    {
        Text t;
        int value = random_.between(120, 1980);
        char reversed[8];
        int n = 0;
        for (; value > 0; value /= 10)
            reversed[n++] = char(value % 10);
        while (n > 0)
            t.append(v_.digits[size_t(reversed[--n])]);
        return t;
    }

    Text sentence(const Pattern &pattern)
    {
        Text t;
        for (const Piece &piece : pattern) {
            switch (piece.slot) {
            case 0:
                t.append(piece.literal);
                break;
            case 'S':
                t.append(stemOrName().text);
                break;
            case 'N':
                t.append(random_.pick(v_.nouns));
                break;
            case 'V':
                t.append(random_.pick(v_.predicates));
                break;
            case 'C':
                t.append(random_.pick(v_.openers));
                break;
            case 'Y':
                t.append(year());
                break;
            case 'E':
                t.append(random_.percent(50) ? random_.pick(v_.termEndings).text
                                             : random_.pick(v_.bookEndings).text);
                break;
            case 'T':
                t.append(bodyText_);
                break;
            }
        }
        return t;
    }

    // A paragraph of 80 to 300 characters made of whole sentences.
    Text paragraph()
    {
        const int length = random_.between(80, 300);
        Text t;
        while (t.chars < length) {
            Text s = sentence(random_.pick(v_.sentences));
            if (t.chars >= 80 && t.chars + s.chars > 300)
                break;
            t.append(s);
        }
        return t;
    }

    void addPictures(long number, int count, Record &r)
    {
        for (int i = 0; i < count; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "pic=images/%c%06ld_%d.png", r.marker + 32, number,
                          i + 1);
            r.bodyLines.emplace_back(line);
        }
    }

    const Vocabulary &v_;
    Random &random_;
    const Text &headwordText_;
    const Text &bodyText_;
    const Text *prefix_ = nullptr;
    int prefixEvery_ = 0;
    std::vector<Text> recent_;
};

// The record numbers 0 to records - 1 that receive a planted text: count of them, evenly
// spread, each in the middle of its share of the file.
std::vector<bool> spread(long records, long count)
{
    std::vector<bool> planted(size_t(records), false);
    for (long i = 0; i < count; ++i)
        planted[size_t((2 * i + 1) * records / (2 * count))] = true;
    return planted;
}

bool contains(std::string_view haystack, const std::string &needle)
{
    return !needle.empty() && haystack.find(needle) != std::string_view::npos;
}

// Byte tests: a text that occurs in decoded characters also occurs in the bytes, so a
// record that passes these tests surely lacks the text (a byte match across a character
// boundary only costs one more draw).
bool headwordSearchFinds(const Record &r, const std::string &text)
{
    // The headword search tests the headword, two spaces and the reading as one text.
    return contains(r.headword.text.bytes + "  " + r.headword.reading.bytes, text);
}

class Output
{
public:
    explicit Output(std::FILE *file) : file_(file) { buffer_.reserve(capacity + 65536); }

    void line(std::string_view bytes)
    {
        buffer_ += bytes;
        buffer_ += "\r\n";
        if (buffer_.size() >= capacity)
            flush();
    }
    bool flush()
    {
        if (!buffer_.empty() &&
            std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            ok_ = false;
        written_ += buffer_.size();
        buffer_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }
    std::uint64_t written() const { return written_; }

private:
    static constexpr size_t capacity = 1 << 20;
    std::FILE *file_;
    std::string buffer_;
    std::uint64_t written_ = 0;
    bool ok_ = true;
};

void writeRecord(const Record &r, Output &out)
{
    const char marker[2] = {r.marker, 0};
    out.line(marker);
    out.line(r.headword.text.bytes);
    out.line(r.headword.reading.bytes);
    for (const std::string &line : r.bodyLines)
        out.line(line);
    out.line("/");
}

std::uint64_t recordBytes(const Record &r)
{
    std::uint64_t n =
        2 + r.headword.text.bytes.size() + 2 + r.headword.reading.bytes.size() + 2 + 3;
    for (const std::string &line : r.bodyLines)
        n += line.size() + 2;
    return n;
}

// How many records make a file of about the given size, from the mean size of a sample.
long recordsFor(std::uint64_t bytes, const Vocabulary &v, const Text &headwordText,
                const Text &bodyText, const Text *prefix, int prefixEvery)
{
    Random random(fixedSeed ^ 0x5a5a5a5a5a5a5a5a);
    RecordMaker maker(v, random, headwordText, bodyText);
    if (prefix != nullptr)
        maker.makeShort(prefix, prefixEvery);
    constexpr int sample = 4096;
    std::uint64_t total = 0;
    Record r;
    for (int i = 0; i < sample; ++i) {
        maker.make(i, {}, r);
        maker.remember(r.headword.text);
        total += recordBytes(r);
    }
    const double mean = double(total) / sample;
    return std::max(1L, std::lround(double(bytes) / mean));
}

struct Options
{
    double megabytes = 0;
    const char *output = nullptr;
    const char *headwordText = defaultHeadwordText;
    long headwordCount = defaultHeadwordCount;
    const char *bodyText = defaultBodyText;
    long bodyCount = defaultBodyCount;
    // A count "/N": one record in N (headword, body).
    long headwordEvery = 0, bodyEvery = 0;
    long prefixEvery = 0; // 0: the long records without the body text's beginning
};

bool parseCount(const char *s, long &count)
{
    char *end = nullptr;
    errno = 0;
    count = std::strtol(s, &end, 10);
    return errno == 0 && end != s && *end == 0 && count >= 0;
}

bool parse(std::span<char *> args, Options &o)
{
    std::vector<const char *> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--plant" || a == "--plant-body") {
            if (i + 2 >= args.size())
                return false;
            const bool body = a == "--plant-body";
            (body ? o.bodyText : o.headwordText) = args[i + 1];
            const char *count = args[i + 2];
            long &every = body ? o.bodyEvery : o.headwordEvery;
            every = 0;
            if (*count == '/' && (!parseCount(count + 1, every) || every == 0))
                return false;
            if (*count != '/' && !parseCount(count, body ? o.bodyCount : o.headwordCount))
                return false;
            i += 2;
        } else if (a == "--prefix-every") {
            if (i + 1 >= args.size() || !parseCount(args[i + 1], o.prefixEvery) ||
                o.prefixEvery == 0 || o.prefixEvery > 1000000)
                return false;
            i += 1;
        } else if (a.starts_with("--")) {
            return false;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2)
        return false;
    char *end = nullptr;
    o.megabytes = std::strtod(positional[0], &end);
    o.output = positional[1];
    return end != positional[0] && *end == 0 && o.megabytes > 0 && o.megabytes <= 65536 &&
           *o.headwordText && *o.bodyText;
}

int run(const Options &o)
{
    Encoder encoder;
    if (!encoder.valid()) {
        std::fprintf(stderr, "gendict: iconv has no conversion from UTF-8 to CP932\n");
        return 1;
    }
    Vocabulary v;
    Text headwordText, bodyText, title;
    if (!VocabularyBuilder(encoder).build(v))
        return 1;
    for (auto [utf8, text] : {std::pair{o.headwordText, &headwordText},
                              std::pair{o.bodyText, &bodyText}, std::pair{titleText, &title}}) {
        if (!encoder.encode(utf8, *text)) {
            std::fprintf(stderr, "gendict: not in code page 932: %s\n", utf8);
            return 1;
        }
    }

    // The body text's first two characters (UTF-8 lead bytes start them).
    Text prefix;
    if (o.prefixEvery > 0) {
        const std::string_view whole(o.bodyText);
        size_t end = 0;
        for (int chars = 0; end < whole.size(); ++end) {
            if ((static_cast<unsigned char>(whole[end]) & 0xC0) != 0x80 && chars++ == 2)
                break;
        }
        if (!encoder.encode(whole.substr(0, end), prefix) || prefix.chars != 2 ||
            prefix.bytes == bodyText.bytes) {
            std::fprintf(stderr, "gendict: --prefix-every needs a body text of three or more "
                                 "characters\n");
            return 1;
        }
    }

    const auto targetBytes = std::uint64_t(o.megabytes * 1024 * 1024);
    const long records = recordsFor(targetBytes, v, headwordText, bodyText,
                                    o.prefixEvery > 0 ? &prefix : nullptr, int(o.prefixEvery));
    const long headwordCount =
        o.headwordEvery > 0 ? std::max(1L, records / o.headwordEvery) : o.headwordCount;
    const long bodyCount = o.bodyEvery > 0 ? std::max(1L, records / o.bodyEvery) : o.bodyCount;
    if (headwordCount > records || bodyCount > records) {
        std::fprintf(stderr, "gendict: %ld records cannot hold %ld planted texts\n", records,
                     std::max(headwordCount, bodyCount));
        return 1;
    }
    const std::vector<bool> headwordPlants = spread(records, headwordCount);
    const std::vector<bool> bodyPlants = spread(records, bodyCount);

    std::FILE *file = std::fopen(o.output, "wb");
    if (!file) {
        std::fprintf(stderr, "gendict: cannot write %s: %s\n", o.output, std::strerror(errno));
        return 1;
    }
    Output out(file);
    out.line(title.bytes);

    Random random(fixedSeed);
    RecordMaker maker(v, random, headwordText, bodyText);
    if (o.prefixEvery > 0)
        maker.makeShort(&prefix, int(o.prefixEvery));
    Record r;
    for (long i = 0; i < records; ++i) {
        const Plan plan{headwordPlants[size_t(i)], bodyPlants[size_t(i)]};
        int draws = 0;
        for (;;) {
            maker.make(i, plan, r);
            const bool strayHeadword = !plan.headword && headwordSearchFinds(r, headwordText.bytes);
            const bool strayBody = !plan.body && contains(r.searched, bodyText.bytes);
            if (!strayHeadword && !strayBody)
                break;
            if (++draws == maximumDraws) {
                std::fprintf(stderr, "gendict: the vocabulary keeps producing %s\n",
                             strayHeadword ? o.headwordText : o.bodyText);
                std::fclose(file);
                return 1;
            }
        }
        if (!plan.headword)
            maker.remember(r.headword.text);
        writeRecord(r, out);
    }
    out.line("*end");
    out.flush();
    if (std::fclose(file) != 0 || !out.ok()) {
        std::fprintf(stderr, "gendict: writing %s failed\n", o.output);
        return 1;
    }
    std::printf("records\t%ld\nbytes\t%llu\nheadword\t%s\t%ld\nbody\t%s\t%ld\n", records,
                static_cast<unsigned long long>(out.written()), o.headwordText, headwordCount,
                o.bodyText, bodyCount);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse(std::span<char *>(argv + 1, size_t(argc - 1)), options)) {
        std::fprintf(stderr, "usage: gendict SIZE_MB OUTPUT [--plant TEXT COUNT] "
                             "[--plant-body TEXT COUNT] [--prefix-every N]\n");
        return 2;
    }
    return run(options);
}
