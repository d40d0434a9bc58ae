// The output file: listing lines and other text reach the file once each, in order, a buffer
// handed over always ending with a whole line.
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vornel {
namespace {

class OutputListing : public ::testing::Test {
 protected:
  static inline std::string file;

  void SetUp() override {
    saved_ = platform;
    file.clear();
    platform.createWrite = [](const char*, FileHandle* handle) -> DosError {
      *handle = 7;
      return dos::ok;
    };
    platform.writeFile = [](FileHandle, const char* data, uint32_t size) -> DosError {
      file.append(data, size);
      return dos::ok;
    };
    platform.beginWrite = platform.writeFile;
    platform.finishWrite = []() -> DosError { return dos::ok; };
    platform.closeFile = [](FileHandle) -> DosError { return dos::ok; };
    ASSERT_EQ(outputCreate(out_, "x"), dos::ok);
  }
  void TearDown() override { platform = saved_; }

  // A listing line from a text with the room the call asks for.
  static bool line(const std::string& text) {
    std::string room = text + std::string(shortLine, '#');
    return outputListingLine(out_, room.data(), static_cast<uint32_t>(text.size()));
  }

  // Lines of every length up to a long one, until several buffers have gone; the sizes of the
  // buffers handed over.
  static std::vector<uint32_t> handOverLines(std::string& expected, bool beside) {
    static bool writesBeside;
    writesBeside = beside;
    platform.writesRunBeside = [] { return writesBeside; };
    outputExpect(out_, 1);  // a small output: buffers of smallFill
    std::vector<uint32_t> sizes;
    for (uint32_t i = 0; sizes.size() < 4; ++i) {
      std::string text(i % 200, static_cast<char>('a' + i % 26));
      expected += text + "\r\n";
      if (line(text)) {
        const size_t before = file.size();
        EXPECT_EQ(outputHandOver(out_), dos::ok);
        sizes.push_back(static_cast<uint32_t>(file.size() - before));
        EXPECT_EQ(file.substr(file.size() - 2), "\r\n");  // whole lines only
      }
    }
    EXPECT_EQ(outputClose(out_), dos::ok);
    return sizes;
  }

  static inline OutputFile out_;

 private:
  PlatformOps saved_;
};

TEST_F(OutputListing, LinesAndWritesArriveInOrder) {
  ASSERT_FALSE(line("abc"));
  ASSERT_EQ(outputWrite(out_, "def", 3), dos::ok);
  const std::string longLine(300, 'x');  // longer than a fixed-size copy
  ASSERT_FALSE(line(longLine));
  ASSERT_FALSE(line(""));
  ASSERT_EQ(outputClose(out_), dos::ok);
  EXPECT_EQ(file, "abc\r\ndef" + longLine + "\r\n\r\n");
}

TEST_F(OutputListing, BuffersAreHandedOverAtTheSameLinesEitherWay) {
  // Straight into the buffer, or (after the first buffer, when another processor copies them
  // out) through the stage: every line once, in order, and the same buffers.
  std::string straight, staged;
  const std::vector<uint32_t> sizes = handOverLines(straight, false);
  EXPECT_TRUE(file == straight);
  for (uint32_t size : sizes) {
    EXPECT_LE(size, smallFill);
    EXPECT_GT(size, smallFill - outputLineRoom);
  }
  file.clear();
  ASSERT_EQ(outputCreate(out_, "x"), dos::ok);
  EXPECT_EQ(handOverLines(staged, true), sizes);
  EXPECT_TRUE(file == staged);
}

TEST_F(OutputListing, WritesBetweenLinesEitherWay) {
  // Straight into the buffer or through the stage: a write longer than a buffer reaches the file
  // whole, and one that leaves less than a line's room has the next line hand the buffer over.
  for (bool beside : {false, true}) {
    SCOPED_TRACE(beside);
    static bool writesBeside;
    writesBeside = beside;
    platform.writesRunBeside = [] { return writesBeside; };
    file.clear();
    ASSERT_EQ(outputCreate(out_, "x"), dos::ok);
    ASSERT_FALSE(line("a"));
    ASSERT_EQ(outputHandOver(out_), dos::ok);  // the way of the lines is chosen now
    ASSERT_FALSE(line("b"));
    const std::string longer(outputBufferSize + 1000, 'c');  // the buffer then holds 1003 bytes
    const std::string filling(outputBufferSize - 1003 - 100, 'd');
    ASSERT_EQ(outputWrite(out_, longer.data(), static_cast<uint32_t>(longer.size())), dos::ok);
    ASSERT_EQ(outputWrite(out_, filling.data(), static_cast<uint32_t>(filling.size())), dos::ok);
    const std::string last(120, 'e');
    EXPECT_TRUE(line(last));
    ASSERT_EQ(outputHandOver(out_), dos::ok);
    ASSERT_EQ(outputClose(out_), dos::ok);
    EXPECT_TRUE(file == "a\r\nb\r\n" + longer + filling + last + "\r\n");
  }
}

}  // namespace
}  // namespace vornel
