#include "enumeration/enum_state.h"

namespace vornel {

EnumState state;  // zeroed as a static

}  // namespace vornel
