#include "enumeration/completion_memo.h"

namespace vornel {
namespace {

void mark(CompletionMemo& memo, uint32_t key, uint32_t value) {
  memo.at[key] = value;
  memo.touched[memo.touchedCount++] = key;
}

}  // namespace

void resetMemo(SearchSide side, unsigned size) {
  CompletionMemo& memo = memoOf(side);
  // Clearing just the touched keys spares a pass over all 65537 entries.
  for (uint32_t i = 0; i < memo.touchedCount; ++i) memo.at[memo.touched[i]] = chainUnseen;
  memo.touchedCount = 0;
  memo.used = 0;
  memo.top = 1u << size;
  memo.capturePlace = nullptr;
}

bool beginCapture(CompletionMemo& memo, uint32_t key, const char* place, uint32_t budget) {
  if (memo.capturePlace != nullptr) return false;       // one under way: its walk keeps this one
  if (memo.used + budget > memoPoolSize) return false;  // full: walks go on unkept
  memo.captureKey = key;
  memo.capturePlace = place;
  memo.captureStart = memo.used;
  memo.captureLimit = memo.used + budget;
  memo.captureCount = 0;
  memo.captureLongest = 0;
  memo.captureTailsEnd = memo.used + sizeof(BlockHead);  // the head is written at the end
  return true;
}

void endCapture(CompletionMemo& memo) {
  // Given up: none is under way, for a capture begins only when none is and ends before the
  // walk that began it does.
  if (memo.capturePlace == nullptr) return;
  memo.capturePlace = nullptr;
  std::memcpy(memo.pool + memo.captureTailsEnd, memo.captureLengths, memo.captureCount);
  memo.used = memo.captureTailsEnd + memo.captureCount;
  const BlockHead head = {memo.captureCount, memo.captureLongest,
                          memo.captureTailsEnd - memo.captureStart};
  std::memcpy(memo.pool + memo.captureStart, &head, sizeof head);
  mark(memo, memo.captureKey, firstBlock + memo.captureStart);
}

void abandonCapture(CompletionMemo& memo) {
  memo.capturePlace = nullptr;  // `used` is still its start: it moves when a capture ends
  mark(memo, memo.captureKey, chainTooLarge);
}

}  // namespace vornel
