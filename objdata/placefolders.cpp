#include "objdata/placefolders.h"

#include <fstream>
#include <system_error>

namespace cvt {

namespace fs = std::filesystem;

namespace {

// The lists we read are a few kilobytes; anything much larger is not one.
constexpr std::uintmax_t MaxListFileSize = 256 * 1024;

}  // namespace

bool isDirectory(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool readListFile(const fs::path& p, std::string& out)
{
    std::error_code ec;
    if (!fs::is_regular_file(p, ec))
        return false;
    const auto size = fs::file_size(p, ec);
    if (ec || size > MaxListFileSize)
        return false;
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    out.assign(static_cast<size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    out.resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}

}  // namespace cvt
