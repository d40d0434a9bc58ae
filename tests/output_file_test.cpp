// The output file's stage: lines staged before other text reach the file first, and every byte
// of a stage that spans cache lines arrives once, in order, whether handed over or flushed.
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vornel {
namespace {

class OutputStage : public ::testing::Test {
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

  void stage(const std::string& text) {
    std::memcpy(outputLineSpace(out_), text.data(), text.size());
    out_.staged += static_cast<uint32_t>(text.size());
  }

  static inline OutputFile out_;

 private:
  PlatformOps saved_;
};

TEST_F(OutputStage, StagedTextComesBeforeLaterWrites) {
  stage("abc");
  ASSERT_EQ(outputWrite(out_, "def", 3), dos::ok);
  ASSERT_EQ(outputFlush(out_), dos::ok);
  EXPECT_EQ(file, "abcdef");
}

TEST_F(OutputStage, WholeLinesMovedThenTheRestHandedOver) {
  std::string expected;
  for (int round = 0; round < 3; ++round) {
    std::string text;
    for (int i = 0; i < 4100 + 37 * round; ++i)
      text += static_cast<char>('a' + (i * 7 + round) % 26);
    stage(text);
    expected += text;
    ASSERT_TRUE(outputStageFull(out_));
    outputMoveStage(out_, false);
    EXPECT_LT(out_.staged, cacheLine);
    EXPECT_EQ(out_.used % cacheLine, 0u);
  }
  ASSERT_EQ(outputHandOver(out_), dos::ok);
  stage("tail");
  ASSERT_EQ(outputClose(out_), dos::ok);
  EXPECT_EQ(file, expected + "tail");
}

}  // namespace
}  // namespace vornel
