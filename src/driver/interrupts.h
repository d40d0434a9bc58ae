// An interrupt (Ctrl-C, a request to end, the terminal gone) ends the run where it looks for
// one: before the listing, after each buffer handed over and at the close, and in any file or
// standard output operation that the system keeps waiting or that begins once one has come.
// vornel.out then holds exactly the lines it had been handed whole, which one sentence on standard
// error counts; the process ends as the system ends one for that interrupt.
#pragma once
#include <cstdint>

namespace vornel {

// At the run's start, before vornel.in is opened: from here on an interrupt ends the run.
void watchInterrupts();
// Once vornel.out is open (and emptied), before anything is written to it.
void noteOutputOpen();
// With the count line in the file, before the listing: the lines to come, and a first look.
void startWatchingInterrupts(int32_t totalLines);
// After a buffer of the listing is handed over, with the lines written so far, all in it.
void lookForInterrupt(uint64_t linesHandedOver);
// At the close: what was not handed over yet is dropped.
void lookForInterruptAtClose();

}  // namespace vornel
