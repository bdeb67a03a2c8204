// Whether another process has the data file open for writing: what makes a
// Save tell the player that a running game keeps its old values.

#include "platform/otherwriters.h"
#include "support/processes.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

using cvt::test::FileHolder;
using cvt::test::TempDir;

TEST(OtherWriters, OnlyAnotherProcessWritingTheSameFileCounts)
{
    TempDir dir;
    const std::string data = dir.file("objdat.dat");
    const std::string other = dir.file("other.dat");
    cvt::test::writeBytes(data, "data");
    cvt::test::writeBytes(other, "other");
    ASSERT_TRUE(cvt::test::makeSymbolicLink("objdat.dat", dir.file("link.dat")));

    const struct {
        const char* what;
        std::optional<std::string> held;  // what the other process opens
        int flags;
        bool writes;
    } cases[] = {
        {"nobody holds it", std::nullopt, 0, false},
        {"held for reading", data, O_RDONLY, false},
        {"held for writing", data, O_WRONLY, true},
        {"held for reading and writing", data, O_RDWR, true},
        {"held for appending", data, O_WRONLY | O_APPEND, true},
        {"held through a link", dir.file("link.dat"), O_RDWR, true},
        {"another file held", other, O_RDWR, false},
    };
    for (const auto& c : cases) {
        std::optional<FileHolder> holder;
        if (c.held)
            holder.emplace(*c.held, c.flags);
        EXPECT_EQ(cvt::platform::anotherProcessWrites(data), c.writes) << c.what;
        // Asked through the link, the answer is the same.
        EXPECT_EQ(cvt::platform::anotherProcessWrites(dir.file("link.dat")), c.writes) << c.what;
    }
}

TEST(OtherWriters, ThisProcessAndMissingFilesDoNot)
{
    TempDir dir;
    const std::string data = dir.file("objdat.dat");
    cvt::test::writeBytes(data, "data");
    const int fd = ::open(data.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(cvt::platform::anotherProcessWrites(data)) << "our own descriptor";
    ::close(fd);
    EXPECT_FALSE(cvt::platform::anotherProcessWrites(dir.file("missing.dat")));
}

}  // namespace
