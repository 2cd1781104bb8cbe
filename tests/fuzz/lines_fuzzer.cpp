// The line reader and the CP932 decoder on arbitrary bytes.
//
// The reader must hand out the file as consecutive pieces: each line is exactly the bytes
// at the current offset, holds no CR, and is followed by CR LF, a lone CR or the end of
// the file. Each line's decoded text has no more characters than the line has bytes, no
// two-byte character decodes to ASCII, and the byte tests the scans make instead of
// decoding ("→", "pic=", "辞書", the ASCII lines) agree with the decoded text.

#include "dictionary/cp932.h"
#include "dictionary/linereader.h"
#include "memoryfile.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

using namespace dictionary;

namespace {

// The reader's first read takes LineReader::chunkSize bytes. An input that starts with 0xFF is
// moved behind a line of filler so that its bytes straddle the end of that read, where a CR may
// arrive without the LF that follows it; the next byte says how far before the boundary it starts.
constexpr size_t firstRead = dictionary::LineReader::chunkSize;

// The filler's length, 0 without it.
size_t fillerLength(std::string_view input)
{
    if (input.size() < 2 || uint8_t(input[0]) != 0xFF)
        return 0;
    return firstRead - uint8_t(input[1]);
}

std::string fileBytes(std::string_view input)
{
    const size_t filler = fillerLength(input);
    if (filler == 0)
        return std::string(input);
    std::string bytes(filler, 'x');
    bytes.append(input.substr(2));
    return bytes;
}

bool contains(std::string_view haystack, std::string_view needle)
{
    return haystack.find(needle) != std::string_view::npos;
}

void checkDecoded(std::string_view line)
{
    const QString text = decodeCp932(line);
    FUZZ_CHECK(text.size() <= qsizetype(line.size()));

    QString appended = QStringLiteral("前");
    appendCp932(line, appended);
    FUZZ_CHECK(appended == QStringLiteral("前") + text);

    // Left to right: a lead byte and its partner make one character, never an ASCII one;
    // any other byte is one character, an ASCII byte itself.
    qsizetype k = 0;
    for (size_t i = 0; i < line.size(); ++k) {
        FUZZ_CHECK(k < text.size());
        const char16_t c = text[k].unicode();
        FUZZ_CHECK(!QChar::isSurrogate(c));
        const auto b = uint8_t(line[i]);
        const char16_t pair = i + 1 < line.size() ? cp932Pair(b, uint8_t(line[i + 1])) : 0;
        if (isCp932Lead(b) && pair) {
            FUZZ_CHECK(pair >= 0x80, "a two-byte character decodes to ASCII");
            FUZZ_CHECK(c == pair);
            i += 2;
            continue;
        }
        if (b < 0x80)
            FUZZ_CHECK(c == b, "an ASCII byte is not itself");
        else
            FUZZ_CHECK(c >= 0x80);
        if (isCp932Lead(b))
            FUZZ_CHECK(c == 0xFFFD);
        ++i;
    }
    FUZZ_CHECK(k == text.size());

    // What the scans read from the bytes alone.
    if (text.contains(QStringLiteral("→")))
        FUZZ_CHECK(contains(line, "\x81\xA8"));
    if (text.contains(QStringLiteral("辞書")))
        FUZZ_CHECK(contains(line, "\x8E\xAB\x8F\x91"));
    if (text.contains(QStringLiteral("pic=")))
        FUZZ_CHECK(contains(line, "pic="));
    for (const char *ascii : {"/", "*end", "Y", "G", "H", "P", "C", "K", "D"})
        FUZZ_CHECK((text == QLatin1StringView(ascii)) == (line == ascii));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static MemoryFile file;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::string bytes = fileBytes(input);
    const size_t filler = fillerLength(input);
    file.write(bytes);

    const int descriptors = openDescriptorCount();
    {
        LineReader reader;
        FUZZ_CHECK(reader.open(file.path()));
        size_t offset = 0;
        std::string_view line;
        while (reader.hasFurtherLine()) {
            FUZZ_CHECK(reader.next(line), "a further line that cannot be read");
            FUZZ_CHECK(line.find('\r') == std::string_view::npos, "a CR inside a line");
            FUZZ_CHECK(std::string_view(bytes).substr(offset, line.size()) == line,
                       "a line that is not the next bytes of the file");
            // Decoding does not depend on where a line stands: the line that holds the
            // filler is left out, which keeps the runs fast.
            if (offset >= filler)
                checkDecoded(line);
            offset += line.size();
            if (offset < bytes.size()) {
                FUZZ_CHECK(bytes[offset] == '\r', "a line that ends without a CR");
                ++offset;
                if (offset < bytes.size() && bytes[offset] == '\n')
                    ++offset;
            }
        }
        FUZZ_CHECK(offset == bytes.size(), "bytes after the last line");
        FUZZ_CHECK(!reader.next(line), "a line after the last one");
        FUZZ_CHECK(!reader.failed());
        reader.close();
        FUZZ_CHECK(!reader.isOpen());
    }
    FUZZ_CHECK(openDescriptorCount() == descriptors, "the file was left open");
    return 0;
}
