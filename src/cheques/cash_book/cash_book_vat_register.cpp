// The VAT register entries of a posted cash-book batch.
#include "src/cheques/cash_book/cash_book_vat_register.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/cash_book/cash_book_currency.h"
#include "src/cheques/cash_book/line_amounts.h"
#include "src/common/system_log.h"
#include "src/datafile/directory/table_exists.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tax/registers/protocol_numbers.h"
#include "src/tax/registers/tax_register_rows.h"
#include "src/tax/registers/tax_registers.h"
#include "src/tax/registers/vat_register_document.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "src/tax/registers/vat_register_rows.h"
#include "src/tax/registers/vat_register_txn.h"

namespace {

constexpr int cash_book_vat_file = 3;

// The VAT code's rate; false when not on file.
bool cash_book_vat_rate(const char* code, double* rate) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  cevat_rec row{};
  if (!FileRead(cash_book_vat_file, 0, "D", 1, key, 0, &row, 0)) return false;
  *rate = row.vat_rate;
  return true;
}

// Adds the page's lines with a VAT code to the document's entry: a VAT line
// is VAT whole, a gross line holds the VAT amount its extension record keeps
// for it (else the VAT its rate puts in it).
bool cash_book_vat_lines(const cash_book_run& run, const cbbatch_rec& page, const cbbatch_xstruct& extension,
                         const currency_conversion& conversion, vat_register_txn* txn) {
  for (int i = 0; i < 10; ++i) {
    const std::string code = field_text(page.vat_codes[i], sizeof page.vat_codes[i]);
    if (code.empty() || page.amounts[i] == 0) continue;
    double rate = 0;
    if (!cash_book_vat_rate(code.c_str(), &rate)) return false;
    std::snprintf(txn->vatcode, sizeof txn->vatcode, "%-3.3s", code.c_str());
    txn->vatrate = rate;
    txn->vattype = 'N';
    const double amount = page.amounts[i];
    const double vat =
        page.gorv[i][0] == 'V' ? amount : gross_line_vat(amount, rate, extension.vat_amounts[i], run.decimals);
    const double net = page.gorv[i][0] == 'V' ? 0 : amount - vat;
    txn->vattran = vat;
    txn->nettran = net;
    txn->vatbase = cash_book_local_amount(run, vat, &conversion);
    txn->netbase = cash_book_local_amount(run, net, &conversion);
    VatRegisterAdd(txn, field_text(page.codes[i], sizeof page.codes[i]).c_str(), "");
  }
  return true;
}

// Under the VAT registers (DA0370) the document's register and its
// protocol number: the register's next (with "VATPROTSEQ" "YES" in the
// order of the documents' dates), or for a "C" or "P" register the next of
// it and of its normal register at once. A register that gives no number
// is logged ("cb_vat_protocol") and the entry is written without one.
// False when the document's row cannot be read, or when its registers or
// their numbers cannot be read (logged, "cb_vat_register_unread"): the
// document gets no entry rather than one numbered wrongly.
bool cash_book_vat_protocol(const cbbatch_rec& header, vat_register_txn* txn) {
  cbbatch_rec row{};
  cbbatch_xstruct extension{};
  if (batch_row_read(header.key, &row, &extension, 0) != 1) return false;
  const std::string code = field_text(extension.vat_register, sizeof extension.vat_register);
  if (code.empty()) return true;
  std::snprintf(txn->register_code, sizeof txn->register_code, "%-3.3s", code.c_str());
  const std::string date =
      field_text(blank(row.effective_date, 8) ? row.date : row.effective_date, sizeof row.effective_date);
  const int in_order = SysKeyYes("VATPROTSEQ", "10") ? 1 : 0;
  const std::string reference = trimmed_left(std::string(header.key + 8, 10));
  ceregs_rec book{};
  const int read = tax_register_read(code.c_str(), &book);
  const bool paired = read == 1 && (book.type[0] == 'C' || book.type[0] == 'P') && !blank(book.normal_reg, 3) &&
                      field_text(book.normal_reg, 4) != code;
  const std::string normal = paired ? field_text(book.normal_reg, 4) : "";
  char number[11] = "", second[11] = "";
  const int taken = read < 0 ? -1
                    : paired ? tax_register_next_pair(number, second, code.c_str(), normal.c_str(), date.c_str(), in_order)
                             : tax_register_next_number(number, code.c_str(), date.c_str(), in_order);
  if (taken < 0) {
    syslog_entry(fmsg("cb_vat_register_unread", reference.c_str(), code.c_str(), 0), nullptr);
    return false;
  }
  if (taken == 0) {
    syslog_entry(fmsg("cb_vat_protocol", reference.c_str(), code.c_str(), 0), nullptr);
    return true;
  }
  std::snprintf(txn->reg_protno, sizeof txn->reg_protno, "%.10s", number);
  std::snprintf(txn->second_register, sizeof txn->second_register, "%.3s", normal.c_str());
  std::snprintf(txn->second_protno, sizeof txn->second_protno, "%.10s", second);
  return true;
}

// The last two digits of the cash book's year.
std::string cash_book_vat_year(const cash_book_run& run) {
  const std::string& year = run.settings.year;
  return year.size() > 2 ? year.substr(year.size() - 2) : year;
}

}  // namespace

namespace {

// The register row's document, company, period and year against the
// document's (both registers keep these columns alike).
template <class Row>
bool vat_reg_row_duplicate(const Row& row, const cbbatch_rec& document, const char* period, const char* year,
                           char mode) {
  const std::string kind = std::string(row.source, 2) + std::string(row.trantype, 3);
  return kind == (mode == 'P' ? "CBPMT" : "CBREC") &&
         trimmed_right(std::string(row.tranno, 10)) == trimmed_left(std::string(document.key + 8, 10)) &&
         trimmed_right(std::string(row.corscode, 8)) == trimmed_left(std::string(document.key + 18, 8)) &&
         trimmed_right(std::string(row.company, 8)) == trimmed_right(Get_wdname()) &&
         std::string(row.period, 2) == period && std::string(row.year, 2) == year;
}

// Searches the register table's rows of the reference (key 3): 1 one is
// the document's, 0 none, -1 the table could not be read.
template <class Row>
int vat_reg_search(int file, const std::string& reference, const cbbatch_rec& document, const char* period,
                   const char* year, char mode) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", reference.c_str());
  Row row{};
  for (bool more = FileRead(file, 0, "D", 3, key, 0, &row, 0); more;
       more = FileRead(file, 0, "N", 3, key, 0, &row, 0)) {
    if (trimmed_right(std::string(row.tranno, 10)) != reference) return 0;
    if (vat_reg_row_duplicate(row, document, period, year, mode)) return 1;
  }
  const int status = *Geterrcode();
  return status != 0 && !dbstatus::no_row(status) ? -1 : 0;
}

}  // namespace

bool vat_reg_duplicate(const cevatreg_rec& row, const cbbatch_rec& document, const char* period, const char* year,
                       char mode) {
  return vat_reg_row_duplicate(row, document, period, year, mode);
}

bool cash_book_vat_duplicate_check(const cash_book_run& run, const cbbatch_rec& document) {
  const std::string reference = trimmed_left(std::string(document.key + 8, 10));
  const std::string year = cash_book_vat_year(run);
  char period[3];
  std::snprintf(period, sizeof period, "%-2.2s", run.period);
  // The VAT registers of DA0370 keep their rows in the extended register;
  // a register not made yet holds no document.
  const bool extended = UsingDA0370() != 0;
  if (!table_exists(buildpath("CEFILESDD", extended ? "cevatrg.m" : "cevatreg.m"))) return true;
  const int found = extended
                        ? vat_reg_search<cevatrg_rec>(cevatrg_file, reference, document, period, year.c_str(), run.mode)
                        : vat_reg_search<cevatreg_rec>(cevatreg_file, reference, document, period, year.c_str(),
                                                       run.mode);
  if (found < 0) {
    fpopmsg("vat_register_read_error", reference.c_str(), 0);
    return false;
  }
  if (found == 0) return true;
  allowkey(fkey::accept, fkey::abandon);
  return poplist(fmsg("vat_duplicate", reference.c_str(), 0), fmsg("vat_duplicate1", 0), fmsg("f19", 0), nullptr) ==
         fkey::accept;
}

int cb_vat_register_post(const cash_book_run& run, const std::map<std::string, currency_conversion>& conversions) {
  std::vector<std::pair<cbbatch_rec, cbbatch_xstruct>> rows;
  const int scanned = batch_rows_each(run.batch, [&](const cbbatch_rec& row, const cbbatch_xstruct& extension) {
    rows.emplace_back(row, extension);
    return true;
  });
  if (scanned != 1) return 0;
  const std::string year =
      run.settings.year.size() > 2 ? run.settings.year.substr(run.settings.year.size() - 2) : run.settings.year;
  bool written = true;
  bool open = false;
  bool left_out = false;  // the document's register could not be read: no entry
  vat_register_txn txn{};
  for (const auto& [page, extension] : rows) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(page.key, &fields);
    if (fields.line == 1) {
      if (open && !VatRegisterFlush()) written = false;
      open = false;
      txn = vat_register_txn{};
      std::snprintf(txn.year, sizeof txn.year, "%.2s", year.c_str());
      std::snprintf(txn.period, sizeof txn.period, "%.2s", run.period);
      std::snprintf(txn.source, sizeof txn.source, "CB");
      std::snprintf(txn.trantype, sizeof txn.trantype, "%s", run.mode == 'P' ? "PMT" : "REC");
      std::snprintf(txn.tranno, sizeof txn.tranno, "%.10s", trimmed_left(std::string(page.key + 8, 10)).c_str());
      std::snprintf(txn.corscode, sizeof txn.corscode, "%.8s", trimmed_left(std::string(page.key + 18, 8)).c_str());
      std::snprintf(txn.batno, sizeof txn.batno, "%.8s", run.batch);
      txn.defer = 'N';
      txn.trannoind = ' ';
      std::snprintf(txn.trandate_s, sizeof txn.trandate_s, "%.8s", page.date);
      std::snprintf(txn.tcurrcode, sizeof txn.tcurrcode, "%.3s",
                    run.currency.empty() ? run.settings.base_currency.c_str() : run.currency.c_str());
      left_out = UsingDA0370() && !cash_book_vat_protocol(page, &txn);
      if (left_out) {
        written = false;
        continue;
      }
      VatRegisterStart(&txn, 0);
      open = true;
    }
    if (left_out) continue;
    if (!cash_book_vat_lines(run, page, extension, cash_book_conversion_of(run, conversions, page.key), &txn))
      written = false;
  }
  if (open && !VatRegisterFlush()) written = false;
  return written ? -1 : 0;
}
