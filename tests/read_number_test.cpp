#include "driver/read_number.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace vornel {
namespace {

// An input file served from memory through the platform seam, counting the bytes read.
struct MemoryInput {
  static inline std::string bytes;
  static inline size_t position = 0;
  static inline size_t bytesRead = 0;
  static inline size_t largestRead = 0;

  static DosError read(FileHandle, char* buffer, uint32_t size, uint32_t* got) {
    size_t n = std::min<size_t>(size, bytes.size() - position);
    bytes.copy(buffer, n, position);
    position += n;
    bytesRead += n;
    largestRead = std::max<size_t>(largestRead, size);
    *got = static_cast<uint32_t>(n);
    return dos::ok;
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
    return readVertexCount(0, value);
  }

 private:
  PlatformOps saved_;
};

struct ReadCase {
  const char* name;
  std::string input;
  DosError error;
  int32_t value;
};

TEST_F(ReadNumber, Cases) {
  const std::string eof(1, '\x1a');
  const ReadCase cases[] = {
      {"plain", "5", 0, 5},
      {"line end", "7\r\n", 0, 7},
      {"blanks and blank lines before", " \t\r\n\r\n  12", 0, 12},
      {"control characters before", std::string("\x01\x02\x1f", 3) + "9", 0, 9},
      {"text after on the line", "6 apples and pears", 0, 6},
      {"tab after", "6\tx", 0, 6},
      {"second line ignored", "4\nnot a number", 0, 4},
      {"plus sign", "+8", 0, 8},
      {"minus sign", "-8", 0, -8},
      {"hex upper", "$1F", 0, 31},
      {"hex lower with sign", "-$a", 0, -10},
      {"leading zeros", "0000013", 0, 13},
      {"largest", "2147483647", 0, 2147483647},
      {"smallest", "-2147483648", 0, INT32_MIN},
      {"hex largest", "$7FFFFFFF", 0, 2147483647},
      {"hex smallest", "-$80000000", 0, INT32_MIN},
      {"above largest", "2147483648", dos::invalidNumber, 0},
      {"below smallest", "-2147483649", dos::invalidNumber, 0},
      {"hex above largest", "$80000000", dos::invalidNumber, 0},
      {"letters", "abc", dos::invalidNumber, 0},
      {"digits then letters", "12abc", dos::invalidNumber, 0},
      {"sign alone", "-", dos::invalidNumber, 0},
      {"dollar alone", "$", dos::invalidNumber, 0},
      {"hex digit without dollar", "1F", dos::invalidNumber, 0},
      {"decimal point", "5.0", dos::invalidNumber, 0},
      {"two signs", "+-5", dos::invalidNumber, 0},
      {"empty file", "", 0, 0},
      {"only blanks", "  \r\n\t ", 0, 0},
      {"end mark before the token", "  " + eof + "5", 0, 0},
      {"end mark ends the token", "5" + eof + "7", 0, 5},
      {"33rd character cut off", std::string(31, '0') + "19", 0, 1},
      {"32 characters kept", std::string(30, '0') + "17", 0, 17},
      {"letters past the 32nd ignored", std::string(31, '0') + "6xyz", 0, 6},
  };
  for (const ReadCase& c : cases) {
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
  EXPECT_LE(MemoryInput::bytesRead, afterLine + 4096);
}

TEST_F(ReadNumber, ReadErrorIsPassedOn) {
  platform.readFile = [](FileHandle, char*, uint32_t, uint32_t*) -> DosError { return 100; };
  int32_t value = 0;
  EXPECT_EQ(readVertexCount(0, &value), 100);
}

}  // namespace
}  // namespace vornel
