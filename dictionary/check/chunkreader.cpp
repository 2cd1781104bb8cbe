#include "dictionary/check/chunkreader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

namespace dictionary::checking {

namespace {

int workersFor(int asked)
{
    if (asked >= 0)
        return std::min(asked, ChunkOptions::maxWorkers);
    const int processors = int(std::thread::hardware_concurrency());
    return std::clamp(processors - 1, 0, ChunkOptions::maxWorkers);
}

// Where the lines that fit in room end: past the last line break that ends within room
// bytes (a CR LF counted whole), or 0 when the first line does not fit.
size_t wholeLinesWithin(std::string_view lines, size_t room)
{
    if (room == 0)
        return 0;
    const void *cr = ::memrchr(lines.data(), '\r', std::min(room, lines.size()));
    if (!cr)
        return 0;
    size_t end = size_t(static_cast<const char *>(cr) - lines.data()) + 1;
    if (end < lines.size() && lines[end] == '\n')
        ++end;
    return end;
}

// Past the first line's break (the file's last line may have none).
size_t firstLineEnd(std::string_view lines)
{
    const void *cr = std::memchr(lines.data(), '\r', lines.size());
    if (!cr)
        return lines.size();
    size_t end = size_t(static_cast<const char *>(cr) - lines.data()) + 1;
    if (end < lines.size() && lines[end] == '\n')
        ++end;
    return end;
}

} // namespace

ChunkOptions &chunkOptions()
{
    // The environment may set them too, for a test of the whole program.
    static ChunkOptions options = [] {
        ChunkOptions o;
        if (const char *bytes = std::getenv("QUELVORA_CHECK_CHUNK_BYTES"))
            o.bytes = size_t(std::strtoull(bytes, nullptr, 10));
        if (const char *workers = std::getenv("QUELVORA_CHECK_WORKERS"))
            o.workers = int(std::strtol(workers, nullptr, 10));
        return o;
    }();
    return options;
}

ChunkReader::ChunkReader(LineSource &source)
    : source_(source), bytes_(std::max<size_t>(chunkOptions().bytes, 1)),
      workers_(workersFor(chunkOptions().workers)), wholeRecords_(chunkOptions().wholeRecords)
{
    // Enough chunks ahead to keep every worker busy while the checker takes one.
    const int count = workers_ == 0 ? 1 : workers_ + 2;
    for (int i = 0; i < count; ++i) {
        chunks_.push_back(std::make_unique<Chunk>());
        free_.push_back(chunks_.back().get());
    }
}

ChunkReader::~ChunkReader()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

// A chunk of the next lines: whole lines up to about bytes_, at least one. False when the
// source has no further line.
bool ChunkReader::fill(Chunk &chunk)
{
    chunk.bytes.clear();
    // A chunk ends at most one byte past its size, the LF of a CR LF.
    if (chunk.bytes.capacity() < bytes_ + 1)
        chunk.bytes.reserve(bytes_ + 1);
    while (!outOfMemory_) {
        if (pending_.empty()) {
            if (ended_)
                break;
            try {
                if (!source_.nextLines(pending_)) {
                    ended_ = true;
                    break;
                }
            } catch (const std::bad_alloc &) {
                ended_ = outOfMemory_ = true;
                break;
            }
        }
        const size_t room = bytes_ > chunk.bytes.size() ? bytes_ - chunk.bytes.size() : 0;
        if (pending_.size() <= room) {
            chunk.bytes.append(pending_);
            pending_ = {};
            continue;
        }
        size_t take = wholeLinesWithin(pending_, room);
        if (take == 0 && chunk.bytes.empty())
            take = firstLineEnd(pending_); // a line longer than a chunk
        chunk.bytes.append(pending_.substr(0, take));
        pending_.remove_prefix(take);
        break;
    }
    return !chunk.bytes.empty();
}

void ChunkReader::submit(Chunk *chunk)
{
    if (workers_ == 0 || !wholeRecords_) {
        if (!wholeRecords_)
            chunk->clearFound();
        else
            findPlainRecords(*chunk);
        found_.push_back(chunk);
        return;
    }
    bool spawn = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(chunk);
        spawn = idle_ == 0 && int(threads_.size()) < workers_;
    }
    if (spawn) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error &) {
            // No thread: the workers there are walk it, or with none the checker.
            if (threads_.empty()) {
                std::lock_guard<std::mutex> lock(mutex_);
                queue_.erase(std::find(queue_.begin(), queue_.end(), chunk));
                findPlainRecords(*chunk);
                found_.push_back(chunk);
                return;
            }
            work_.notify_one();
        }
        return;
    }
    work_.notify_one();
}

void ChunkReader::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idle_;
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (stopping_)
            return;
        Chunk *chunk = queue_.front();
        queue_.pop_front();
        lock.unlock();
        findPlainRecords(*chunk);
        lock.lock();
        found_.push_back(chunk);
        done_.notify_all();
    }
}

Chunk *ChunkReader::next()
{
    if (current_) {
        free_.push_back(current_);
        current_ = nullptr;
    }
    while (!ended_ && !free_.empty()) {
        Chunk *chunk = free_.back();
        if (!fill(*chunk))
            break;
        free_.pop_back();
        inFlight_.push_back(chunk);
        submit(chunk);
    }
    if (inFlight_.empty())
        return nullptr;
    Chunk *chunk = inFlight_.front();
    inFlight_.pop_front();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock,
                   [&] { return std::find(found_.begin(), found_.end(), chunk) != found_.end(); });
        found_.erase(std::find(found_.begin(), found_.end(), chunk));
    }
    current_ = chunk;
    return chunk;
}

} // namespace dictionary::checking
