#include "driver/progress.h"

#include <cstring>

#include "enumeration/text.h"
#include "platform/platform.h"

namespace vornel {
namespace {

constexpr int32_t ticksBeforeShowing = 19;  // about a second
constexpr int32_t ticksBetweenUpdates = 4;

struct Progress {
  bool enabled;
  bool shown;
  int32_t total;
  uint32_t startTicks;
  uint32_t lastTicks;
  uint32_t width;  // of the longest line shown, for erasing
} progress;

}  // namespace

void progressStart(int32_t total) {
  progress = Progress{};
  progress.enabled = platform.diagnosticIsTerminal();
  progress.total = total;
  if (progress.enabled) progress.startTicks = platform.tickCount();
}

void progressUpdate(uint64_t written) {
  if (!progress.enabled) return;
  uint32_t now = platform.tickCount();
  if (static_cast<int32_t>(now - progress.startTicks) <= ticksBeforeShowing) return;
  if (progress.shown && static_cast<int32_t>(now - progress.lastTicks) < ticksBetweenUpdates)
    return;
  progress.lastTicks = now;
  char line[96];
  uint32_t n = 0;
  line[n++] = '\r';
  n += formatNumber(line + n, static_cast<int32_t>(written), 0);
  std::memcpy(line + n, " of ", 4);
  n += 4;
  n += formatNumber(line + n, progress.total, 0);
  const char tail[] = " triangulations written (";
  std::memcpy(line + n, tail, sizeof tail - 1);
  n += sizeof tail - 1;
  uint64_t percent = progress.total > 0 ? written * 100 / static_cast<uint64_t>(progress.total) : 0;
  n += formatNumber(line + n, static_cast<int32_t>(percent), 0);
  line[n++] = '%';
  line[n++] = ')';
  platform.writeDiagnostic(line, n);
  if (n > progress.width) progress.width = n;
  progress.shown = true;
}

void progressEnd() {
  if (!progress.shown) return;
  char blank[96];
  uint32_t n = progress.width < sizeof blank - 1 ? progress.width : sizeof blank - 1;
  std::memset(blank, ' ', n);
  blank[0] = '\r';
  blank[n++] = '\r';
  platform.writeDiagnostic(blank, n);
  progress.shown = false;
}

}  // namespace vornel
