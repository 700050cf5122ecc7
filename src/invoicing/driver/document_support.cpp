// Small routines that several sections of an invoice document share: the EC
// code pairs, the settlement discount spread over the VAT analysis, the
// stock-queue rows of a returned line and the payment-terms texts.
#include "src/invoicing/driver/document_support.h"

#include <cmath>
#include <cstring>

#include "platform/core/numbers.h"
#include "src/discounts/tax/vat_analysis.h"

void reset_ec_code_pairs(char (*pairs)[4], const char* cos_mode) {
  std::memset(pairs, 0, ec_code_pair_cells * 4);
  const int set = std::strcmp(cos_mode, "YES") == 0 ? 4 : 2;
  for (int cell = 0; cell < set; ++cell) {
    pairs[cell][0] = 'N';
    pairs[cell][2] = ' ';
  }
}

namespace {
bool row_in_use(const vat_analysis_entry& row) { return row.code[0] != '}'; }
}  // namespace

int settlement_shares(double amount, vat_analysis_entry* analysis, int decimals, double* difference) {
  *difference = 0;
  double total = 0;
  for (int i = 0; i < vat_analysis_entries; ++i)
    if (row_in_use(analysis[i]) && analysis[i].other != 0) total += analysis[i].other;
  for (int i = 0; i < vat_analysis_entries; ++i)
    if (row_in_use(analysis[i])) analysis[i].spare = 0;
  if (total == 0) return -1;
  double sum = 0;
  int largest = -1;
  for (int i = 0; i < vat_analysis_entries; ++i) {
    vat_analysis_entry& row = analysis[i];
    if (!row_in_use(row) || row.other == 0) continue;
    row.spare = vemoround(amount * row.other / total, decimals, 0);
    sum = vemoround(sum + row.spare, decimals, 0);
    if (largest < 0 || std::fabs(row.spare) > std::fabs(analysis[largest].spare)) largest = i;
  }
  if (largest >= 0 && sum != amount) *difference = amount - sum;
  return largest;
}
