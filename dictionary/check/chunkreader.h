#pragma once

#include "dictionary/check/fileaccess.h"
#include "dictionary/check/plainrecords.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace dictionary::checking {

// How the checker cuts the file: chunks of about bytes (at least one whole line each), and
// at most workers threads that find their plain records (0: the checker's own thread
// does). A test makes the chunks tiny, so that every line boundary is a chunk boundary;
// QUELVORA_CHECK_CHUNK_BYTES and QUELVORA_CHECK_WORKERS set them for a whole program.
struct ChunkOptions
{
    static constexpr size_t defaultBytes = size_t(256) << 10;
    size_t bytes = defaultBytes;
    int workers = -1; // -1: one a processor but the checker's, at most maxWorkers
    // false: no record is taken whole, every line goes through the passes one by one.
    bool wholeRecords = true;
    static constexpr int maxWorkers = 14;
};
ChunkOptions &chunkOptions();

// Reads a file's lines in chunks and has worker threads find each chunk's plain records
// while the checker takes the chunks before, a bounded number of chunks ahead (memory
// stays a few MiB whatever the file's size). The lines, and where the source fails, are
// those that the source's next() would hand out one by one.
class ChunkReader
{
public:
    explicit ChunkReader(LineSource &source);
    ~ChunkReader();
    ChunkReader(const ChunkReader &) = delete;
    ChunkReader &operator=(const ChunkReader &) = delete;

    // The next chunk in the file's order, its plain records found, valid until the next
    // call; nullptr after the last (the source ended or failed) or where the source threw
    // std::bad_alloc (outOfMemory() tells).
    Chunk *next();
    bool outOfMemory() const { return outOfMemory_; }

private:
    bool fill(Chunk &chunk);
    void submit(Chunk *chunk);
    void work();

    LineSource &source_;
    const size_t bytes_;
    const int workers_;
    const bool wholeRecords_;
    std::string_view pending_; // lines of the source's last view not in a chunk yet
    bool ended_ = false;
    bool outOfMemory_ = false;

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<Chunk *> free_;
    std::deque<Chunk *> inFlight_; // in the file's order
    Chunk *current_ = nullptr;

    std::mutex mutex_;
    std::condition_variable work_; // a chunk to walk, or the end
    std::condition_variable done_; // a chunk walked
    std::deque<Chunk *> queue_;    // chunks no worker has taken yet
    std::vector<Chunk *> found_;   // chunks walked, not yet handed out
    int idle_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace dictionary::checking
