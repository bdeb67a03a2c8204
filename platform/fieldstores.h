#pragma once
// The store loops both systems' data file layers share, so that they do the
// same thing in the same order: through a mapped view of the file, and with
// plain reads and writes where the system refuses a mapping. Only
// platform/*/datafile.cpp include this.
//
// No store may lengthen the file. Each open knows the size the command's plan
// was made from (the file's size when opened: every read of the open is of
// that file or of a part of it, if it was cut short since) and every store
// path checks the file against it:
// - A mapped store cannot lengthen a file: a page past the end is no page of
//   the file. On Windows nobody can cut a file short while a view of it
//   exists; where a cut gets through (Linux, Wine), a store to a vanished
//   page faults and the guard turns that into "Read beyond end of file", and
//   a store into the last page past the new end lands in memory the file no
//   longer has, which the flush's size check reports.
// - A plain write can: at an offset past the end it fills the gap with zeros.
//   Neither system can keep another program from cutting the file between a
//   size check and the write (Linux has no lock that stops a truncation;
//   Windows stops it only while a view exists, and there is none here). So
//   every plain write is checked on both sides: before, the file must be the
//   plan's size; after, it must still be. A write that finds the file's end
//   exactly at its own end, short of the plan's size, may have made that end
//   itself: it then cuts the file back to where the zeros before its bytes
//   begin. That is never longer than the other program left it; it is
//   shorter only by zeros that program left at its end, or by the part of
//   the field it left, which the write had already replaced. Then it fails.

#include "common/errors.h"
#include "platform/datafile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <span>
#include <vector>

namespace cvt::platform::stores {

[[noreturn]] inline void failShortRead()
{
    throwFileError(filecode::ReadBeyondEnd);
}

inline void encode(int32_t value, unsigned char out[4])
{
    const auto v = static_cast<uint32_t>(value);
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v >> 16);
    out[3] = static_cast<unsigned char>(v >> 24);
}

// The plain reads' buffer. It outlives the open: a Save reads the whole
// file, and a fresh buffer of its size, allocated and touched on every
// Save, costs more than the reading itself.
class KeptBuffer {
public:
    KeptBuffer()
    {
        const std::lock_guard<std::mutex> hold(lock());
        bytes_.swap(spare());
    }
    ~KeptBuffer()
    {
        const std::lock_guard<std::mutex> hold(lock());
        if (spare().capacity() < bytes_.capacity())
            spare().swap(bytes_);
    }
    KeptBuffer(const KeptBuffer&) = delete;
    KeptBuffer& operator=(const KeptBuffer&) = delete;

    // Room for `length` bytes, which hold whatever was there before.
    unsigned char* room(size_t length)
    {
        if (bytes_.size() < length)
            bytes_.resize(length);
        return bytes_.data();
    }

private:
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<unsigned char>& spare()
    {
        static std::vector<unsigned char> v;
        return v;
    }
    std::vector<unsigned char> bytes_;
};

// A guard's flag, read after an access to the view.
inline bool faulted(const std::atomic<bool>& flag) noexcept
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return flag.load(std::memory_order_relaxed);
}

// Stores the first `inside` fields (those wholly inside the view) through
// the view at `view`. `fail(reached, offset, storing)` is called when the
// guard saw a fault, with how far the stores before reached, and must throw.
// Returns one past the last byte stored.
//
// A Save stores tens of thousands of fields, so the loop is kept lean: no
// bounds checks, the guard's flag and the last byte stored kept at hand.
template <typename Fail>
int64_t storeThroughView(unsigned char* const view, std::span<const FieldStore> fields,
                         size_t inside, const std::atomic<bool>& flag,
                         const FieldStoreHook& hook, int64_t end, Fail&& fail)
{
    const bool hooked = static_cast<bool>(hook);
    auto storeOne = [&](const FieldStore& f) __attribute__((always_inline)) {
        const int64_t offset = f.offset;
        unsigned char bytes[4];
        encode(f.value, bytes);
        unsigned char* at = view + offset;
        const bool same = std::memcmp(at, bytes, 4) == 0;
        if (faulted(flag)) [[unlikely]]
            fail(end, offset, false);
        if (same)
            return;
        if (hooked) [[unlikely]]
            hook(offset);
        std::memcpy(at, bytes, 4);
        if (faulted(flag)) [[unlikely]]
            fail(end, offset, true);
        end = std::max(end, offset + 4);
    };
    // Each field's bytes are compared before they are stored, and a Save's
    // fields lie too far apart for the processor to guess the next: asking
    // for a field's line a few fields ahead lets those loads overlap.
    constexpr size_t Ahead = 16;
    const FieldStore* f = fields.data();
    const FieldStore* const last = f + inside;
    if (inside > Ahead) {
        for (const FieldStore* const prefetched = last - Ahead; f != prefetched; ++f) {
            __builtin_prefetch(view + f[Ahead].offset, 1);
            storeOne(*f);
        }
    }
    for (; f != last; ++f)
        storeOne(*f);
    return end;
}

// Where the run of zero bytes that ends at `offset` begins, read back
// through io.readAt().
template <typename Io>
int64_t zeroRunStart(Io& io, int64_t offset)
{
    constexpr int64_t Step = 4096;
    while (offset > 0) {
        const int64_t from = std::max<int64_t>(0, offset - Step);
        const std::span<const unsigned char> got = io.readAt(from, static_cast<size_t>(offset - from));
        if (got.size() != static_cast<size_t>(offset - from))
            return offset;
        for (size_t k = got.size(); k > 0; --k)
            if (got[k - 1] != 0)
                return from + static_cast<int64_t>(k);
        offset = from;
    }
    return 0;
}

// One plain write of [offset, offset + length), checked on both sides as
// the header says. `io` gives size(), writeAll(offset, bytes, length) (throws
// on failure), readAt(offset, length) and cutTo(size).
template <typename Io>
void writeWithinFile(Io& io, int64_t planSize, int64_t offset, const unsigned char* bytes,
                     size_t length)
{
    if (io.size() != planSize)
        failShortRead();
    io.writeAll(offset, bytes, length);
    const int64_t after = io.size();
    if (after == planSize)
        return;
    if (after == offset + static_cast<int64_t>(length))
        io.cutTo(zeroRunStart(io, offset));
    failShortRead();
}

// The stores with plain reads and writes: the fields that follow each other
// up the file within 64 KiB form a window, read in one call just before it
// is written back in one call, from its first changed byte to its last. A
// Save then takes a few hundred calls rather than one per field. The bytes
// between two changed fields are written back as the read found them.
//
// `io` as for writeWithinFile; `window` is the caller's buffer, kept
// between calls. Returns one past the last byte stored.
template <typename Io, typename Buffer>
int64_t storeInWindows(Io& io, Buffer& window, std::span<const FieldStore> fields,
                       int64_t planSize, const FieldStoreHook& hook, int64_t end)
{
    constexpr int64_t WindowSize = 64 * 1024;
    size_t i = 0;
    while (i < fields.size()) {
        const int64_t start = fields[i].offset;
        if (start < 0 || start > planSize - 4)
            failShortRead();
        size_t j = i + 1;
        int64_t windowEnd = start + 4;
        while (j < fields.size() && fields[j].offset >= windowEnd
               && fields[j].offset <= std::min(start + WindowSize, planSize) - 4) {
            windowEnd = fields[j].offset + 4;
            ++j;
        }
        const auto length = static_cast<size_t>(windowEnd - start);
        const std::span<const unsigned char> got = io.readAt(start, length);
        if (got.size() != length)
            failShortRead();  // cut short since the plan
        window.assign(got.begin(), got.end());

        int64_t changedFrom = windowEnd;
        int64_t changedTo = start;
        auto writeChanged = [&] {
            if (changedFrom < changedTo) {
                writeWithinFile(io, planSize, changedFrom, window.data() + (changedFrom - start),
                                static_cast<size_t>(changedTo - changedFrom));
                end = std::max(end, changedTo);
            }
        };
        for (; i < j; ++i) {
            const int64_t offset = fields[i].offset;
            unsigned char bytes[4];
            encode(fields[i].value, bytes);
            unsigned char* held = window.data() + (offset - start);
            if (std::memcmp(held, bytes, 4) == 0)
                continue;
            if (hook) {
                try {
                    hook(offset);
                } catch (...) {
                    // The fields before this one are stored, as the walk would have.
                    try {
                        writeChanged();
                    } catch (...) {
                    }
                    throw;
                }
            }
            std::memcpy(held, bytes, 4);
            changedFrom = std::min(changedFrom, offset);
            changedTo = offset + 4;
        }
        writeChanged();
    }
    return end;
}

}  // namespace cvt::platform::stores
