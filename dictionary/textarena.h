#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <vector>

namespace dictionary {

// Texts stored one after another in large blocks, for the titles and bodies of thousands
// of hits: one allocation per block instead of one per text, and blocks the kernel may
// back with huge pages, so that storing megabytes of text costs few page faults. Emptying
// keeps the first blocks for the next search, whose texts then touch no new memory.
class TextArena
{
public:
    // Where a stored text is: valid until the arena is emptied.
    struct Place
    {
        const QChar *data = nullptr;
        qsizetype size = 0;
        QString text() const { return size == 0 ? QString() : QString(data, size); }
    };

    TextArena() = default;
    TextArena(const TextArena &) = delete;
    TextArena &operator=(const TextArena &) = delete;
    ~TextArena();

    // Throws std::bad_alloc when no block can be had.
    Place store(QStringView text);
    // Forgets every text; keeps the first blocks.
    void empty();

private:
    struct Block
    {
        QChar *data;
        size_t capacity; // in characters
        size_t used;
    };
    std::vector<Block> blocks_;
    size_t current_ = 0; // the block being filled
};

} // namespace dictionary
