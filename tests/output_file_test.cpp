// The output file: listing lines and other text reach the file once each, in order; the
// listing's parts end at the file's multiples of the part, the line there cut and its rest
// sent with the next part, or alone when a run ends early.
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_file.h"

namespace vornel {
namespace {

using testing_support::MemoryFile;

class OutputListing : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(outputCreate(out_, "x").error, dos::ok); }

  static const std::string& file() { return MemoryFile::bytes(); }

  // A listing line of at most shortLine characters from a text with the room the call asks for,
  // copied in 64 bytes or shortLine.
  static bool line(const std::string& text) {
    std::string room = text + std::string(shortLine, '#');
    return outputListingLine<shortLine, 64, shortLine>(out_, room.data(),
                                                       static_cast<uint32_t>(text.size()));
  }

  // Lines of every length up to a long one, a part handed over whenever a line says so, until
  // `parts` parts have gone; the sizes of the parts.
  static std::vector<uint32_t> handOverLines(std::string& expected, int parts) {
    std::vector<uint32_t> sizes;
    for (uint32_t i = 0; sizes.size() < static_cast<size_t>(parts); ++i) {
      std::string text(i % (shortLine + 1), static_cast<char>('a' + i % 26));
      expected += text + "\r\n";
      if (line(text)) {
        const size_t before = file().size();
        EXPECT_EQ(outputHandOver(out_).error, dos::ok);
        sizes.push_back(static_cast<uint32_t>(file().size() - before));
      }
    }
    return sizes;
  }

  static inline OutputFile out_;

 private:
  MemoryFile memory_;
};

TEST_F(OutputListing, LinesAndWritesArriveInOrder) {
  ASSERT_FALSE(line("abc"));
  ASSERT_EQ(outputWrite(out_, "def", 3).error, dos::ok);
  const std::string longLine(shortLine, 'x');  // the longest
  ASSERT_FALSE(line(longLine));
  ASSERT_FALSE(line(""));
  ASSERT_EQ(outputClose(out_).error, dos::ok);
  EXPECT_EQ(file(), "abc\r\ndef" + longLine + "\r\n\r\n");
}

TEST_F(OutputListing, PartsEndAtTheFilesMultiplesOfThePart) {
  // A small output in parts of smallFill, a large one in full buffers, after a count line of 9
  // bytes: the first part ends the file's first part, the others are whole parts, each ending
  // inside a line; the close writes the cut line's rest and what follows it.
  struct Case {
    uint64_t expected;
    uint32_t part;
  };
  for (const Case& c : {Case{1, smallFill}, Case{smallOutput + 1, outputBufferSize}}) {
    SCOPED_TRACE(c.part);
    MemoryFile::bytes().clear();
    ASSERT_EQ(outputCreate(out_, "x").error, dos::ok);
    std::string expected = "1234567\r\n";
    ASSERT_EQ(outputWrite(out_, expected.data(), 9).error, dos::ok);
    ASSERT_EQ(outputFlush(out_).error, dos::ok);
    outputExpect(out_, c.expected);
    const std::vector<uint32_t> sizes = handOverLines(expected, 3);
    EXPECT_EQ(sizes, (std::vector<uint32_t>{c.part - 9, c.part, c.part}));
    EXPECT_NE(file().substr(file().size() - 2), "\r\n");  // these lines end past the part
    EXPECT_TRUE(expected.starts_with(file()));
    EXPECT_EQ(outputClose(out_).error, dos::ok);
    EXPECT_TRUE(file() == expected);
  }
}

TEST_F(OutputListing, ARunEndingEarlyEndsTheCutLine) {
  // After a part is handed over, more lines may be buffered: the end of the cut line is written
  // alone, so the file ends with it, and the rest is dropped. With no line cut, nothing is.
  outputExpect(out_, 1);
  std::string expected;
  handOverLines(expected, 1);
  const std::string more(40, 'm');
  ASSERT_FALSE(line(more));
  const size_t cut = file().size();
  ASSERT_EQ(outputEndCutLine(out_).error, dos::ok);
  EXPECT_TRUE(file() == expected);
  EXPECT_GT(file().size(), cut);
  ASSERT_EQ(outputEndCutLine(out_).error, dos::ok);
  ASSERT_EQ(outputClose(out_).error, dos::ok);
  EXPECT_TRUE(file() == expected);
}

TEST_F(OutputListing, WritesBetweenLines) {
  // A write longer than a buffer reaches the file whole, and one that leaves less than a
  // line's room before the buffer's end has the next line hand the buffer over.
  ASSERT_FALSE(line("a"));
  ASSERT_EQ(outputFlush(out_).error, dos::ok);
  ASSERT_FALSE(line("b"));
  const std::string longer(outputBufferSize + 1000, 'c');  // the buffer then holds 1003 bytes
  const std::string filling(outputBufferSize - 1003 - 100, 'd');
  ASSERT_EQ(outputWrite(out_, longer.data(), static_cast<uint32_t>(longer.size())).error, dos::ok);
  ASSERT_EQ(outputWrite(out_, filling.data(), static_cast<uint32_t>(filling.size())).error,
            dos::ok);
  const std::string last(120, 'e');
  EXPECT_TRUE(line(last));
  ASSERT_EQ(outputFlush(out_).error, dos::ok);
  ASSERT_EQ(outputClose(out_).error, dos::ok);
  EXPECT_TRUE(file() == "a\r\nb\r\n" + longer + filling + last + "\r\n");
}

TEST_F(OutputListing, AFailedFlushDropsWhatWasBuffered) {
  // The write's error is reported with its cause, though the close after it works, and the
  // bytes it carried are not offered again.
  ASSERT_FALSE(line("kept"));
  ASSERT_EQ(outputFlush(out_).error, dos::ok);
  ASSERT_FALSE(line("lost"));
  platform.writeFile = [](FileHandle, const char*, uint32_t) {
    return Status{dos::diskWriteError, ErrorCause::diskFull};
  };
  const Status closed = outputClose(out_);
  EXPECT_EQ(closed.error, dos::diskWriteError);
  EXPECT_EQ(closed.cause, ErrorCause::diskFull);
  EXPECT_EQ(file(), "kept\r\n");
}

TEST_F(OutputListing, AFailedFlushEndsALongWrite) {
  // A write longer than the buffer hands it over full: the first failure is reported at once,
  // with the buffer's bytes dropped and the rest of the write not offered.
  ASSERT_FALSE(line("kept"));
  ASSERT_EQ(outputFlush(out_).error, dos::ok);
  static int writes = 0;
  platform.writeFile = [](FileHandle, const char*, uint32_t) {
    ++writes;
    return Status{dos::diskWriteError};
  };
  const std::string longer(2 * outputBufferSize + 10, 'w');
  EXPECT_EQ(outputWrite(out_, longer.data(), static_cast<uint32_t>(longer.size())).error,
            dos::diskWriteError);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(file(), "kept\r\n");
}

}  // namespace
}  // namespace vornel
