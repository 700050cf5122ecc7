// Section-charge rows.
#include "src/discounts/section_charges.h"

#include "src/datafile/prefix_delete.h"

void opheadsc_delete(const char* key, int flag) {
  TableDeleteByPrefix("OPFILESDD", "opheadsc.m", key, flag == 0 ? 14 : 10);
}
