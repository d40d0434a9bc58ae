#include "driver/progress.h"

#include <cstring>

#include "driver/sentence.h"
#include "platform/fatal_error.h"

namespace vornel {
namespace {

constexpr int32_t ticksBeforeShowing = 19;  // about a second
constexpr int32_t ticksBetweenUpdates = 4;
constexpr uint32_t unknownWidth = 80;
constexpr uint32_t millisecondsPerTick = 55;
// The rate and the time left are those of the last five seconds or so, so that they follow a
// run that speeds up or slows down (a disk's cache filling, say).
constexpr int32_t recentTicks = 91;
constexpr uint32_t sampleRoom = 32;  // more than the updates of recentTicks

struct Sample {
  uint32_t ticks;
  uint64_t written;
};

struct Progress {
  bool enabled;
  bool shown;
  int32_t total;
  uint32_t startTicks;
  uint32_t lastTicks;
  uint32_t length;             // of the line on the terminal, for covering it
  Sample samples[sampleRoom];  // at the start and at each update, oldest first from `oldest`
  uint32_t oldest;
  uint32_t sampleCount;
} progress;

// The lines written and the ticks since the oldest sample of the recent ones, else since the
// latest (a gap longer than recentTicks); then `now` taken as a sample.
Sample recentAndSample(uint32_t now, uint64_t written) {
  uint32_t from = progress.sampleCount - 1;  // the latest
  for (uint32_t i = 0; i < progress.sampleCount; ++i) {
    const Sample& sample = progress.samples[(progress.oldest + i) % sampleRoom];
    if (static_cast<int32_t>(now - sample.ticks) <= recentTicks) {
      from = i;
      break;
    }
  }
  const Sample& start = progress.samples[(progress.oldest + from) % sampleRoom];
  const Sample recent{now - start.ticks, written - start.written};
  if (progress.sampleCount == sampleRoom) {
    progress.oldest = (progress.oldest + 1) % sampleRoom;
    --progress.sampleCount;
  }
  progress.samples[(progress.oldest + progress.sampleCount++) % sampleRoom] = {now, written};
  return recent;
}

// "41.2 M lines/s", "523 k lines/s" or "812 lines/s": lines of vornel.out a second.
void addRate(Sentence& line, uint64_t perSecond) {
  if (perSecond >= 1000000) {
    const auto tenths = static_cast<uint32_t>(perSecond / 100000);
    addNumber(line, tenths / 10);
    addText(line, ".");
    addNumber(line, tenths % 10);
    addText(line, " M lines/s");
  } else if (perSecond >= 1000) {
    addNumber(line, static_cast<uint32_t>(perSecond / 1000));
    addText(line, " k lines/s");
  } else {
    addNumber(line, static_cast<uint32_t>(perSecond));
    addText(line, " lines/s");
  }
}

// "12 s", "3 min 20 s" or "2 h 5 min".
void addDuration(Sentence& line, uint64_t seconds) {
  if (seconds >= 3600) {
    addNumber(line, static_cast<uint32_t>(seconds / 3600));
    addText(line, " h ");
    addNumber(line, static_cast<uint32_t>(seconds / 60 % 60));
    addText(line, " min");
    return;
  }
  if (seconds >= 60) {
    addNumber(line, static_cast<uint32_t>(seconds / 60));
    addText(line, " min ");
  }
  addNumber(line, static_cast<uint32_t>(seconds % 60));
  addText(line, " s");
}

// What a form of the line shows beside the percentage, longest form first.
struct Form {
  bool count;
  bool total;
  bool words;
  bool rate;
  bool timeLeft;
};
constexpr Form forms[] = {
    {true, true, true, true, true},       // 1234 of 58786 triangulations written (2%), ...
    {true, true, false, true, true},      // 1234 of 58786 (2%), 41.2 M lines/s, 12 s left
    {true, false, false, true, true},     // 1234 (2%), 41.2 M lines/s, 12 s left
    {false, false, false, false, true},   // 2%, 12 s left
    {false, false, false, false, false},  // 2%
};

void buildLine(Sentence& line, const Form& form, uint64_t written, int32_t total,
               uint64_t recentLines, uint64_t recentMs) {
  line = Sentence{};
  const uint64_t all = total > 0 ? static_cast<uint64_t>(total) : 0;
  if (form.count) {
    addNumber(line, static_cast<uint32_t>(written));
    if (form.total) {
      addText(line, " of ");
      addNumber(line, static_cast<uint32_t>(total));
    }
    addText(line, form.words ? " triangulations written (" : " (");
  }
  addNumber(line, static_cast<uint32_t>(all > 0 ? written * 100 / all : 0));
  addText(line, form.count ? "%)" : "%");
  if (recentLines == 0 || recentMs == 0) return;  // no rate yet
  if (form.rate) {
    addText(line, ", ");
    addRate(line, recentLines * 1000 / recentMs);
  }
  if (form.timeLeft) {
    addText(line, ", ");
    const uint64_t left = all > written ? all - written : 0;
    addDuration(line, (left * recentMs + recentLines * 1000 - 1) / (recentLines * 1000));  // up
    addText(line, " left");
  }
}

// The columns a line may take on a terminal of `width`: one fewer, so the cursor never wraps.
uint32_t usableColumns(uint32_t width) {
  return (width > 0 ? width : unknownWidth) - 1;
}

}  // namespace

uint32_t formatProgress(char* out, uint32_t width, uint64_t written, int32_t total,
                        uint64_t recentLines, uint32_t spanTicks) {
  const uint32_t columns = usableColumns(width);
  const uint64_t recentMs = static_cast<uint64_t>(spanTicks) * millisecondsPerTick;
  Sentence line{};
  for (const Form& form : forms) {
    buildLine(line, form, written, total, recentLines, recentMs);
    if (line.length <= columns) break;
  }
  // Narrower than the shortest form: nothing, rather than a number without its sign.
  if (line.length > columns) return 0;
  uint32_t length = line.length;
  if (length > progressRoom) length = progressRoom;
  std::memcpy(out, line.text, length);
  return length;
}

void progressStart(int32_t total) {
  progress = Progress{};
  progress.enabled = platform.diagnosticIsTerminal();
  progress.total = total;
  if (!progress.enabled) return;
  progress.startTicks = platform.tickCount();
  progress.samples[0] = {progress.startTicks, 0};
  progress.sampleCount = 1;
  beforeFailureReport = progressEnd;  // a failing run leaves no line behind either
}

void progressUpdate(uint64_t written) {
  if (!progress.enabled) return;
  uint32_t now = platform.tickCount();
  if (static_cast<int32_t>(now - progress.startTicks) <= ticksBeforeShowing) return;
  if (progress.shown && static_cast<int32_t>(now - progress.lastTicks) < ticksBetweenUpdates)
    return;
  progress.lastTicks = now;
  // The width is asked each time: the terminal may have been resized.
  const uint32_t width = platform.diagnosticWidth();
  char line[1 + 2 * progressRoom];
  uint32_t n = 0;
  line[n++] = '\r';
  const Sample recent = recentAndSample(now, written);
  const uint32_t length =
      formatProgress(line + n, width, written, progress.total, recent.written, recent.ticks);
  n += length;
  // Blanks over what is left of a longer line before, up to the width.
  const uint32_t columns = usableColumns(width);
  const uint32_t cover = progress.length < columns ? progress.length : columns;
  for (uint32_t i = length; i < cover; ++i) line[n++] = ' ';
  platform.writeDiagnostic(line, n);
  progress.length = length > cover ? length : cover;
  progress.shown = true;
}

void progressEnd() {
  if (!progress.shown) return;
  char blank[2 + progressRoom];
  uint32_t n = 0;
  blank[n++] = '\r';
  for (uint32_t i = 0; i < progress.length; ++i) blank[n++] = ' ';
  blank[n++] = '\r';
  platform.writeDiagnostic(blank, n);
  progress.shown = false;
}

}  // namespace vornel
