// The sentence of a vornel.out that this run may not have: another run writes it, or standard
// output goes into it. Set as the detail of the failure that follows at once.
#pragma once

namespace vornel {

// After a create refused with access denied: says why, where the platform told.
void explainRefusedOutput();

}  // namespace vornel
