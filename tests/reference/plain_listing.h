// The listing by the literal algorithm: the plain selection search with a crossing test per
// pair, no pruning beyond the index limit. The reference the fast engine is compared with.
#pragma once
#include <cstddef>
#include <string>

namespace reference {

using Sink = void (*)(const char* data, size_t size, void* context);

// The count line and every listing line for N (3 .. 18), handed to `sink` in order.
void plainListing(int n, Sink sink, void* context);

std::string plainListingText(int n);

}  // namespace reference
