// The discount analysis rows of an invoiced line and the table's definition.
#include "src/discounts/charges/discount_sales_analysis.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"

namespace {

// Defines the opsadisc table and writes one row to it for each discount of an invoiced line,
// free-of-charge ones excepted. The discounts are collected first and written only if no read
// failed, and the caller gets the number of rows or -1.
const dictionary::Registration opsadisc_table({
    opsadisc_file, "opsadisc", "opsadisc.m", "OPFILESDD", "Discounts of invoiced lines by sales analysis", 'S',
    sizeof(opsadisc_rec),
    {DICTIONARY_FIELD("analysis_key", 1, opsadisc_rec, analysis_key),
     DICTIONARY_FIELD("scheme_code", 1, opsadisc_rec, scheme_code),
     {"amount", 5, offsetof(opsadisc_rec, amount), sizeof(double), 2},
     DICTIONARY_FIELD("currency", 1, opsadisc_rec, currency)},
    {{"by_analysis", {"analysis_key"}, true}},
    {}});

}  // namespace

int discount_sales_analysis(const char* line_key, const discount_analysis_source* analysis) {
  std::vector<cgrepos_rec> discounts;
  cgrepos_rec row{};
  // The loop below ends the same way after a failed read as after the last row, so the failure
  // counter is compared before and after.
  const int failed_before = cg_failed_read_count();
  for (int first = 1; CGRepReadNext(3, 'Y', "DISC", "OPORD", line_key, &row, &first);)
    if (std::strncmp(row.chg_type, "FOC", 3) != 0) discounts.push_back(row);
  // The invoice's analysis must not stand without a discount of its line.
  const std::string line = trimmed_right(std::string(line_key, strnlen(line_key, 14)));
  // Both failures end here with -1, which cannot be taken for a count; 0 means the line had no
  // discounts to write.
  const auto failed = [&](const std::string& why) {
    document_failed("the discount analysis of line " + line + " " + why);
    return -1;
  };
  if (cg_failed_read_count() != failed_before) return failed("could not read its discounts");
  const bool credit_note = std::strncmp(line_key, "CN", 2) == 0;
  int written = 0;
  for (const cgrepos_rec& discount : discounts) {
    opsadisc_rec out{};
    // The last six digits number the line's discounts from 1, so two that agree in everything else
    // still get different keys, ending 000001 and 000002.
    fill_fixed_field(out.analysis_key, sizeof out.analysis_key, "%-8.8s%-2.2s%-20.20s%06ld%-6.6s%06d",
                  analysis->customer, analysis->warehouse, analysis->product, static_cast<long>(analysis->number),
                  analysis->code, written + 1);
    set_row_text(out.scheme_code, CGExtractChargeScheme(discount.repos_key2, cgrepos_file));
    // A credit note reverses the sign: a discount of 5 is written as -5, offsetting the invoiced
    // one when the analysis is summed.
    out.amount = credit_note ? -discount.basecurrval : discount.basecurrval;
    set_row_text(out.currency, row_text(discount.basecurrqual));
    if (!FileWrite(opsadisc_file, 2, &out, 0)) return failed("could not be written");
    ++written;
  }
  return written;
}
