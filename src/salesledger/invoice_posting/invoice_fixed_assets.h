// The fixed-asset integration of the sales-ledger invoice posting: with the
// fixed-asset module installed (DA0476, "FA_INSTAL") the batch's templates
// are checked before anything is posted, and each posted row carries its
// templates out within the batch's transaction, printed on a report of its
// own. What the integration hands on after the commit (the additions and
// disposals lists, the transfer files) follows the batch's commit.
#pragma once

#include <cstdio>

#include "src/assets/fixed_assets/fa_files.h"

struct slinv_rec;

struct invoice_fixed_assets {
  fa_context context;
  fa_files files;
  int templates = -1;       // fatemp.m, read-only
  FILE* report = nullptr;   // the integration report's spool
  int report_number = 0;
  FILE* log = nullptr;      // the system log
  invoice_fixed_assets() = default;
  invoice_fixed_assets(const invoice_fixed_assets&) = delete;
  invoice_fixed_assets& operator=(const invoice_fixed_assets&) = delete;
  ~invoice_fixed_assets();
};

// The set-up and the batch's check, the batch (or, for one invoice, its
// key) starting at start_key with first its first row. 1 when the posting
// carries templates out; 0 when it needs none (nothing set up); -1 when a
// template fails its check or one is named while the ledger does not take
// templates ("fa_failure" shown): nothing of the batch may be posted. The
// posting then refuses the batch and returns to its caller, whose program
// ends, rather than closing every table under it.
int invoice_fixed_assets_start(invoice_fixed_assets* assets, int invoice_handle, const char* start_key,
                               bool single, const slinv_rec& first);
// The templates of one posted row.
void invoice_fixed_assets_post(invoice_fixed_assets& assets, const slinv_rec& row);
// After the batch: hands on what waits for the commit, or drops it.
void invoice_fixed_assets_end(bool committed);
