#include "dictionary/textarena.h"

#include "dictionary/cp932.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace dictionary {

namespace {
// One block is one huge page of the x86-64 kernel, aligned to it.
constexpr size_t blockBytes = size_t(2) << 20;
// What emptying keeps for the next search.
constexpr size_t keptBlocks = 4;

char *allocateBlock(size_t bytes)
{
    void *data = std::aligned_alloc(blockBytes, bytes);
    if (data == nullptr)
        throw std::bad_alloc();
    // Only a hint: where transparent huge pages are off, or in a sanitizer's allocator, the
    // block is ordinary memory.
    madvise(data, bytes, MADV_HUGEPAGE);
    return static_cast<char *>(data);
}
} // namespace

TextArena::~TextArena()
{
    for (const Block &b : blocks_)
        std::free(b.data);
}

QString TextArena::Place::text() const
{
    if (byteCount == 0)
        return size == 0 ? QString() : QString(data, size);
    QString all;
    all.reserve(size + byteCount);
    all.append(data, size);
    appendCp932(std::string_view(bytes, size_t(byteCount)), all);
    return all;
}

char *TextArena::place(size_t size)
{
    // Every place starts at a character boundary.
    size = (size + alignof(QChar) - 1) & ~(alignof(QChar) - 1);
    while (current_ < blocks_.size() && blocks_[current_].capacity - blocks_[current_].used < size)
        ++current_;
    if (current_ == blocks_.size()) {
        // A text larger than a block gets a block of its own, in whole huge pages.
        const size_t bytes =
            std::max(blockBytes, (size + blockBytes - 1) / blockBytes * blockBytes);
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back({allocateBlock(bytes), bytes, 0});
    }
    Block &block = blocks_[current_];
    char *at = block.data + block.used;
    block.used += size;
    return at;
}

TextArena::Place TextArena::store(QStringView text, std::string_view cp932)
{
    Place stored;
    if (!text.isEmpty()) {
        const size_t bytes = size_t(text.size()) * sizeof(QChar);
        char *at = place(bytes);
        std::memcpy(at, text.data(), bytes);
        stored.data = reinterpret_cast<const QChar *>(at);
        stored.size = text.size();
    }
    if (!cp932.empty()) {
        char *at = place(cp932.size());
        std::memcpy(at, cp932.data(), cp932.size());
        stored.bytes = at;
        stored.byteCount = qsizetype(cp932.size());
    }
    return stored;
}

void TextArena::empty()
{
    for (size_t b = keptBlocks; b < blocks_.size(); ++b)
        std::free(blocks_[b].data);
    if (blocks_.size() > keptBlocks)
        blocks_.resize(keptBlocks);
    for (Block &b : blocks_)
        b.used = 0;
    current_ = 0;
}

} // namespace dictionary
