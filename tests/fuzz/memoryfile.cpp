/*
 * Keeps one in-memory file that is rewritten in place, so its path stays valid from run to run,
 * and aborts the process as soon as a system call fails.
 */
#include "memoryfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile()
{
    fd_ = ::memfd_create("quelvora.jtn", MFD_CLOEXEC);
    if (fd_ < 0)
        fail("memfd_create", std::strerror(errno));
    path_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

MemoryFile::~MemoryFile()
{
    ::close(fd_);
}

void MemoryFile::write(std::string_view bytes)
{
    // Without this, the tail of a longer earlier input would stay behind a shorter one.
    if (::ftruncate(fd_, 0) != 0)
        fail("ftruncate", std::strerror(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from done.
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("pwrite", std::strerror(errno));
        done += size_t(n);
    }
}

int openDescriptorCount()
{
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        fail("opendir /proc/self/fd", std::strerror(errno));
    int count = 0;
    while (const dirent *entry = ::readdir(dir)) {
        // Leaves out "." and ".."; the other names are descriptor numbers.
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(dir);
    return count - 1; // the directory's own descriptor
}

void fail(const char *what, const char *detail)
{
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail);
    std::abort();
}
