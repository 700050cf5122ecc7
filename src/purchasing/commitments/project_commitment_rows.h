// Reading and writing a project commitment row in the currency table
// (prco.m) or the gross table (prcog.m) chosen by a flag.
#pragma once

#include "src/purchasing/commitments/project_commitment_table.h"

int project_commitment_read(bool gross, prco_record* record, int lock, int instance, char mode, char* key);
int project_commitment_write(bool gross, prco_record* record, int instance);
// Rewrites the row the instance holds and releases it.
void project_commitment_rewrite(bool gross, const prco_record* record, int instance);
