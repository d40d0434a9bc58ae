// An interrupt (Ctrl-C, a request to end, the terminal gone) ends the run where it looks for
// one: before the listing, after each buffer handed over and at the close. vornel.out then
// holds exactly the lines handed over, which one sentence on standard error counts; the process
// ends as the system ends one for that interrupt.
#pragma once
#include <cstdint>

namespace vornel {

// With the count line in the file, before the listing: the lines to come, and a first look.
void startWatchingInterrupts(int32_t totalLines);
// After a buffer of the listing is handed over, with the lines written so far, all in it.
void lookForInterrupt(uint64_t linesHandedOver);
// At the close: what was not handed over yet is dropped.
void lookForInterruptAtClose();

}  // namespace vornel
