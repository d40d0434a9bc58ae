#include "plain_listing.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace reference {
namespace {

constexpr int listCap = 17;
// A 17-gon, the largest list at n = 18, has 17 * 14 / 2 = 119 diagonals; positions count from 1.
constexpr int chordCap = 119;

struct Chord {
  int16_t lo, hi;
};
struct Chords {
  Chord c[chordCap + 1];
};

struct Plain {
  Sink sink;
  void* context;
  uint16_t n, apex;
  uint8_t work[listCap + 2];
  std::string prefix;
  bool innerActive, finalPass;
  int16_t outerSel[chordCap + 1], innerSel[chordCap + 1];
  std::string line;
} p;

std::string chordText(int lo, int hi) {
  char text[32];
  std::snprintf(text, sizeof text, "%5d %d", lo, hi);
  return text;
}

// The first chord must have the lower lo: 1-3 against 2-4 gives true, 2-4 against 1-3 gives false.
// compatible keeps that order because runSearch numbers chords by rising lo and selections rise.
bool crosses(int16_t a1, int16_t a2, int16_t b1, int16_t b2) {
  uint8_t x1 = a1, x2 = a2, y1 = b1, y2 = b2;
  if (x1 == y1 || x1 == y2 || x2 == y1 || x2 == y2) return false;
  return x2 <= y2 && y2 <= x1 && !(x2 <= y1 && y1 <= x1);
}

int16_t* selOf(bool inner) {
  return inner ? p.innerSel : p.outerSel;
}

bool compatible(bool inner, uint8_t k, const Chords& ch) {
  uint8_t last = k - 1;
  if (last < 1) return true;
  int16_t* sel = selOf(inner);
  for (int i = 1; i <= last; ++i) {
    if (crosses(ch.c[sel[i]].hi, ch.c[sel[i]].lo, ch.c[sel[k]].hi, ch.c[sel[k]].lo)) return false;
  }
  return true;
}

void runSearch(bool inner, uint8_t m, const uint8_t* list, uint8_t open);

void emit(const Chords& ch, uint8_t need) {
  if (p.innerActive) {
    p.line = p.prefix;
    for (int x = 1; x <= need; ++x)
      p.line += chordText(ch.c[p.innerSel[x]].lo, ch.c[p.innerSel[x]].hi);
    p.line += "\r\n";
    p.sink(p.line.data(), p.line.size(), p.context);
    return;
  }
  p.innerActive = true;
  size_t saved = p.prefix.size();
  for (int x = 1; x <= need; ++x)
    p.prefix += chordText(ch.c[p.outerSel[x]].lo, ch.c[p.outerSel[x]].hi);
  if (p.prefix.size() > 255) p.prefix.resize(255);
  // In the final pass the inner list has two vertices, its need wraps from -1 to 255 and that
  // search emits nothing, so the line is written here.
  if (p.finalPass) {
    p.line = p.prefix + "\r\n";
    p.sink(p.line.data(), p.line.size(), p.context);
  }
  uint8_t apex = p.apex, last = p.n;
  for (unsigned v = apex; v <= last; ++v) p.work[v - apex + 1] = v;
  uint8_t list[listCap + 2];
  for (int i = 0; i < listCap + 2; ++i) list[i] = p.work[i];
  runSearch(true, static_cast<uint8_t>(p.n - p.apex + 1), list, 0);
  p.prefix.resize(saved);
  p.innerActive = false;
}

void search(bool inner, int16_t depth, int16_t total, uint8_t need, const Chords& ch) {
  int16_t* sel = selOf(inner);
  if (need < depth) {
    emit(ch, need);
    return;
  }
  // Leaves enough chords for the deeper levels: of 5 chords with 2 needed, the first is at most
  // number 4.
  int16_t limit = total - need + depth;
  int16_t start = sel[depth - 1] + 1;
  if (start > limit) return;
  for (int16_t x = start; x <= limit; ++x) {
    sel[depth] = x;
    if (compatible(inner, depth, ch)) search(inner, depth + 1, total, need, ch);
  }
}

void runSearch(bool inner, uint8_t m, const uint8_t* list, uint8_t open) {
  Chords ch;
  int16_t c = 0;
  uint8_t lastP = m - 1 - open, lastQ = m - open;
  for (unsigned a = 1; a <= lastP && lastP >= 1; ++a) {
    for (unsigned b = a + 2; b <= lastQ; ++b) {
      // This pair closes the vertex list, and plainListing has already put it in the prefix.
      if (a == 1 && b == m) continue;
      ++c;
      ch.c[c] = Chord{list[a], list[b]};
    }
  }
  search(inner, 1, c, static_cast<uint8_t>(m - 3), ch);
}

}  // namespace

void plainListing(int n, Sink sink, void* context) {
  p = Plain{};
  p.sink = sink;
  p.context = context;
  p.n = static_cast<uint16_t>(n);
  // The count: the Catalan number of index n - 2, by its own recurrence. An oracle independent of
  // the program by design: it shares none of the count's code, so a fault there shows here.
  uint64_t count = 1;
  // Multiplying before dividing keeps each step whole: n = 5 goes 1, 2, 5.
  for (int i = 0; i < n - 2; ++i) count = count * 2 * (2 * i + 1) / (i + 2);
  std::string head = std::to_string(count) + "\r\n";
  sink(head.data(), head.size(), context);
  for (p.apex = 2; p.apex + 2 <= p.n; ++p.apex) {
    p.prefix = chordText(p.apex, p.n);
    // Refilled for each tip because emit overwrites p.work with the inner vertices; a running
    // search already has its chords in ch.
    for (int v = 1; v <= p.apex; ++v) p.work[v] = v;
    p.work[p.apex + 1] = p.n;
    p.innerActive = false;
    runSearch(false, p.apex + 1, p.work, 1);
  }
  p.innerActive = false;
  p.finalPass = true;
  p.prefix = chordText(1, p.n - 1);
  for (int v = 1; v <= p.n - 1; ++v) p.work[v] = v;
  p.apex = p.n - 1;
  runSearch(false, p.n - 1, p.work, 0);
}

std::string plainListingText(int n) {
  std::string text;
  plainListing(
      n,
      [](const char* data, size_t size, void* context) {
        static_cast<std::string*>(context)->append(data, size);
      },
      &text);
  return text;
}

}  // namespace reference
