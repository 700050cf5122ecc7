// For purchasing tests: a VAT code with its rate, non-recoverable share and
// accounts written with its extension columns.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/vat/vat_tables.h"

// The share is a percentage of the VAT, not of the goods: rate 20 and share 25 on 600.00 give VAT
// of 120.00, of which 30.00 is not recoverable. ASSERT_TRUE needs a void function and returns only
// from here, so the calling test carries on after a failed write.
inline void write_purchase_vat_code(const char* code, double rate, double nonrec_pct, const char* vat_account = "",
                                    const char* debit = "", const char* credit = "") {
  cevat_rec row{};
  cevat_xstruct extension{};
  // Padded or cut to three characters, so "V1" is stored as "V1 ".
  std::snprintf(row.vat_code, sizeof row.vat_code, "%-3.3s", code);
  row.vat_rate = rate;
  std::snprintf(row.nominal_account, sizeof row.nominal_account, "%s", vat_account);
  extension.non_recov_rate = nonrec_pct;
  std::snprintf(extension.podebit, sizeof extension.podebit, "%s", debit);
  std::snprintf(extension.pocredit, sizeof extension.pocredit, "%s", credit);
  FXSelect(cevat_file, -1);
  ASSERT_TRUE(FileWritex(cevat_file, 2, -1, &row, &extension, 0, 0, sizeof extension));
}
