// Every failure the kernel's write ring and the file-position calls beside it can meet, at the
// first, a middle and the last hand-over of a listing, through an in-memory ring: the report,
// the exit status, the location, the exact bytes of vornel.out, and that the run ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "fake_ring.h"
#include "harness.h"

namespace {

using testing_support::HandOver;
using testing_support::installFakeRing;
using testing_support::readHandOvers;
using testing_support::referenceListing;
using testing_support::RingFailure;
using testing_support::RingFault;
using testing_support::runWithInput;
using testing_support::ScratchFolder;

constexpr int listingN = 13;

// What vornel.out holds after the run.
enum class Kept {
  everything,    // the whole listing: the failure was worked around
  beforeStruck,  // exactly the bytes before the struck hand-over
  handedOver,    // every hand-over's bytes, not the part still buffered at the close
  countLine,     // the count line alone
  holeAtStruck,  // the cut failed: the struck hand-over's bytes are missing, later ones are there
};

struct RingCase {
  const char* name;
  RingFault fault;
  int status;  // 0: the run succeeds
  Kept kept;
};

const RingCase cases[] = {
    {"refused once: busy", {RingFailure::refuse, 0, EAGAIN}, 0, Kept::everything},
    {"refused once: completions overflow", {RingFailure::refuse, 0, EBUSY}, 0, Kept::everything},
    {"refused once: none taken", {RingFailure::refuse, 0, 0}, 0, Kept::everything},
    {"refused once: no memory", {RingFailure::refuse, 0, ENOMEM}, 0, Kept::everything},
    {"refused from then on: busy", {RingFailure::refuse, 0, EAGAIN, true}, 0, Kept::everything},
    {"refused from then on: none taken", {RingFailure::refuse, 0, 0, true}, 0, Kept::everything},
    {"completion: disk error", {RingFailure::failCompletion, 0, EIO}, 101, Kept::beforeStruck},
    {"completion: disk full", {RingFailure::failCompletion, 0, ENOSPC}, 101, Kept::beforeStruck},
    {"completion: short", {RingFailure::shortCompletion, 0, 0}, 0, Kept::everything},
    {"wait interrupted once", {RingFailure::failWait, 0, EINTR}, 0, Kept::everything},
    {"wait fails from then on, writes cancelled",
     {RingFailure::failWait, 0, EAGAIN, true},
     0,
     Kept::everything},
    {"wait fails from then on, cancelled writes unseen",
     {RingFailure::failWait, 0, EIO, true, false, 0, true},
     0,
     Kept::everything},
    {"wait fails from then on, writes lost",
     {RingFailure::failWait, 0, EBADF, true, true},
     6,
     Kept::beforeStruck},
    {"cut after a failed completion fails",
     {RingFailure::failCompletion, 0, EIO, false, false, EPERM},
     5,
     Kept::holeAtStruck},
};

// The hand-overs of a clean run, and the listing they carry.
std::vector<HandOver> cleanHandOvers() {
  ScratchFolder folder;
  auto result = runWithInput(folder, std::to_string(listingN), [] {
    installFakeRing({RingFailure::none, 0, 0}, 0);
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.output == referenceListing(listingN));
  return readHandOvers(folder.path());
}

std::string report(int status, const char* location) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %s.\r\n", status, location);
  return text;
}

// The file when the cut failed: what landed, with the struck write's bytes never written.
std::string withHole(const std::vector<HandOver>& handOvers, int struck) {
  const int lastLanded = std::min(struck + 2, static_cast<int>(handOvers.size()));
  const HandOver& last = handOvers[lastLanded - 1];
  std::string bytes = referenceListing(listingN).substr(0, last.offset + last.size);
  if (lastLanded == struck) bytes.resize(handOvers[struck - 1].offset);
  const HandOver& hole = handOvers[struck - 1];
  if (hole.offset < static_cast<int64_t>(bytes.size())) {
    bytes.replace(hole.offset, hole.size, hole.size, '\0');
  }
  return bytes;
}

void expectRun(const RingCase& c, int at, const std::vector<HandOver>& handOvers) {
  RingFault fault = c.fault;
  fault.at = at;
  const int total = static_cast<int>(handOvers.size());
  ScratchFolder folder;
  auto result =
      runWithInput(folder, std::to_string(listingN), [&] { installFakeRing(fault, total); });
  ASSERT_EQ(result.signal, 0) << "the run must end by itself";
  ASSERT_EQ(result.status, c.status) << result.diagnostics;
  const std::string& listing = referenceListing(listingN);
  ASSERT_TRUE(result.output.has_value());
  if (c.status == 0) {
    EXPECT_EQ(result.diagnostics, "");
    EXPECT_TRUE(*result.output == listing);
    return;
  }
  // A failure is found when its write is retired: writesInFlight hand-overs later, or at the
  // close for the last ones.
  const char* location = at + 3 <= total ? "0002:0005" : "0001:0009";
  // At the close the time line is already out, and the report follows it.
  EXPECT_EQ(result.console.substr(result.console.find("Runtime")), report(c.status, location));
  const int64_t struckAt = handOvers[at - 1].offset;
  switch (c.kept) {
    case Kept::beforeStruck:
      EXPECT_TRUE(*result.output == listing.substr(0, struckAt)) << result.output->size();
      break;
    case Kept::holeAtStruck:
      EXPECT_TRUE(*result.output == withHole(handOvers, at)) << result.output->size();
      break;
    default:
      ADD_FAILURE() << "no such outcome for a failure";
  }
}

TEST(RingFaults, AtTheFirstAMiddleAndTheLastHandOver) {
  const std::vector<HandOver> handOvers = cleanHandOvers();
  const int total = static_cast<int>(handOvers.size());
  ASSERT_GE(total, 8);
  for (const RingCase& c : cases) {
    for (int at : {1, total / 2, total}) {
      SCOPED_TRACE(std::string(c.name) + ", hand-over " + std::to_string(at));
      expectRun(c, at, handOvers);
    }
  }
}

struct PositionCase {
  const char* name;
  RingFault fault;
  int status;
  const char* location;
  Kept kept;
};

TEST(RingFaults, PositionCalls) {
  const std::vector<HandOver> handOvers = cleanHandOvers();
  const int64_t handedOver = handOvers.back().offset + handOvers.back().size;
  const PositionCase positionCases[] = {
      {"where the first hand-over goes",
       {RingFailure::failPosition, 1, EIO},
       101,
       "0002:0005",
       Kept::countLine},
      {"back to the end at the close",
       {RingFailure::failSetPosition, 1, EBADF},
       6,
       "0001:0009",
       Kept::handedOver},
  };
  for (const PositionCase& c : positionCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    auto result =
        runWithInput(folder, std::to_string(listingN), [&] { installFakeRing(c.fault, 0); });
    ASSERT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.console.substr(result.console.find("Runtime")), report(c.status, c.location));
    const std::string& listing = referenceListing(listingN);
    const size_t kept = c.kept == Kept::countLine ? listing.find("\r\n") + 2 : handedOver;
    EXPECT_TRUE(result.output == listing.substr(0, kept));
  }
}

TEST(RingFaults, PositionLostWhileLeavingARefusingRing) {
  // The ring refuses everything from the first hand-over on: the writes go plainly, from where
  // the file's position is set; that failing is reported and the file keeps the count line.
  ScratchFolder folder;
  auto result = runWithInput(folder, std::to_string(listingN), [] {
    installFakeRing({RingFailure::refuse, 1, ENOMEM, true}, 0);
    testing_support::alsoFailSetPosition(1, EBADF);
  });
  ASSERT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 6);
  EXPECT_EQ(result.console, report(6, "0002:0005"));
  EXPECT_EQ(result.output, std::string("58786\r\n"));
}

}  // namespace
