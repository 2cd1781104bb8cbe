// The scans inside one process against a plain read() loop over the same file: what the
// engine costs beyond reading the bytes. bench/scan/run drives it.
//
//   scanbench FILE ROUNDS TEXT...
//
// Each round reads the file once with read() in blocks of the line reader's size, and runs
// the headword search and the body search for each TEXT, in that order; it prints the
// median time of each and its ratio to the read() loop, and each search's hit count.
// SCANBENCH_VECTORS=256 (or 0) limits the leap's pass to AVX2 (or to no vectors) on a
// processor that has AVX-512.

#include "dictionary/bytesearch.h"
#include "dictionary/linereader.h"
#include "dictionary/resulttables.h"
#include "dictionary/scans.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Reads the whole file in blocks; the sum keeps the loop from being left out.
size_t readAll(const char *path)
{
    const size_t block = dictionary::LineReader::chunkSize;
    static std::unique_ptr<char[]> buffer(new char[block]);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::exit(2);
    size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), block);
        if (n <= 0)
            break;
        total += size_t(n) + size_t(static_cast<unsigned char>(buffer[0]));
    }
    ::close(fd);
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: scanbench FILE ROUNDS TEXT...\n");
        return 2;
    }
    if (const char *bits = std::getenv("SCANBENCH_VECTORS"))
        dictionary::limitStepVectors(std::atoi(bits));
    const char *file = argv[1];
    const int rounds = std::max(1, std::atoi(argv[2]));
    const QString path = QString::fromLocal8Bit(file);
    std::vector<QString> texts;
    for (int i = 3; i < argc; ++i)
        texts.push_back(QString::fromUtf8(argv[i]));

    auto tables = std::make_unique<dictionary::ResultTables>();
    std::vector<double> readTimes;
    std::vector<std::vector<double>> headwordTimes(texts.size()), bodyTimes(texts.size());
    std::vector<int> headwordHits(texts.size()), bodyHits(texts.size());
    volatile size_t sink = readAll(file); // warms the page cache
    for (int r = 0; r < rounds; ++r) {
        readTimes.push_back(seconds([&] { sink = sink + readAll(file); }));
        for (size_t t = 0; t < texts.size(); ++t) {
            headwordTimes[t].push_back(
                seconds([&] { dictionary::headwordSearch(path, texts[t], *tables); }));
            headwordHits[t] = tables->hitCount();
            bodyTimes[t].push_back(
                seconds([&] { dictionary::bodySearch(path, texts[t], *tables); }));
            bodyHits[t] = tables->hitCount();
        }
    }
    const double read = median(readTimes);
    std::printf("%-10s %-12s %8s %10s %8s\n", "scan", "text", "hits", "median", "÷ read()");
    std::printf("%-10s %-12s %8s %7.2f ms %8s\n", "read()", "-", "-", read * 1e3, "1.000");
    for (size_t t = 0; t < texts.size(); ++t) {
        const QByteArray text = texts[t].toUtf8();
        const double h = median(headwordTimes[t]);
        const double b = median(bodyTimes[t]);
        std::printf("%-10s %-12s %8d %7.2f ms %8.3f\n", "headword", text.constData(),
                    headwordHits[t], h * 1e3, h / read);
        std::printf("%-10s %-12s %8d %7.2f ms %8.3f\n", "body", text.constData(), bodyHits[t],
                    b * 1e3, b / read);
    }
    return 0;
}
