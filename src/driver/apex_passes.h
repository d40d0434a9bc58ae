// The listing: one pass per apex of the triangle on side (1, N).
#pragma once

namespace vornel {

// Apex 2 .. N-2, each pairing the polygon left of the apex with the one right of it; then the
// final pass, apex N-1, listing the closed polygon 1 .. N-1 after the chord (1, N-1).
void runApexPasses();

// Sets the memo's budget of each whole search from the count of its triangulations; done by
// runApexPasses, and by a test that runs a search alone.
void setWholeSearchBudgets();

}  // namespace vornel
