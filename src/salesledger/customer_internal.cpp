// Internal customers valued at current cost.
#include "src/salesledger/customer_internal.h"

#include "src/datafile/settings/using_da.h"

int customer_internal(const slcust_xstruct* customer_ext) {
  return UsingDA0432() && customer_ext && customer_ext->internal[0] == 'Y' ? 1 : 0;
}
