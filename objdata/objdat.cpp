#include "objdata/objdat.h"

#include "common/errors.h"
#include "common/texts.h"

#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>

namespace cvt {

namespace {

FieldWriteHook& writeHook()
{
    static FieldWriteHook hook;
    return hook;
}

}  // namespace

void setFieldWriteHook(FieldWriteHook hook)
{
    writeHook() = std::move(hook);
}

ObjectDataFile::ObjectDataFile(const std::string& path, WriteVolume volume)
{
    if (path.empty())
        throw UserError(text::NoDataFile);
    file_ = platform::openExistingShared(path);
    writeHookSet_ = static_cast<bool>(writeHook());

    struct stat st {};
    if (::fstat(file_.get(), &st) != 0)
        throwIoError(errno);
    const auto limit = static_cast<uint64_t>(layout::recordBase(layout::MaxRecords));
    size_ = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), limit));
    if (size_ == 0)
        return;
    // A shared mapping: stores land in the same pages other processes read
    // and write, so bytes they change beside ours survive.
    const int populate = volume == WriteVolume::Sparse ? MAP_POPULATE : 0;
    void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED | populate, file_.get(), 0);
    if (p == MAP_FAILED) {
        if (errno == EACCES)
            throwFileError(filecode::AccessDenied);
        platform::throwTransferError(errno);
    }
    map_ = static_cast<unsigned char*>(p);
    guard_.watch(map_, size_);
    if (volume == WriteVolume::Sparse)
        return;
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
    // A write to nearly every record: fault the pages in writable in one go
    // rather than one trap per page during the walk; older kernels lack it
    // and read them in ahead instead. A page that cannot be backed (a hole
    // of a sparse file on a full disk) stops the prefault early; the walk
    // then meets it at its own field, and the guard turns the fault into
    // "Disk full" with every field before it written, as a field-by-field
    // walk would leave the file.
    if (::madvise(map_, size_, MADV_POPULATE_WRITE) != 0 && (errno == EINVAL || errno == ENOMEM))
        ::madvise(map_, size_, MADV_WILLNEED);
}

ObjectDataFile::~ObjectDataFile()
{
    guard_.release();
    if (map_)
        ::munmap(map_, size_);
}

void ObjectDataFile::failShortRead()
{
    throwFileError(filecode::ReadBeyondEnd);
}

void ObjectDataFile::failFaulted(int64_t offset, int64_t width, bool writing) const
{
    struct stat st {};
    if (::fstat(file_.get(), &st) != 0)
        throwIoError(errno);
    if (offset + width > st.st_size)
        failShortRead();
    if (writing)
        throwFileError(filecode::DiskFull);
    throwIoError(EIO);
}

uint16_t ObjectDataFile::recordCount() const
{
    if (size_ < static_cast<size_t>(layout::CountOffset) + 2)
        failShortRead();
    const auto count =
        static_cast<uint16_t>(map_[layout::CountOffset] | (map_[layout::CountOffset + 1] << 8));
    if (guard_.faulted())
        failFaulted(layout::CountOffset, 2, false);
    return count;
}

uint32_t ObjectDataFile::completeRecords(uint16_t count) const
{
    if (size_ < static_cast<size_t>(layout::HeaderSize))
        return 0;
    const auto whole = static_cast<uint32_t>((size_ - layout::HeaderSize) / layout::RecordSize);
    return std::min<uint32_t>(whole, count);
}

void ObjectDataFile::runWriteHook(int64_t offset)
{
    if (writeHook())
        writeHook()(offset);
}

}  // namespace cvt
