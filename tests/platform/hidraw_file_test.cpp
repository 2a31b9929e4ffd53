#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <thread>

#include "platform/linux/hidraw_file.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

using platform::HidrawFile;

// A FIFO opened for reading and writing stands in for the device node: what
// is written to it is what the next read returns.
class HidrawFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = (dir_ / "hidraw0").string();
        ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
        file_ = HidrawFile::Open(path_, nullptr);
        ASSERT_NE(file_, nullptr);
    }
    void Send(std::initializer_list<std::uint8_t> bytes) {
        const std::vector<std::uint8_t> report(bytes);
        ASSERT_EQ(file_->Write(report), static_cast<int>(report.size()));
    }

    TempDir dir_;
    std::string path_;
    std::unique_ptr<HidrawFile> file_;
    std::array<std::uint8_t, 64> buffer_{};
};

TEST_F(HidrawFileTest, ACancelEndsOnlyTheCancellableReadAndOnlyOnce) {
    file_->CancelRead();
    file_->CancelRead();  // two cancels before a read are one
    Send({0x05, 0x01});
    EXPECT_EQ(file_->Read(buffer_, 1000), 2);  // a plain read ignores it
    EXPECT_EQ(buffer_[0], 0x05);
    EXPECT_EQ(file_->ReadUnlessCancelled(buffer_, -1), 0);
    Send({0x06});
    EXPECT_EQ(file_->ReadUnlessCancelled(buffer_, -1), 1);
    EXPECT_EQ(buffer_[0], 0x06);
    EXPECT_EQ(file_->ReadUnlessCancelled(buffer_, 0), 0);  // nothing waiting
}

TEST_F(HidrawFileTest, ACancelFromAnotherThreadEndsAReadWithoutLimit) {
    std::thread canceller([&] { file_->CancelRead(); });
    EXPECT_EQ(file_->ReadUnlessCancelled(buffer_, -1), 0);
    canceller.join();
}

TEST(HidrawFileOpen, AMissingNodeGivesItsError) {
    int error = 0;
    EXPECT_EQ(HidrawFile::Open("/nonexistent/hidraw9", &error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace pointrix::test
