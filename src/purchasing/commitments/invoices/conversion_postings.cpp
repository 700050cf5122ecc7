// The history rows and remainder of an order line's commitments raised in
// conversion mode.
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/invoices/conversion_postings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/commitment_period.h"
#include "src/purchasing/commitments/commitment_rows.h"
#include "src/purchasing/commitments/projects/project_commitment_rows.h"
#include "src/purchasing/commitments/projects/project_summaries.h"
#include "src/purchasing/purchase_invoice_lines.h"
#include "src/purchasing/settings/po_settings.h"
#include "src/tables/projects/project_keys.h"

namespace {

// Writes history rows for the part of an order line's commitment already fulfilled and adds
// leftover amounts to the commitment row itself, each in a currency table and a gross table that
// are kept or skipped by setting. The public functions choose the table pair and hand over to one
// shared routine for history and one for remainders. A history posting reads the commitment row,
// builds the new row and its four keys from it, writes it, and then repeats it for the project
// commitment and the project summaries. Key 1 has to be built before the other keys, which are cut
// out of it. Failed reads and writes are reported to the commitment document, and the routine then
// returns early.
constexpr int conversion_postings_read_instance = 1;
constexpr int write_instance = 2;
constexpr int conversion_postings_update_instance = 4;

// The length is bounded by the width because a packed field may fill it without a terminating
// zero.
std::string conversion_postings_field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

// A null pointer counts as blank, so callers may pass no project at all.
bool blank_fields(const prco_key_fields* fields) { return !fields || blank_text(fields->project, 20); }

// The commitment row of the key with its extension; false when missing, or
// (the posting failed) when it could not be read or stayed held by another
// user past the run's wait.
bool read_commitment(int file, const char* key, nlcohis_rec* row, nlcohis_ext* extension, int instance, int lock) {
  char text[121];
  // The row key is 43 characters: the 37 of the coding line and a sequence of 6. Anything after
  // them in the caller's text is cut off.
  std::snprintf(text, sizeof text, "%.43s", key);
  LockWait wait(std::string("commitment row ") + text);
  for (;;) {
    FXSelect(file, -1);
    if (FileReadx(file, instance, -1, "D", 1, text, lock, row, extension, 0, unsigned(nlcohis_size),
                  unsigned(nlcohis_ext_size)))
      return true;
    const int status = *Geterrcode();
    // A missing row is an ordinary answer and leaves the document standing; only the failures
    // below it fail the document.
    if (dbstatus::no_row(status)) return false;
    if (status != dbstatus::locked || !wait.again())
      return document_failed(std::string("commitment row ") + text + " could not be read");
  }
}

// The invoice number of the order line's invoice lines: the first one's, or
// "CONV" when there are none or they name more than one invoice.
std::string invoice_reference(const podet_rec* line) {
  char key[121];
  // The 14 characters are the order line's whole key, so the walk below starts at its first
  // invoice line and stops at the first row of another order line.
  std::snprintf(key, sizeof key, "%.14s", line->order_no);
  poinvd_rec row{};
  std::string number;
  bool more = FileReadFrom(poinvd_file, conversion_postings_read_instance, 2, key, &row) != 0;
  while (more && std::strncmp(row.order_line, line->order_no, 14) == 0) {
    const std::string invoice = conversion_postings_field(row.invoice, 10);
    // Two lines of invoice 1001 give "1001"; lines of 1001 and 1002 give "CONV" at once, without
    // reading further.
    if (number.empty()) number = invoice;
    else if (invoice != number) return "CONV";
    more = FileRead(poinvd_file, conversion_postings_read_instance, "N", 2, key, 0, &row, 0) != 0;
  }
  // An invoice line that cannot be read leaves the reference unknown.
  if (!more && !dbstatus::no_row(*Geterrcode()))
    document_failed("the invoice lines of order line " + conversion_postings_field(line->order_no, 14) +
                    " could not be read");
  return number.empty() ? "CONV" : number;
}

// The header's exchange rate, or 1 when the currency is blank or the rate rounds to 0 at the
// line's decimals. The rounding is only a test: a rate that passes it is returned unrounded. A
// decimals field that is not a digit counts as 0.
double document_rate(const pohead_rec* header, const podet_rec* line) {
  double rate = 1;
  if (!blank_text(conversion_postings_field(header->currency, 3).c_str(), 3)) rate = header->exchange_rate;
  const int decimals = line->qty_decimals >= '0' && line->qty_decimals <= '9' ? line->qty_decimals - '0' : 0;
  return vemoround(rate, decimals, 0) == 0 ? 1 : rate;
}

// The conversion of a history row and of its project history row: from the
// settings' base currency to the commitment row's currency at the rate the
// commitment row holds, divided, today.
currency_conversion conversion_at_rate_of(const nlcohis_rec& commitment) {
  const nlcohis_ext at_rate{commitment.rate, 0, "/", ""};
  return stored_rate_conversion(&commitment, &at_rate);
}

// The tables one posting goes to. The three members must agree, both files from the currency side
// or both from the gross side, since the flag alone selects the project table in the later calls.
struct HistoryPosting {
  int file;          // nlcohis.m or nlcohisg.m
  int project_file;  // prco.m or prcog.m
  bool gross;
};

// Posts one history row and, where a project applies, its project history row. The commitment row
// is read without a lock because it is only copied from, not changed; when it is missing nothing
// is posted.
void post_history(const HistoryPosting& table, double part, const char* commitment_key,
                  const prco_key_fields* project, const pohead_rec* header, const podet_rec* line,
                  const char* period, const char* period_key, int decimals, const char* reference) {
  nlcohis_rec commitment{};
  nlcohis_ext commitment_ext{};
  if (!read_commitment(table.file, commitment_key, &commitment, &commitment_ext, conversion_postings_read_instance, 0)) return;
  const double q = vemoround(line->quantity_229 * line->unit_price, decimals, 0);
  const double p = vemoround(line->quantity_237 * line->unit_price, decimals, 0);
  // In the currency table the type depends on the two quantities valued at the unit price. At a
  // price of 2.50, quantity_229 of 10 gives 25.00 and quantity_237 of 4 gives 10.00, so the row is
  // "G"; with quantity_237 at 10 both are 25.00 and it is "A". The gross table takes "A" whatever
  // the quantities.
  const char* type = table.gross || p >= q ? "A" : "G";
  std::string ref;
  if (type[0] == 'A') {
    ref = invoice_reference(line);
  } else {
    // A "G" row carries the caller's reference, and "CONV" when that is null or blank; the invoice
    // lines are not consulted for it.
    ref = reference ? reference : "";
    if (blank_text(ref.c_str(), 10)) ref = "CONV";
  }
  nlcohis_rec row{};
  std::snprintf(row.type, sizeof row.type, "%s", type);
  std::snprintf(row.source, sizeof row.source, "PO");
  row.date = int(datchk(Getsysdate()));
  // The period text holds the year in its first two characters and the period in the next two:
  // "2403" gives period "03" and year "24".
  std::snprintf(row.period, sizeof row.period, "%.2s", period + 2);
  std::snprintf(row.year, sizeof row.year, "%02d", std::atoi(std::string(period, 2).c_str()));
  std::snprintf(row.description, sizeof row.description, "%s", conversion_postings_field(line->second_description, 40).c_str());
  std::snprintf(row.currency, sizeof row.currency, "%s", conversion_postings_field(header->currency, 3).c_str());
  row.rate = document_rate(header, line);
  std::snprintf(row.reference, sizeof row.reference, "%-10.10s", ref.c_str());
  // The two tables decide this mark differently: a gross row is "y" only when nothing is
  // outstanding on the commitment, a currency row follows the order line's flag and is "n" when
  // that is blank.
  if (table.gross) std::snprintf(row.fulfilled, sizeof row.fulfilled, "%s", commitment.outstanding == 0 ? "y" : "");
  else std::snprintf(row.fulfilled, sizeof row.fulfilled, "%s", blank_text(line->flag_text, 1) ? "n" : "y");
  // The fulfilled part is posted negative, and the base value derived from it below takes its sign
  // from here.
  row.value = -part;
  currency_conversion conversion = UsingDA0659() ? conversion_at_rate_of(commitment) : currency_conversion{};
  row.base_value = commitment_base_amount(row.value, &commitment, &conversion, decimals);
  // The outstanding values are the commitment row's as they stand; this posting does not reduce
  // them.
  row.outstanding = commitment.outstanding;
  row.base_outstanding = commitment.base_outstanding;
  // This sets key 1, and history_row_keys reads the coding and history numbers back out of it, so
  // the two calls cannot change places.
  next_history_key_after(commitment_key, &row);
  history_row_keys(commitment.key3, commitment.key4, &row);
  // The rates the base value was converted at go with the row.
  nlcohis_ext extension = UsingDA0659() ? conversion_extension_of(conversion) : nlcohis_ext{};
  FXSelect(table.file, -1);
  if (!commitment_written(FileWritex(table.file, write_instance, -1, &row, &extension, 0, unsigned(nlcohis_size),
                                     unsigned(nlcohis_ext_size)) != 0,
                          "history row " + std::string(row.key1, 43)))
    return;

  // Project rows are written only after the history row is on file, and only with the project
  // setting on and a project given.
  if (!SysKeyYes("PR_INSTAL", "10") || blank_fields(project)) return;
  prco_key_fields fields = *project;
  char key[121];
  prco_key1_pack(key, &fields);
  prco_record found{};
  if (!project_commitment_read(table.gross, &found, 0, conversion_postings_read_instance, 'D', key)) {
    // Without a project commitment the nominal history row stands alone; a read that failed for
    // another reason fails the document.
    if (!dbstatus::no_row(*Geterrcode()))
      document_failed(std::string("project commitment ") + key + " could not be read");
    return;
  }
  prco_record history{};
  prco_rec& project_row = history.row;
  std::snprintf(project_row.type, sizeof project_row.type, "%s", type);
  std::snprintf(project_row.source, sizeof project_row.source, "PO");
  std::snprintf(project_row.nominal_code, sizeof project_row.nominal_code, "%s", found.row.nominal_code);
  project_row.date = row.date;
  // These copies take the width of the history row's fields, so the project row's fields must be
  // at least as wide. A change to one layout has to be made in both.
  std::memcpy(project_row.period, row.period, sizeof row.period);
  std::memcpy(project_row.year, row.year, sizeof row.year);
  std::memcpy(project_row.description, row.description, sizeof row.description);
  std::memcpy(project_row.currency, row.currency, sizeof row.currency);
  project_row.rate = row.rate;
  std::memcpy(project_row.reference, row.reference, sizeof row.reference);
  // Always "n" here, whatever mark the nominal history row received.
  std::snprintf(project_row.fulfilled, sizeof project_row.fulfilled, "n");
  project_row.value = row.value;
  project_row.base_value = row.base_value;
  project_row.outstanding = commitment.outstanding;
  project_row.base_outstanding = commitment.base_outstanding;
  prco_key_fields next{};
  // The sequence follows the project key passed in. Key 1 must be packed before
  // project_history_keys, which unpacks it to build the other three.
  next_project_key_fields(&next, fields);
  prco_key1_pack(project_row.key1, &next);
  project_history_keys(&project_row, ref.c_str());
  history.rate = extension.rate;
  history.cross_rate = extension.cross_rate;
  std::memcpy(history.rate_operator, extension.rate_operator, sizeof history.rate_operator);
  std::memcpy(history.cross_operator, extension.cross_operator, sizeof history.cross_operator);
  write_new_project_commitment(table.gross, &history, write_instance);
  // The summaries are left alone once the database layer reports a failure, so they do not move
  // for a project row that was not written.
  if (dbi_failedx()) return;
  update_project_summaries(conversion_postings_field(next.project, 20).c_str(), conversion_postings_field(next.expense, 20).c_str(), period_key, 1,
                           row.base_value, table.gross);
}

// Adds the remainder to the value of the commitment row (and of its project
// commitment).
void add_remainder(int file, int project_file, double amount, currency_conversion* conversion, int decimals,
                   const char* commitment_key, const prco_key_fields* project) {
  nlcohis_rec row{};
  nlcohis_ext extension{};
  // The row is read under lock and held until after the rewrite, so the value added to is still
  // the one on file.
  if (!read_commitment(file, commitment_key, &row, &extension, conversion_postings_update_instance, 1)) return;
  row.value = vemoround(row.value + amount, decimals, 0);
  // The base value is worked out again from the whole new value, not increased by a converted
  // remainder. With 100.00 on file, a remainder of 0.01 and a rate of 1.25, 100.01 / 1.25 = 80.008
  // becomes 80.01 at two decimals. A rate of 0 divides by 1.
  row.base_value = UsingDA0659() ? currency_convert(row.value, conversion, -1)
                                 : vemoround(row.value / (row.rate != 0 ? row.rate : 1), decimals, 0);
  FXSelect(file, -1);
  const bool rewritten = FileRewritex(file, conversion_postings_update_instance, -1, &row, &extension, row.key1, unsigned(nlcohis_size),
                                      unsigned(nlcohis_ext_size)) != 0;
  // Unlocked before the result is looked at, so a failed rewrite does not leave the row held.
  FileUnlock(file, conversion_postings_update_instance);
  if (!commitment_written(rewritten, "commitment row " + std::string(row.key1, 43))) return;
  if (blank_fields(project)) return;
  prco_record record{};
  const bool gross = project_file == prcog_file;
  if (!read_project_commitment_waiting(gross, project, &record, write_instance)) return;
  // The project row is set to the commitment row's new totals, not increased by the amount, so the
  // two agree afterwards even if they differed before.
  record.row.value = row.value;
  record.row.base_value = row.base_value;
  project_commitment_rewrite(gross, &record, write_instance);
}

}  // namespace

void post_conversion_fulfilment(double currency_part, double gross_part, const pohead_rec* header,
                                const podet_rec* line, const char* commitment_key,
                                const prco_key_fields* currency_project, const prco_key_fields* gross_project,
                                const char* reference) {
  char period[5] = "";
  // Period, period key and decimals are fetched once, so the currency and gross rows of one call
  // fall in the same period and round alike.
  commitment_period(load_po_settings(), period);
  const std::string period_key = year_period_key(period);
  const int decimals = commitment_base_decimals();
  if (currency_commitments_kept())
    post_conversion_history_row(currency_part, commitment_key, currency_project, header, line, period,
                                period_key.c_str(), decimals, reference);
  if (gross_commitments_kept() && line->quantity_237 > 0)
    post_conversion_history_row_gross(gross_part, commitment_key, gross_project, header, line, period,
                                      period_key.c_str(), decimals, reference);
}

void post_conversion_history_row(double part, const char* commitment_key, const prco_key_fields* project,
                                 const pohead_rec* header, const podet_rec* line, const char* period,
                                 const char* period_key, int decimals, const char* reference) {
  post_history({nlcohis_file, prco_file, false}, part, commitment_key, project, header, line, period, period_key,
               decimals, reference);
}

void post_conversion_history_row_gross(double part, const char* commitment_key, const prco_key_fields* project,
                                       const pohead_rec* header, const podet_rec* line, const char* period,
                                       const char* period_key, int decimals, const char* reference) {
  post_history({nlcohisg_file, prcog_file, true}, part, commitment_key, project, header, line, period, period_key,
               decimals, reference);
}

void post_conversion_remainder(double currency_amount, double gross_amount, currency_conversion* conversion,
                               int decimals, const char* commitment_key, const prco_key_fields* currency_project,
                               const prco_key_fields* gross_project) {
  // An amount of 0 or less is skipped. The conversion is used only with the stored-rate setting
  // on; otherwise each row's own rate gives the base value.
  if (currency_commitments_kept() && currency_amount > 0)
    add_remainder(nlcohis_file, prco_file, currency_amount, conversion, decimals, commitment_key, currency_project);
  if (gross_commitments_kept() && gross_amount > 0)
    add_remainder(nlcohisg_file, prcog_file, gross_amount, conversion, decimals, commitment_key, gross_project);
}

void next_history_key_after(const char* commitment_key, nlcohis_rec* row) {
  const int history = std::atoi(std::string(commitment_key + commitment_coding_prefix_length, 6).c_str());
  // A sequence of "     1" becomes "     2". The modulo turns 999999 + 1 into 0, so the number
  // cannot outgrow its six characters and lengthen the key.
  std::snprintf(row->key1, sizeof row->key1, "%-37.37s%6u", commitment_key, static_cast<unsigned>(history + 1) % 1000000u);
}

void history_row_keys(const char* key3, const char* key4, nlcohis_rec* row) {
  // The six characters are copied out first because the history number follows without a
  // separator: coding 2 and history 100000 stand as "     2100000", which atoi would read as
  // 2100000.
  const int coding = std::atoi(std::string(row->key1 + 31, 6).c_str());
  const int history = std::atoi(row->key1 + commitment_coding_prefix_length);
  std::snprintf(row->key3, sizeof row->key3, "%-36.36s%6d", key3, history);
  std::snprintf(row->key4, sizeof row->key4, "%-36.36s%6d", key4, history);
  // Key 2 holds the same parts in another order: the 14 characters at 17 first, then the first 16,
  // then both numbers. It comes to 42 characters.
  std::snprintf(row->key2, sizeof row->key2, "%-14.14s%-16.16s%6d%6d", std::string(row->key1 + 17, 14).c_str(),
                std::string(row->key1, 16).c_str(), coding, history);
}

void next_project_key_fields(prco_key_fields* out, prco_key_fields fields) {
  // The fields arrive by value, so out may point to the caller's own copy. The number wraps at
  // 1000000 to stay within six characters.
  std::snprintf(fields.sequence, sizeof fields.sequence, "%6u", static_cast<unsigned>(std::atoi(fields.sequence) + 1) % 1000000u);
  *out = fields;
}

void project_history_keys(prco_rec* row, const char* reference) {
  prco_key_fields fields{};
  prco_key1_unpack(row->key1, &fields);
  prco_key_fields second = fields;
  // Key 2 is key 1 with project and expense exchanged. Each copy takes the size of its target, so
  // the two fields must be equally wide.
  std::memcpy(second.project, fields.expense, sizeof second.project);
  std::memcpy(second.expense, fields.project, sizeof second.expense);
  prco_key2_pack(row->key2, &second);
  prco_line_fields line{};
  std::snprintf(line.document, sizeof line.document, "%s", fields.document);
  std::snprintf(line.line, sizeof line.line, "%s", fields.line);
  std::snprintf(line.sequence, sizeof line.sequence, "%s", fields.sequence);
  prco_key3_pack(row->key3, &line);
  prco_line_fields history{};
  std::snprintf(history.document, sizeof history.document, "%-10.10s", reference ? reference : "");
  // The line number is rewritten with leading zeros, so "  12" becomes "0012"; key 3 keeps it as
  // it stands in key 1.
  std::snprintf(history.line, sizeof history.line, "%04d", std::atoi(fields.line));
  std::snprintf(history.sequence, sizeof history.sequence, "%s", fields.sequence);
  prco_key4_pack(row->key4, &history);
}
