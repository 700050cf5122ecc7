// Internal customers valued at current cost.
#include "src/salesledger/customer_internal.h"

#include "src/common/upper_calls.h"
#include "src/datafile/settings/using_da.h"

int customer_internal(const slcust_xstruct* customer_ext) {
  return UsingDA0432() && customer_ext && customer_ext->internal[0] == 'Y' ? 1 : 0;
}

namespace {
// The shared libraries' unit cost asks through this call.
[[maybe_unused]] const bool customer_internal_provided_to_common =
    common_upper_calls().customer_internal.provide(customer_internal);
}  // namespace
