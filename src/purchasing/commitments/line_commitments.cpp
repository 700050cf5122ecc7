// Raising the commitments of one purchase document line.
#include "src/purchasing/commitments/line_commitments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pb_order_amounts.h"
#include "src/common/system_log.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/vote_code_map.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/coding/ponlcode_table.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/commitment_period.h"
#include "src/purchasing/commitments/commitment_rows.h"
#include "src/purchasing/commitments/invoices/conversion_postings.h"
#include "src/purchasing/commitments/projects/project_commitment_rows.h"
#include "src/purchasing/commitments/projects/project_commitment_values.h"
#include "src/purchasing/commitments/projects/project_commitments.h"
#include "src/purchasing/commitments/projects/project_summaries.h"
#include "src/purchasing/commitments/requisition_period.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/purchasing/settings/po_settings.h"
#include "src/tables/projects/project_keys.h"

namespace {

// Raises the commitments of one document line by walking its coding lines and writing, for each, a
// gross and a currency row, a vote ledger copy of the currency row and the project rows, as far as
// the settings keep them. A 15-character prefix of kind, document and line selects the coding
// lines, and CodingLines reads them in key order. The project expense codes are checked in a
// separate first pass, so that a bad code stops the run before a row is written. In conversion
// mode each coding line also carries its share of what is already received or invoiced, and
// amounts left by rounding are posted after the last coding line.
constexpr int coding_prefix_length = 15;

std::string coding_prefix(char posting_kind, const char* tagged_header, const char* tagged_line, int line_number) {
  char prefix[coding_prefix_length + 1];
  // The first byte is the tag that tells an order record from a requisition record; the record
  // itself starts after it.
  const char* line = tagged_line + 1;
  if (posting_kind == 'R')
    std::snprintf(prefix, sizeof prefix, "%c%-10.10s%-4.4s", 'R', std::string(line, 10).c_str(),
                  std::string(line + 10, 4).c_str());
  else if (tagged_header[0] == 'R')
    std::snprintf(prefix, sizeof prefix, "%c%-10.10s%4d", 'O', std::string(tagged_header + 1 + 40, 10).c_str(),
                  line_number);
  else
    std::snprintf(prefix, sizeof prefix, "%c%-14.14s", 'O', std::string(line, 14).c_str());
  return prefix;
}

// Reads the coding lines of the prefix in key order, with their VAT columns.
class CodingLines {
 public:
  // Places the handle at the prefix. When that fails, placed_ stays false and next gives no rows.
  CodingLines(int handle, std::string prefix) : handle_(handle), prefix_(std::move(prefix)) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", prefix_.c_str());
    placed_ = document_placed(dbi_read(handle_, readmode::exact, key, 1, 0, nullptr, 0),
                                "the coding lines of " + prefix_);
  }
  // Reads on from wherever the handle stands, so nothing else may read through the same handle
  // while a walk is under way. False means the end of the prefix, a failed placement or a failed
  // read.
  bool next(ponlcode_rec* row, ponlcode_xstruct* extension) {
    if (!placed_) return false;
    char key[121] = "";
    FXSelect(ponlcode_file, ponlcodrx_file);
    FXSelect(ponlcode_file, ponlcodg_file);
    if (!readx(ponlcode_file, handle_, "N", 1, key, 0, row, extension, 0, unsigned(ponlcode_size),
               unsigned(ponlcode_xstruct_size))) {
      // The walk stops here in either case; the error code goes to document_placed so that it can
      // judge the failed read.
      document_placed(*Geterrcode(), "the coding lines of " + prefix_);
      return false;
    }
    // The comparison starts at type and runs on over the fields behind it, 15 characters in all.
    // Rows come in key order, so the first mismatch ends the coding lines of this document line.
    return std::strncmp(row->type, prefix_.c_str(), coding_prefix_length) == 0;
  }

 private:
  int handle_;
  std::string prefix_;
  bool placed_ = false;
};

// The conversion from the settings' base currency to the row's currency,
// leaving the run's current conversion as it was.
currency_conversion conversion_to(const po_settings* settings, const char* currency) {
  // currency_convert_dated leaves its result in the global current_conversion, so the caller's
  // value is saved here and put back once the result is copied.
  const currency_conversion kept = current_conversion;
  std::string target(currency, strnlen(currency, 3));
  // A blank currency on the row stands for the base currency of the system keys.
  if (target.find_first_not_of(' ') == std::string::npos) target = SysKeyValue("BASECURR", "10");
  // Each key copied as it is read: the values share one buffer.
  const std::string type = SysKeyValue("PLCURRTYPE", "10");
  const std::string year = SysKeyValue("POYEAR", "10");
  const std::string period = SysKeyValue("POPERIOD", "10");
  currency_convert_dated(target.c_str(), settings->base_currency, type.c_str(), year.c_str(), period.c_str(),
                         Getsysdate(), "", 0, 0);
  const currency_conversion built = current_conversion;
  current_conversion = kept;
  return built;
}

// Every project expense code of the line's coding lines is on file; one that
// is not ends the run before anything of the line is written.
void check_expense_codes(int coding_handle, const std::string& prefix) {
  CodingLines codings(coding_handle, prefix);
  ponlcode_rec coding{};
  ponlcode_xstruct extension{};
  while (codings.next(&coding, &extension)) {
    ponlext_rec link{};
    // Coding lines without a project link have no expense code to check and are passed over.
    if (coding_line_project(&coding, &link)) require_expense_code(link.exprev);
  }
}

// The line's totals in conversion mode, from which each coding line takes its share. The default
// line_value of 1 keeps it usable as a divisor.
struct ConversionAmounts {
  double line_value = 1;
  double gross_fulfilled = 0;
  double currency_fulfilled = 0;
};

// With 10 outstanding at 5.00, 4 invoiced and 6 received, line_value is 50.00, gross_fulfilled
// 20.00 and currency_fulfilled 30.00. Receipts count on the currency side only, where the larger
// of the two quantities is taken.
ConversionAmounts conversion_amounts(const podet_rec& line, int decimals) {
  ConversionAmounts amounts;
  amounts.line_value = vemoround(line.stock_qty_outstanding * line.unit_price, decimals, 0);
  // line_value divides each coding value later, so a line worth nothing must not leave zero here.
  if (amounts.line_value == 0) amounts.line_value = 1;
  amounts.gross_fulfilled = vemoround(line.qty_invoiced * line.unit_price, decimals, 0);
  amounts.currency_fulfilled = vemoround(std::max(double{line.qty_invoiced}, double{line.qty_received}) * line.unit_price, decimals, 0);
  return amounts;
}

}  // namespace

void commit_document_line(char posting_kind, const char* tagged_header, const char* tagged_line, int line_number,
                          const char* requisition_link, int coding_handle, int currency_handle, int vote_handle,
                          int gross_handle, int conversion, char* out_key, const char* reference) {
  // Tested before anything is read or written, so a missing table fails the document without
  // leaving half a line behind.
  if (!kept_commitment_tables_open(currency_handle, vote_handle, gross_handle)) {
    document_failed("a commitment table of the line could not be opened");
    return;
  }
  const po_settings* settings = load_po_settings();
  char period[5] = "";
  commitment_period(settings, period);
  const std::string period_key = year_period_key(period);
  const int decimals = commitment_base_decimals();
  const std::string prefix = coding_prefix(posting_kind, tagged_header, tagged_line, line_number);
  // Goes by the tag of the record and not by posting_kind, because a requisition line turned into
  // an order line is posted as 'O' while its record is still a requisition's.
  const bool order_line = tagged_line[0] == 'O';
  const bool converting = conversion && posting_kind == 'O' && order_line;
  podet_rec line{};
  // Copied only under the order tag, since the bytes behind another tag are not a podet_rec;
  // otherwise the line stays all zero.
  if (order_line) std::memcpy(&line, tagged_line + 1, sizeof line);
  pohead_rec header{};
  if (tagged_header[0] == 'O') std::memcpy(&header, tagged_header + 1, sizeof header);
  const ConversionAmounts amounts = converting ? conversion_amounts(line, decimals) : ConversionAmounts{};
  // Start at the full fulfilled amounts and lose each coding line's posted share; what is left
  // after the loop is the remainder.
  double remaining_gross = amounts.gross_fulfilled, remaining_currency = amounts.currency_fulfilled;
  const bool projects = SysKeyYes("PR_INSTAL", "10") != 0;
  if (projects) check_expense_codes(coding_handle, prefix);
  const bool keep_currency = currency_commitments_kept();
  const bool keep_gross = gross_commitments_kept();
  const char* link = order_line ? requisition_link : nullptr;
  currency_conversion rate_conversion{};
  // Declared outside the loop because the remainder posting after it uses the key fields left by
  // the last coding line.
  prco_key_fields currency_fields{}, gross_fields{};

  CodingLines codings(coding_handle, prefix);
  ponlcode_rec coding{};
  ponlcode_xstruct coding_extension{};
  while (codings.next(&coding, &coding_extension)) {
    double currency_part = 0, gross_part = 0;
    if (converting) {
      // A coding value of 20.00 on a line worth 50.00 is a share of 0.4; of 30.00 fulfilled in
      // currency and 20.00 in gross it takes 12.00 and 8.00.
      const double share = coding.value / amounts.line_value;
      currency_part = vemoround(share * amounts.currency_fulfilled, decimals, 0);
      gross_part = vemoround(share * amounts.gross_fulfilled, decimals, 0);
      // Cleared for each coding line, so that one without a project does not post under the
      // project keys of the one before.
      currency_fields = gross_fields = prco_key_fields{};
    }
    nlcohis_rec currency{}, gross{};
    nlcohis_ext currency_ext{}, gross_ext{};
    const char* code = coding.nominal_code;
    for (char selector : {'C', 'G'}) {
      if ((selector == 'C' && !keep_currency) || (selector == 'G' && !keep_gross)) continue;
      nlcohis_rec& row = selector == 'C' ? currency : gross;
      init_commitment_row(1, tagged_header, tagged_line, &currency, period, &gross, selector);
      // Needs the currency that init_commitment_row has just put in the row. The conversion stays
      // set after this loop, and the extensions and project rows below are filled from it.
      if (UsingDA0659()) rate_conversion = conversion_to(settings, row.currency);
      set_commitment_row_values(&coding, &currency, decimals, &coding_extension, &rate_conversion, &gross, selector,
                                selector == 'C' ? currency_part : gross_part, converting);
      std::snprintf(row.key1, sizeof row.key1, "%s",
                    next_commitment_key(posting_kind, selector == 'C' ? currency_handle : gross_handle, code, &coding,
                                        selector));
    }
    // Gross is written before currency, so when both are kept out_key ends with the key of the
    // currency row.
    for (char selector : {'G', 'C'}) {
      if ((selector == 'C' && !keep_currency) || (selector == 'G' && !keep_gross)) continue;
      nlcohis_rec& row = selector == 'C' ? currency : gross;
      nlcohis_ext& extension = selector == 'C' ? currency_ext : gross_ext;
      set_commitment_row_keys(posting_kind, tagged_line, link, &currency, &gross, selector);
      if (UsingDA0659()) extension = conversion_extension_of(rate_conversion);
      write_commitment_row(selector == 'C' ? nlcohis_file : nlcohisg_file, selector == 'C' ? currency_handle : gross_handle,
                       &row, &extension, posting_kind, tagged_line, link, selector);
      // Copied after the write, which may have moved the row on to the next history sequence.
      if (converting && out_key) std::snprintf(out_key, commitment_key_length + 1, "%s", row.key1);
    }
    // The copy is taken from the finished currency row, so it has the same values; only its keys
    // are rebuilt, key 1 first. Without kept currency commitments no vote ledger row is written
    // here.
    if (keep_currency && vote_handle >= 0) {
      nlcohis_rec vote = currency;
      vote_ledger_commitment_key(&vote);
      set_commitment_row_keys(posting_kind, tagged_line, link, &vote, nullptr, 'C');
      write_commitment_row(nlcohis_file, vote_handle, &vote, &currency_ext, posting_kind, tagged_line, link, 'C');
    }

    ponlext_rec project_link{};
    if (projects && coding_line_project(&coding, &project_link)) {
      // Project rows go under the document's period, unless DA0585 is on and the requisition has a
      // commitment period of its own, which then replaces it.
      std::string project_period_key = period_key;
      char own[5] = "";
      if (tagged_header[0] == 'R' && UsingDA0585() && requisition_commitment_period(tagged_header + 1, own))
        project_period_key = year_period_key(own);
      for (char selector : {'G', 'C'}) {
        if ((selector == 'C' && !currency_commitments_kept()) || (selector == 'G' && !gross_commitments_kept()))
          continue;
        prco_record currency_record{}, gross_record{};
        prco_record& record = selector == 'C' ? currency_record : gross_record;
        next_project_commitment_key(posting_kind, &coding, &project_link, &currency_record.row,
                                    project_period_key.c_str(), &gross_record.row, selector);
        if (selector == 'G') {
          set_project_commitment_keys_gross(&record.row, &project_link, tagged_line, link, project_period_key.c_str(),
                                            tagged_header);
          init_project_commitment_gross(1, tagged_header, tagged_line, &coding, &record.row, period);
          set_project_commitment_values_gross(&coding, &record.row, decimals, &rate_conversion, gross_part,
                                              converting);
        } else {
          set_project_commitment_keys(&record.row, &project_link, tagged_line, link, project_period_key.c_str(),
                                      tagged_header);
          init_project_commitment(1, tagged_header, tagged_line, &coding, &record.row, period);
          set_project_commitment_values(&coding, &coding_extension, &record.row, decimals, &rate_conversion,
                                        currency_part, converting);
        }
        // The project record holds the rates in fields of its own, so they are copied over one by
        // one from the extension form.
        if (UsingDA0659()) {
          const nlcohis_ext rates = conversion_extension_of(rate_conversion);
          record.rate = rates.rate;
          record.cross_rate = rates.cross_rate;
          std::memcpy(record.rate_operator, rates.rate_operator, sizeof record.rate_operator);
          std::memcpy(record.cross_operator, rates.cross_operator, sizeof record.cross_operator);
        }
        write_new_project_commitment(selector == 'G', &record, 2);
        // Keeps the parts of the project key just written; the fulfilment and remainder postings
        // are made against them.
        if (converting) prco_key1_unpack(record.row.key1, selector == 'C' ? &currency_fields : &gross_fields);
        // Done for the currency record alone, so that an order amount is not committed twice when
        // both tables are kept, and not during conversion.
        if (selector == 'C' && UsingDA0552() && !converting) {
          const std::string document_line = std::string(coding.reference, 14);
          pb_commit_order_amount(document_line.c_str(), record.row.base_value);
        }
        // Uses the same period key as the project row, which keeps summary and row in the same
        // period.
        update_project_summaries(project_link.project, project_link.exprev, project_period_key.c_str(), 1,
                                 record.row.base_value, selector == 'G');
      }
    }

    // When both quantities are zero no fulfilment is posted for the coding line, and its share
    // stays in the remaining amounts.
    if (converting && (line.quantity_229 != 0 || line.quantity_237 != 0)) {
      post_conversion_fulfilment(currency_part, gross_part, &header, &line, out_key, &currency_fields, &gross_fields,
                                 reference);
      remaining_currency -= currency_part;
      remaining_gross -= gross_part;
    }
  }
  // Rounded shares need not add up to the total: 10.00 over three equal coding lines posts 3.33
  // each and leaves 0.01 for this call.
  if (converting && (remaining_currency > 0 || remaining_gross > 0))
    post_conversion_remainder(remaining_currency, remaining_gross, &rate_conversion, decimals, out_key,
                              &currency_fields, &gross_fields);
}
