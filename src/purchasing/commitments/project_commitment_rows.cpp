// Reading and writing a project commitment row in the table a flag chooses.
#include "src/purchasing/commitments/project_commitment_rows.h"

#include "src/tables/project_tables.h"

// Passes reads, writes and rewrites of a commitment row to the gross or the currency table as the
// flag says, with reads by key 1.
int project_commitment_read(bool gross, prco_record* record, int lock, int instance, char mode, char* key) {
  return gross ? prcog_read(record, lock, instance, mode, 1, key) : prco_read(record, lock, instance, mode, 1, key);
}

int project_commitment_write(bool gross, prco_record* record, int instance) {
  return gross ? prcog_write(record, instance, 0) : prco_write(record, instance, 0);
}

// Unlocks in the table it rewrote, so the flag must be the one the row was read with.
void project_commitment_rewrite(bool gross, const prco_record* record, int instance) {
  if (gross) {
    prcog_rewrite(record, instance);
    prcog_unlock(instance);
  } else {
    prco_rewrite(record, instance);
    prco_unlock(instance);
  }
}
