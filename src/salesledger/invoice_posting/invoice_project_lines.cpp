// The project lines of the invoice posting run.
#include "src/salesledger/invoice_posting/invoice_project_lines.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/files.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/common/system_log.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/salesledger/invoice_posting/invoice_item.h"
#include "src/salesledger/invoice_posting/invoice_project_remap.h"
#include "src/salesledger/project_postings/project_posting_line.h"
#include "src/salesledger/project_postings/project_postings_run.h"

namespace {

// Turns the project entries of each posted invoice row into project posting records, valued in the
// nominal ledger's base currency, and collects them in a hand-over file for the project postings
// run. The file is opened first; then each invoice sets its conversion before its rows are
// written, since the row step reads the rate or triangulation left there. Closing comes before
// posting so that buffered records are on disk, and discarding removes the file by its stored
// name. Failures gather in flags of the shared invoice_project_file.
template <std::size_t N>
void project_field(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%-*.*s", static_cast<int>(N - 1), static_cast<int>(N - 1), text.c_str());
}

// The entry's base amount negated, in the nominal ledger's base currency.
double project_value(double base, const exchange_rate_block& rate, currency_conversion* triangulation) {
  // The sign turns here: an invoice entry of 100 goes to the projects as a negative value, a
  // credit as a positive one. A triangulation, when given, takes precedence and the rate is
  // ignored.
  if (triangulation) return currency_convert(-base, triangulation, -1);
  double factor = rate.rate;
  // A rate that is zero to nine decimals counts as 1, which also keeps the division below from
  // dividing by zero.
  if (vemoround(factor, 9, 0) == 0) factor = 1;
  // With a base of 100 and a rate of 1.25, operator "*" gives -125 and any other operator gives
  // -80.
  return rate.currency_operator[0] == '*' ? -base * factor : -base / factor;
}

// The product and description of the order line whose key the entry's
// description holds (empty when there is no such line); false when the
// line could not be read.
bool project_order_line_texts(const std::string& line_key, project_posting_rec* posting) {
  char key[opdet_key_length + 8] = {};
  std::snprintf(key, sizeof key, "%-*.*s", static_cast<int>(opdet_key_length), static_cast<int>(opdet_key_length),
                line_key.c_str());
  opdet_rec line{};
  // Codes -2 and -4 count as success without a line, and the two text fields then stay as the
  // caller left them.
  if (!FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0)) return *Geterrcode() == -2 || *Geterrcode() == -4;
  project_field(posting->document_text1, field_text(line.product, sizeof line.product));
  project_field(posting->document_text2, field_text(line.description, sizeof line.description));
  return true;
}

}  // namespace

// Returns 0 when the entry has nothing for the projects, -1 when its order line could not be read,
// otherwise the result of write_cbe_line. The caller takes a positive result as a line written.
int invoice_project_line(const slinv_rec& row, const sl_proj_row_rec& project, int entry, const char* group_number,
                         const char* document, const char* description, const std::string analysis[3],
                         const exchange_rate_block& rate, std::FILE* file, currency_conversion* triangulation) {
  const std::string code = field_text(project.project[entry], sizeof project.project[entry]);
  const std::string expense = field_text(project.cost_code[entry], sizeof project.cost_code[entry]);
  // Either code alone is enough for a line; only an entry with both blank is skipped.
  if (code.empty() && expense.empty()) return 0;
  project_posting_rec posting{};
  project_field(posting.project, code);
  project_field(posting.expense_code, expense);
  char period[5];
  invoice_project_period(row, period);
  project_field(posting.period, period);
  project_field(posting.document_reference, group_number);
  project_field(posting.nominal_code, field_text(row.nominal_code[entry], sizeof row.nominal_code[entry]));
  project_field(posting.reference1, document);
  project_field(posting.reference2, field_text(row.reference, sizeof row.reference));
  char customer[9];
  std::snprintf(customer, sizeof customer, "%-8.8s", field_text(row.customer, sizeof row.customer).c_str());
  project_field(posting.reference3, customer);
  project_field(posting.description, field_text(row.customer_name, sizeof row.customer_name));
  project_field(posting.reference, description);
  project_field(posting.source_ledger, "SL");
  for (int k = 0; k < 3; ++k) project_field(posting.analysis[k], analysis[k]);
  project_field(posting.date, field_text(row.invoice_date, sizeof row.invoice_date));
  posting.value = project_value(row.value[entry], rate, triangulation);
  if (UsingProject("DA0589")) {
    project_field(posting.document_kind, invoice_is_credit(row) ? "CRN" : "INV");
    if (!project_order_line_texts(
            field_text(row.nominal_description[entry], sizeof row.nominal_description[entry]), &posting))
      return -1;
  }
  return write_cbe_line(file, &posting);
}

bool invoice_project_start(const invoice_posting& run, invoice_project_file* projects) {
  char name[24];
  std::snprintf(name, sizeof name, "prs%05d.t", run.file_number);
  projects->name = name;
  projects->file = topen(name, "w", 0);
  return projects->file != nullptr;
}

// Runs before any row of the invoice is changed, so a missing rate lets invoice_post_one pass the
// whole invoice over.
bool invoice_project_conversion(const slinv_rec& row, invoice_project_file* projects) {
  char period[5];
  invoice_project_period(row, period);
  // The period is year then month: "2403" splits into "24" and "03".
  const std::string year(period, 2), month(period + 2, 2);
  const std::string from = BaseCurr(), to = NLBaseCurr();
  bool found = true;
  if (UsingDA0659()) {
    found = currency_convert_dated(to.c_str(), from.c_str(), SLCurrType(), year.c_str(), month.c_str(), Getsysdate(),
                                   "", 0, 0) == 0;
    // Kept as a copy because invoice_triangulation replaces the shared current_conversion before
    // the invoice's rows are written.
    if (found) projects->triangulation = current_conversion;
  } else if (field_text(from.c_str(), 3) == field_text(to.c_str(), 3)) {
    // With equal currencies, rate 1 and "*" make project_value merely change the sign.
    projects->rate = exchange_rate_block{};
    projects->rate.rate = 1;
    std::snprintf(projects->rate.currency_operator, sizeof projects->rate.currency_operator, "*");
  } else {
    const int read =
        exchange_rate_read(from.c_str(), year.c_str(), to.c_str(), SLCurrType(), month.c_str(), Getsysdate(), "");
    // Result -2 is accepted like 0, and current_rate is used in both cases.
    found = read == 0 || read == -2;
    if (found) projects->rate = current_rate;
  }
  if (found) return true;
  char invoice_key[32];
  // Relies on the invoice key standing at the very start of the record; at most 24 characters are
  // shown.
  std::snprintf(invoice_key, sizeof invoice_key, "%.24s", reinterpret_cast<const char*>(&row));
  syslog_entry(fmsg("no_gl_conv_dets", invoice_key, 0), nullptr);
  projects->failed = true;
  return false;
}

void invoice_row_project_lines(const invoice_posting& run, slinv_rec& row, const sl_proj_row_rec& project,
                               invoice_project_file* projects) {
  const std::string document = field_text(row.invoice, sizeof row.invoice);
  std::string analysis[3];
  for (int k = 0; k < 3; ++k) analysis[k] = field_text(row.analysis_codes[k], sizeof row.analysis_codes[k]);
  for (int n = 0; n < invoice_slots; ++n) {
    // An entry without a nominal code gets no project line, even if it names a project.
    if (field_text(row.nominal_code[n], sizeof row.nominal_code[n]).empty()) continue;
    char description[21];
    std::snprintf(description, sizeof description, "%-20.20s",
                  field_text(row.nominal_description[n], sizeof row.nominal_description[n]).c_str());
    const int written = invoice_project_line(row, project, n, run.group_number.c_str(), document.c_str(), description,
                                             analysis, projects->rate, projects->file,
                                             UsingDA0659() ? &projects->triangulation : nullptr);
    // A failed entry does not stop the loop; the flag remembers it while the remaining entries are
    // still written.
    if (written < 0) projects->write_failed = true;
    // invoice_rows_posted has already rewritten the row by now, so this clears the description
    // only in memory, for the steps that use the row afterwards.
    if (written > 0 && UsingProject("DA0589"))
      std::memset(row.nominal_description[n], 0, sizeof row.nominal_description[n]);
  }
}

void invoice_project_close(invoice_project_file* projects) {
  if (!projects->file) return;
  // Buffered output may reach the disk only at fclose, so a write error can first show here.
  if (std::fclose(projects->file) != 0) projects->write_failed = true;
  projects->file = nullptr;
}

bool invoice_project_post(invoice_project_file* projects) {
  // Here -1 is the success result. A conversion that failed earlier in the run also makes the
  // outcome false, even when the postings themselves succeed.
  if (project_postings(projects->name.c_str()) != -1) projects->failed = true;
  return !projects->failed;
}

void invoice_project_discard(invoice_project_file* projects) {
  // The name stays empty until invoice_project_start has run, and then there is nothing to remove.
  if (!projects->name.empty()) std::remove(rmc(projects->name.c_str()));
}
