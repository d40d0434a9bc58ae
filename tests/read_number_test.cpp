#include "driver/read_number.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "reading_cases.h"

namespace vornel {
namespace {

// An input file served from memory through the platform seam, counting the bytes read.
struct MemoryInput {
  static inline std::string bytes;
  static inline size_t position = 0;
  static inline size_t bytesRead = 0;
  static inline size_t largestRead = 0;

  static Status read(FileHandle, char* buffer, uint32_t size, uint32_t* got) {
    size_t n = std::min<size_t>(size, bytes.size() - position);
    bytes.copy(buffer, n, position);
    position += n;
    bytesRead += n;
    largestRead = std::max<size_t>(largestRead, size);
    *got = static_cast<uint32_t>(n);
    return Status{};
  }
};

class ReadNumber : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform;
    platform.readFile = MemoryInput::read;
  }
  void TearDown() override { platform = saved_; }

  DosError readFrom(const std::string& bytes, int32_t* value) {
    MemoryInput::bytes = bytes;
    MemoryInput::position = MemoryInput::bytesRead = MemoryInput::largestRead = 0;
    return readVertexCount(0, value).error;
  }

 private:
  PlatformOps saved_;
};

using testing_support::ReadCase;
using testing_support::readingCases;

TEST_F(ReadNumber, Cases) {
  for (const ReadCase& c : readingCases) {
    // No case expects -12345, so a success that stores nothing fails the comparison.
    int32_t value = -12345;
    EXPECT_EQ(readFrom(c.input, &value), c.error) << c.name;
    if (c.error == 0) {
      EXPECT_EQ(value, c.value) << c.name;
    }
  }
}

TEST_F(ReadNumber, StreamsInSmallBlocksAndStopsAtTheTokensLine) {
  int32_t value = 0;
  // 100 MB of blanks before the number, then far more text after its line.
  std::string input(100u << 20, ' ');
  input += "15 trailing words\r\n";
  const size_t afterLine = input.size();
  input += std::string(1u << 20, 'x');
  ASSERT_EQ(readFrom(input, &value), 0);
  EXPECT_EQ(value, 15);
  EXPECT_LE(MemoryInput::largestRead, 4096u);
  // The block holding the line end may run past it, hence 4096 bytes of slack.
  EXPECT_LE(MemoryInput::bytesRead, afterLine + 4096);
}

TEST_F(ReadNumber, ReadErrorIsPassedOn) {
  // The read's status, its cause with it.
  platform.readFile = [](FileHandle, char*, uint32_t, uint32_t*) {
    return Status{dos::diskReadError, ErrorCause::beyondFileOffsets};
  };
  int32_t value = 0;
  const Status read = readVertexCount(0, &value);
  EXPECT_EQ(read.error, dos::diskReadError);
  EXPECT_EQ(read.cause, ErrorCause::beyondFileOffsets);
}

}  // namespace
}  // namespace vornel
