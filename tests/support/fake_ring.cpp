/*
 * Queued writes are held in memory and reach the file through pwrite only when they are finished.
 * queueWrite fills `queued`, submitQueued moves that to `inFlight`, and takeCompletion finishes
 * the oldest entry and returns its result by way of `ready`. All of this is file-wide state, and
 * the planned fault is matched against hand-over numbers taken from the length of `handOvers`.
 * installFakeRing has to run before the ring is used; position, setPosition and cut still end in
 * the saved table.
 */
#include "fake_ring.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <set>

#include "fault_platform.h"
#include "platform/platform.h"
#include "platform/write_ring.h"

namespace testing_support {
namespace {

struct Entry {
  vornel::FileHandle handle;
  // Only the pointer is kept and the bytes are read in finish, so a buffer changed before its
  // completion shows up in the file.
  const char* data;
  uint32_t size;
  int64_t offset;
  uint32_t tag;
  int number;  // the hand-over, 1-based
};

struct Completion {
  uint32_t tag;
  int32_t result;
};

RingFault fault;
vornel::RingOps real;
void (*realEnd)(int);
std::deque<Entry> queued, inFlight;
std::deque<Completion> ready;
std::vector<HandOver> handOvers;
std::set<int> struck;  // the hand-overs a one-time failure has already struck
int positions, setPositions, cuts;
struct {
  int call;
  int error;
} setPositionFault;
bool up;  // a ring is set up: the pipeline must not use one it has torn down

void mustBeUp() {
  if (!up) abort();
}

// With `at` 3, a one-time fault strikes hand-over 3 once, so its second try succeeds; a persistent
// one strikes 3, 4, 5 and so on at each try.
bool strikes(RingFailure what, int number) {
  if (fault.what != what) return false;
  if (fault.persistent) return number >= fault.at;
  return number == fault.at && struck.insert(number).second;
}

// `handOvers` is not cleared, so numbering runs on when a second ring is set up in the same
// process.
bool setUp() {
  up = true;
  queued.clear();
  inFlight.clear();
  ready.clear();
  return true;
}

bool queueWrite(vornel::FileHandle handle, const char* data, uint32_t size, int64_t offset,
                uint32_t tag) {
  mustBeUp();
  // A write turned away here gets no hand-over number, so it does not shift the one a fault is
  // planned for.
  if (queued.size() + inFlight.size() >= 2 * vornel::writesInFlight) return false;
  handOvers.push_back({offset, size});
  queued.push_back({handle, data, size, offset, tag, static_cast<int>(handOvers.size())});
  return true;
}

int submitQueued() {
  mustBeUp();
  if (queued.empty()) return 0;
  // The oldest queued write stands for the whole batch: if it is refused, nothing is moved.
  if (strikes(RingFailure::refuse, queued.front().number)) return -fault.error;
  const int taken = static_cast<int>(queued.size());
  for (const Entry& entry : queued) inFlight.push_back(entry);
  queued.clear();
  return taken;
}

// The kernel finishes a write: its bytes go to the file now.
Completion finish(const Entry& entry) {
  if (strikes(RingFailure::failCompletion, entry.number)) return {entry.tag, -fault.error};
  uint32_t size = entry.size;
  // Rounded down: 101 bytes become 50, and the result reports 50.
  if (strikes(RingFailure::shortCompletion, entry.number)) size /= 2;
  const ssize_t n = pwrite(entry.handle, entry.data, size, entry.offset);
  return {entry.tag, n < 0 ? -errno : static_cast<int32_t>(n)};
}

int takeCompletion(bool wait, uint32_t* tag, int32_t* result) {
  mustBeUp();
  if (ready.empty()) {
    if (!wait) return -EAGAIN;
    while (inFlight.empty()) pause();  // a wait with nothing in flight never ends: a hang
    // The entry stays at the front, so after a one-time failure the next wait finishes this same
    // write.
    if (strikes(RingFailure::failWait, inFlight.front().number)) return -fault.error;
    ready.push_back(finish(inFlight.front()));
    inFlight.pop_front();
  }
  *tag = ready.front().tag;
  *result = ready.front().result;
  ready.pop_front();
  return 0;
}

// The oldest write in flight had begun and is waited for; the others never start.
int cancelAll() {
  mustBeUp();
  // `inFlight` is left as it was; tearDown then drops it.
  if (fault.cancelFails) return -EINVAL;
  for (size_t i = 0; i < inFlight.size(); ++i) {
    const Completion done = i == 0 ? finish(inFlight[i]) : Completion{inFlight[i].tag, -ECANCELED};
    if (!fault.completionsUnseen) ready.push_back(done);
  }
  inFlight.clear();
  return 0;
}

void tearDown() {
  mustBeUp();
  up = false;
  queued.clear();
  inFlight.clear();  // lost: they never land
  ready.clear();
}

int64_t position(vornel::FileHandle handle) {
  if (fault.what == RingFailure::failPosition && ++positions == fault.at) return -fault.error;
  return real.position(handle);
}

int setPosition(vornel::FileHandle handle, int64_t offset) {
  ++setPositions;
  if (fault.what == RingFailure::failSetPosition && setPositions == fault.at) return -fault.error;
  // The counter is at least 1 here, so a `call` of 0 never matches.
  if (setPositions == setPositionFault.call) return -setPositionFault.error;
  return real.setPosition(handle, offset);
}

}  // namespace

void alsoFailSetPosition(int call, int error) {
  setPositionFault = {call, error};
}

namespace {

int cut(vornel::FileHandle handle, int64_t length) {
  if (fault.cutError != 0 && ++cuts == 1) return -fault.cutError;
  return real.cut(handle, length);
}

void endProcess(int status) {
  std::string text;
  for (const HandOver& h : handOvers) {
    text += std::to_string(h.offset) + " " + std::to_string(h.size) + "\n";
  }
  leaveText("handovers.txt", text);
  realEnd(status);
}

}  // namespace

void installFakeRing(RingFault planned, int handOverCount) {
  fault = planned;
  // A fault cannot know the last number by itself, so the caller supplies the count.
  if (fault.at < 0) fault.at = handOverCount;
  // Saved before the entries are replaced; a second install in one process would save the fakes
  // themselves, and position would call itself without end.
  real = vornel::ringOps;
  vornel::ringOps.setUp = setUp;
  vornel::ringOps.queueWrite = queueWrite;
  vornel::ringOps.submitQueued = submitQueued;
  vornel::ringOps.takeCompletion = takeCompletion;
  vornel::ringOps.cancelAll = cancelAll;
  vornel::ringOps.tearDown = tearDown;
  vornel::ringOps.workerBeside = [] { return true; };  // as on several processors: the stage
  vornel::ringOps.position = position;
  vornel::ringOps.setPosition = setPosition;
  vornel::ringOps.cut = cut;
  realEnd = vornel::platform.endProcess;
  vornel::platform.endProcess = endProcess;
}

// A missing file gives an empty list, as the first extraction fails.
std::vector<HandOver> readHandOvers(const std::string& folder) {
  std::vector<HandOver> result;
  std::ifstream in(folder + "/handovers.txt");
  HandOver h;
  while (in >> h.offset >> h.size) result.push_back(h);
  return result;
}

}  // namespace testing_support
