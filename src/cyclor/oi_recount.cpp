// The entry of the order recount. Until the order totals are counted here,
// a loaded order keeps the totals its header was written with.
#include "src/cyclor/oi_recount.h"

void oi_recount_order(ophead_rec*, ophead_xstruct*, opheadl_rec*) {}
