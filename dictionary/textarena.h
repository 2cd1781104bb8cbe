#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string_view>
#include <vector>

namespace dictionary {

// Texts stored one after another in large blocks, for the titles and bodies of thousands
// of hits: one allocation per block instead of one per text, and blocks the kernel may
// back with huge pages, so that storing megabytes of text costs few page faults. Emptying
// keeps the first blocks for the next search, whose texts then touch no new memory.
//
// A text may end in code page 932 bytes that are decoded only when it is read: a search
// that takes thousands of bodies copies their bytes, half the size of their characters,
// and decodes none of them until one is shown.
class TextArena
{
public:
    // Where a stored text is: valid until the arena is emptied. The text is its characters
    // followed by the characters of its bytes.
    struct Place
    {
        const QChar *data = nullptr;
        qsizetype size = 0;
        const char *bytes = nullptr;
        qsizetype byteCount = 0;
        QString text() const;
    };

    TextArena() = default;
    TextArena(const TextArena &) = delete;
    TextArena &operator=(const TextArena &) = delete;
    ~TextArena();

    // Stores text, then cp932 as it stands (decoded by Place::text). Throws std::bad_alloc
    // when no block can be had.
    Place store(QStringView text, std::string_view cp932 = {});
    // Forgets every text; keeps the first blocks.
    void empty();

private:
    // Places size bytes, aligned for characters.
    char *place(size_t size);

    struct Block
    {
        char *data;
        size_t capacity; // in bytes
        size_t used;
    };
    std::vector<Block> blocks_;
    size_t current_ = 0; // the block being filled
};

} // namespace dictionary
