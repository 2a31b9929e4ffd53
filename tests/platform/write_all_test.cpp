#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/replace_file.h"
#include "platform/unique_fd.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

// A full disk is told apart from other faults (the unpacking of an update
// names it), and a whole buffer reaches the file.
TEST(WriteAll, WritesEverythingOrNamesTheFault) {
    TempDir dir;
    const std::string file = (dir / "out").string();
    const std::string bytes(1 << 20, 'x');
    {
        UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        ASSERT_TRUE(fd.Valid());
        EXPECT_EQ(WriteAllOrErrno(fd.Get(), bytes), 0);
        EXPECT_TRUE(WriteAll(fd.Get(), "tail"));
    }
    EXPECT_EQ(std::filesystem::file_size(file), bytes.size() + 4);

    UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full.Valid());
    EXPECT_EQ(WriteAllOrErrno(full.Get(), "x"), ENOSPC);
    EXPECT_FALSE(WriteAll(full.Get(), "x"));

    UniqueFd readOnly(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(readOnly.Valid());
    EXPECT_EQ(WriteAllOrErrno(readOnly.Get(), "x"), EBADF);
}

}  // namespace
}  // namespace pointrix::test
