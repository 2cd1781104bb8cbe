#include "dictionary/textarena.h"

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

QChar *allocateBlock(size_t bytes)
{
    void *data = std::aligned_alloc(blockBytes, bytes);
    if (data == nullptr)
        throw std::bad_alloc();
    // Only a hint: where transparent huge pages are off, or in a sanitizer's allocator, the
    // block is ordinary memory.
    madvise(data, bytes, MADV_HUGEPAGE);
    return static_cast<QChar *>(data);
}
} // namespace

TextArena::~TextArena()
{
    for (const Block &b : blocks_)
        std::free(b.data);
}

TextArena::Place TextArena::store(QStringView text)
{
    const size_t size = size_t(text.size());
    if (size == 0)
        return {};
    while (current_ < blocks_.size() && blocks_[current_].capacity - blocks_[current_].used < size)
        ++current_;
    if (current_ == blocks_.size()) {
        // A text larger than a block gets a block of its own, in whole huge pages.
        const size_t bytes =
            std::max(blockBytes, (size * sizeof(QChar) + blockBytes - 1) / blockBytes * blockBytes);
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back({allocateBlock(bytes), bytes / sizeof(QChar), 0});
    }
    Block &block = blocks_[current_];
    QChar *place = block.data + block.used;
    std::memcpy(static_cast<void *>(place), text.data(), size * sizeof(QChar));
    block.used += size;
    return {place, qsizetype(size)};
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
