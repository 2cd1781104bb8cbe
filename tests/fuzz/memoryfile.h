#pragma once

#include <QString>

#include <string_view>

// A file in memory that the engine opens by name, as it opens the dictionary: a memfd,
// reached through /proc/self/fd/N. Opening that name gives a new descriptor of the same
// ordinary file, read from its start.
class MemoryFile
{
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // Replaces the whole content.
    void write(std::string_view bytes);
    const QString &path() const { return path_; }

private:
    int fd_ = -1;
    QString path_;
};

// How many descriptors the process has open: a run that leaves its file open shows as one
// more after it than before.
int openDescriptorCount();

// Stops the run with a message; libFuzzer keeps the input that led here.
[[noreturn]] void fail(const char *what, const char *detail = "");

#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fail(#condition __VA_OPT__(, ) __VA_ARGS__);                                           \
    } while (false)
