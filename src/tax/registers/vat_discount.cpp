// The VAT share of a settlement discount per VAT code of the paid document,
// its posting line and its VAT register row.
#include "src/tax/registers/vat_discount.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/vat/vat_codes.h"
#include "src/tax/intphase.h"
#include "src/tax/registers/vat_posting_lists.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "src/tax/upper_calls.h"

namespace {

// Splits a settlement discount over the VAT codes of the paid document and corrects the VAT for
// it. The document's register rows are gathered into a work list with one entry per VAT code,
// while running totals give the base for each code's share. Each entry then yields an adjustment,
// which is summed into the caller's posting list and, when its base VAT is not 0, written as a VAT
// register row. Plain and extended registers are read through one common view, and the global
// current_conversion replaces the plain exchange rate under DA0659.
constexpr int read_instance = 1;
constexpr int document_key_no = 3;

// Compares a fixed-width field with a text padded by blanks, so the field needs no terminator; a
// null text compares as blanks. The buffer limits the width to 31.
bool same(const char* field, int width, const char* text) {
  char padded[32];
  std::snprintf(padded, sizeof padded, "%-*.*s", width, width, text ? text : "");
  return std::memcmp(field, padded, width) == 0;
}

// What the adjustment reads of a register row of either register.
struct register_view {
  // register_ref is the 3-character register code followed by the 10-character protocol number,
  // and is taken apart again at position 3. It and selection are empty for the plain register.
  std::string vatcode, currency, batno, register_ref, selection;
  double vatrate, nettran, vattran, gross_vat, nonrec;
  char vattype;
};

register_view view_of(const cevatreg_rec& row) {
  return {std::string(row.vatcode, 3),
          field_text(row.tcurrcode, 3), field_text(row.batno, 8), "", "", row.vatrate, row.nettran, row.vattran,
          row.vattran, 0, row.vattype};
}

// Code and number are joined without trimming, because the later split relies on their fixed
// widths.
register_view view_of(const cevatrg_rec& row) {
  return {std::string(row.vatcode, 3),
          field_text(row.tcurrcode, 3), field_text(row.batno, 8),
          std::string(row.register_code, 3) + std::string(row.reg_protno, 10), field_text(row.pair_flag, 1),
          row.vatrate, row.nettran, row.vattran, row.vattran_first, row.nonrec, row.vattype};
}

// A rescaling of the rows' transaction amounts to the currency paid in
// (new total / old total); none while the old total is 0.
struct row_scaling {
  // The default old total of 0 means that the rows are left as they are.
  double new_total = 0, old_total = 0;
  int decimals = 0;
};

template <class Row>
bool row_matches(const Row& row, const char* account, const char* document, const char* ledger) {
  // Key 3 finds rows by document number alone, and another account or ledger may use the same
  // number, so all three are compared.
  if (!same(row.tranno, 10, document) || !same(row.corscode, 8, account) || !same(row.source, 2, ledger)) return false;
  for (const char* type : {"INV", "CRN", "IN1"})
    if (std::memcmp(row.trantype, type, 3) == 0) return true;
  return false;
}

// The document's register rows for the account and ledger: each visited
// with whether it matches them (vat_register_row_matches).
struct document_rows {
  // The pointers are borrowed, so the texts must outlive the walk over the rows.
  const char* document;
  const char* account;
  const char* ledger;
};

template <class Row, class Visit>
bool for_rows_of(int file, const document_rows& rows, const row_scaling& scaling, Visit visit) {
  const char* document = rows.document;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", document);
  Row row{};
  // The exact read takes the first row of the document, or, when there is
  // none, leaves the position before where it would be.
  const char* mode = "D";
  while (FileRead(file, read_instance, mode, document_key_no, key, 0, &row, 0)) {
    // Reaching the next document's rows is a normal end, so the walk counts as complete.
    if (!same(row.tranno, 10, document)) return true;
    // Scaling is done on the row in memory before the view is taken, so visitors see the amounts
    // in the currency paid; nothing is rewritten to the register.
    if (scaling.old_total != 0) vat_register_row_scale(&row, scaling.new_total, scaling.old_total, scaling.decimals);
    // Rows that do not match are visited too, because vat_discount_adjust takes the register
    // reference from them as well.
    visit(view_of(row), vat_register_row_matches(&row, rows.account, document, rows.ledger) != 0);
    mode = "N";
  }
  // Status -4 ends the walk normally. Status -2 does so only on the first, exact read, where it
  // means that the document has no rows; after that it counts as a failure.
  return *Geterrcode() == -4 || (mode[0] == 'D' && *Geterrcode() == -2);
}

// Calls the visitor for each register row of the document by key 3, in key
// order (the extended register under DA0370). False when a read failed
// otherwise than at the end of the rows.
template <class Visit>
bool for_document_rows(const document_rows& rows, Visit visit, const row_scaling& scaling = {}) {
  if (UsingDA0370()) return for_rows_of<cevatrg_rec>(cevatrg_file, rows, scaling, visit);
  return for_rows_of<cevatreg_rec>(cevatreg_file, rows, scaling, visit);
}

// The adjustment of one VAT code: VAT and net in transaction currency
// (V, B) and in base currency (Vb, Bb).
struct adjustment {
  double vat = 0, net = 0, vat_base = 0, net_base = 0;
};

adjustment purchase_adjustment(const vat_discount_work& work, double discount, double total, double exchange_rate,
                               int base_decimals, int currency_decimals) {
  adjustment a;
  if (work.rate == 0 || total == 0) return a;
  a.vat = vemoround(-(discount / total) * (work.rate * work.net / 100 - work.nonrec), currency_decimals, 0);
  a.vat_base = UsingDA0659() ? currency_convert(a.vat, &current_conversion, -1)
                             : vemoround(a.vat / exchange_rate, base_decimals, 0);
  a.net = vemoround(a.vat * 100 / work.rate, currency_decimals, 0);
  a.net_base = vemoround(a.vat_base * 100 / work.rate, base_decimals, 0);
  return a;
}

// Compares the VAT before and after the discount. Gross 121, net 100, rate 21 and a discount of 10
// on a total of 121 leave 111, which holds 19.2645 of VAT, so the adjustment is 21 - 19.2645 =
// 1.7355.
adjustment sales_adjustment(const vat_discount_work& work, double discount, double total, double exchange_rate,
                            int base_decimals, int currency_decimals, bool sales_ledger) {
  adjustment a;
  // A code whose gross equals its net at two decimals carries no VAT to correct, and a total of 0
  // cannot be divided by.
  if (total == 0 || vemoround(work.gross - work.net, 2, 0) == 0) return a;
  const double discounted = work.gross - std::fabs(discount) * work.gross / total;
  a.vat = (work.gross - work.net) - (discounted - discounted * 100 / (work.rate + 100));
  // The share above uses the discount's absolute value, so its sign is put back here, for the
  // sales ledger only.
  if (sales_ledger && discount < 0) a.vat = -a.vat;
  a.vat_base = UsingDA0659() ? currency_convert(a.vat, &current_conversion, -5) : a.vat / exchange_rate;
  if (work.rate != 0) {
    a.net = vemoround(a.vat * 100 / work.rate, currency_decimals, 0);
    a.net_base = vemoround(a.vat_base * 100 / work.rate, base_decimals, 0);
  }
  // VAT is rounded last, because the net amounts above are worked out from the unrounded VAT:
  // 1.7355 gives a net of 8.26, where 1.74 would give 8.29.
  a.vat = vemoround(a.vat, currency_decimals, 0);
  a.vat_base = vemoround(a.vat_base, base_decimals, 0);
  return a;
}

void add_posting_line(LinkedList* posting_list, const char* currency, const char* nominal, const char* year,
                      const char* period, const char* reference, const char* account, const char* post_text,
                      const char* ref_text, double exchange_rate, const adjustment& a) {
  vat_posting_line line{};
  char key[vat_posting_key_length + 1];
  // With intphase_check the line is kept apart by year, period, reference and account. Otherwise
  // those 24 characters are blank, and adjustments with the same currency and nominal add up in
  // one line. Both forms have the same length.
  if (intphase_check())
    std::snprintf(key, sizeof key, "%-3.3s%-16.16s%-4.4s%-2.2s%-10.10s%-8.8s", currency, nominal, year, period,
                  reference, account);
  else
    std::snprintf(key, sizeof key, "%-3.3s%-16.16s%-24.24s", currency, nominal, "");
  // An existing line only gains the amounts; its rate and texts stay those of the adjustment that
  // created it.
  if (list_read(posting_list, "D", 0, key, &line)) {
    line.base_amount += a.vat_base;
    line.tran_amount += a.vat;
    list_rewrite(posting_list, &line);
    return;
  }
  line = vat_posting_line{};
  // The key is copied over the start of the line, so the key fields must stay first in
  // vat_posting_line, in this order and at these widths.
  std::memcpy(&line, key, vat_posting_key_length);
  if (intphase_check()) std::snprintf(line.post_text, sizeof line.post_text, "%.8s", post_text ? post_text : "");
  if (UsingDA0659()) {
    std::memcpy(line.conversion, &current_conversion, sizeof line.conversion);
  } else {
    // The operator matches the adjustments, which divide by the exchange rate to reach the base
    // currency.
    std::snprintf(line.rate_operator, sizeof line.rate_operator, "/");
    line.rate = exchange_rate;
  }
  line.base_amount = a.vat_base;
  line.tran_amount = a.vat;
  std::snprintf(line.ref_text, sizeof line.ref_text, "%.10s", ref_text ? ref_text : "");
  list_write(posting_list, &line);
}

}  // namespace

// The key is 13 characters long: 10 of the document number and 3 of the VAT code.
void vat_discount_work_create(LinkedList* list) { vat_list_create(list, sizeof(vat_discount_work), 13); }

int vat_register_row_matches(const cevatreg_rec* row, const char* account, const char* document,
                             const char* ledger) {
  return row_matches(*row, account, document, ledger) ? -1 : 0;
}

int vat_register_row_matches(const cevatrg_rec* row, const char* account, const char* document, const char* ledger) {
  return row_matches(*row, account, document, ledger) ? -1 : 0;
}

// Brings a row to the share new total / old total: with 60.50 against 121, net 100 becomes 50 and
// VAT 21 becomes 10.50. Net and VAT are rounded separately, so their sum may differ slightly from
// the new total.
void vat_register_row_scale(cevatreg_rec* row, double new_total, double old_total, int decimals) {
  if (old_total == 0) return;
  row->nettran = vemoround(row->nettran * new_total / old_total, decimals, 0);
  row->vattran = vemoround(row->vattran * new_total / old_total, decimals, 0);
}

void vat_register_row_scale(cevatrg_rec* row, double new_total, double old_total, int decimals) {
  if (old_total == 0) return;
  row->nettran = vemoround(row->nettran * new_total / old_total, decimals, 0);
  row->vattran = vemoround(row->vattran * new_total / old_total, decimals, 0);
}

// Sums net and VAT of the matching rows. Without a match it returns 0 and leaves currency and
// total as they were.
int vat_document_total(const char* account, const char* document, const char* ledger, char* currency,
                       double* total, double sign_amount, int decimals) {
  bool found = false;
  double sum = 0;
  std::string code;
  for_document_rows({document, account, ledger}, [&](const register_view& row, bool matched) {
    if (!matched) return;
    found = true;
    code = row.currency;
    sum += row.nettran + row.vattran;
  });
  if (!found) return 0;
  // The total takes the sign of the payment, so the ratio of the two is positive when the rows are
  // scaled: 121 against a payment of -50 becomes -121.
  if ((sum < 0) != (sign_amount < 0)) sum = -sum;
  std::snprintf(currency, 4, "%s", code.c_str());
  *total = vemoround(sum, code.empty() ? decimals : currency_decimals(code.c_str()), 0);
  return -1;
}

void vat_register_txn_head(vat_register_txn* txn, const char* account, const char* year, const char* period,
                           const char* ledger, const char* /*post_text*/, const char* document_date,
                           const char* batch, const char* currency) {
  const std::size_t year_length = std::strlen(year);
  // Keeps the last two characters of the year, so "2024" becomes "24"; a shorter year is copied
  // whole.
  std::snprintf(txn->year, sizeof txn->year, "%s", year + (year_length > 2 ? year_length - 2 : 0));
  std::snprintf(txn->period, sizeof txn->period, "%.2s", period);
  std::snprintf(txn->source, sizeof txn->source, "%.2s", ledger);
  std::snprintf(txn->corscode, sizeof txn->corscode, "%.8s", account);
  std::snprintf(txn->tcurrcode, sizeof txn->tcurrcode, "%.3s", currency);
  char number[7] = "";
  // Each call asks for a new protocol number, so a head should be filled only for a row that will
  // be written.
  if (tax_upper_calls().vat_protocol_next(number, ledger, "I", -1))
    std::snprintf(txn->protno, sizeof txn->protno, "%s", number);
  txn->trannoind = ' ';
  std::snprintf(txn->trandate_s, sizeof txn->trandate_s, "%.8s", document_date);
  std::snprintf(txn->batno, sizeof txn->batno, "%.6s", batch);
  // With SLMULTCOMP the company is the third character of the batch number; a batch of one or two
  // characters has none and takes the other branch.
  if (SysKeyYes("SLMULTCOMP", "10") && std::strlen(batch) > 2)
    std::snprintf(txn->company, sizeof txn->company, "%c", batch[2]);
  else
    std::snprintf(txn->company, sizeof txn->company, "%.8s", Get_wdname());
}

// The sign of the base net picks the transaction type, and the net and VAT amounts are multiplied
// by it: a base net of -4.14 with VAT of -0.87 is written as VCC with 4.14 and 0.87. A base net of
// 0 counts as positive.
int vat_register_txn_write(vat_register_txn* txn, const char* work_key, double base_vat, double tran_vat,
                           double base_net, double tran_net, double nonrec) {
  std::snprintf(txn->wdname, sizeof txn->wdname, "%.8s", Get_wdname());
  // The work key is taken apart by position: the document number fills characters 0 to 9, the VAT
  // code 10 to 12.
  std::snprintf(txn->vatcode, sizeof txn->vatcode, "%.3s", work_key + 10);
  const bool negative = base_net < 0;
  const double sign = negative ? -1 : 1;
  std::snprintf(txn->trantype, sizeof txn->trantype, "%s", negative ? "VCC" : "VCB");
  std::snprintf(txn->tranno, sizeof txn->tranno, "%.10s", work_key);
  txn->vattype = !vat_code_substitute_b(txn->vatcode) ? 'N' : UsingDA0483() ? 'C' : 'S';
  txn->defer = 'N';
  txn->netbase = sign * base_net;
  txn->vatbase = sign * base_vat;
  txn->nettran = sign * tran_net;
  txn->vattran = sign * tran_vat;
  if (UsingDA0370()) txn->nonrec = nonrec;
  return VatRegisterWrite(txn);
}

// Runs in two passes, because a code's share needs the totals of the whole document: the register
// rows are first gathered by VAT code, then each code is adjusted and posted. The work list is
// emptied on every way out.
void vat_discount_adjust(const char* default_nominal, LinkedList* posting_list, LinkedList* work_list,
                         double exchange_rate, double discount, const char* document, int base_decimals,
                         int currency_decimals, const char* account, const char* ledger, const char* period,
                         const char* year, const char* post_text, const char* ref_text,
                         const char* payment_currency, const char* document_date, const char* batch,
                         const char* register_text1, const char* register_text2, double payment_amount,
                         const char* selection) {
  const bool purchase = std::strncmp(ledger, "PL", 2) == 0;
  const bool sales = std::strncmp(ledger, "SL", 2) == 0;
  double total_gross = 0, total_purchase = 0;
  std::string register_currency;
  const bool extended = UsingDA0370() != 0;
  // With alternative currencies, a document paid in a currency other than
  // its own has its amounts scaled to what was paid, in the currency paid.
  row_scaling scaling;
  std::string paid_currency;
  if (UsingDA0659()) {
    char currency[4] = "";
    double document_total = 0;
    // No matching register rows means no VAT to adjust, so nothing is posted.
    if (!vat_document_total(account, document, ledger, currency, &document_total, payment_amount,
                            currency_decimals)) {
      list_clear(work_list);
      return;
    }
    const std::string paid = field_text(payment_currency ? payment_currency : "", 3);
    // A zero payment or document total gives no usable ratio, and the rows then keep their own
    // currency and amounts.
    if (field_text(currency, 3) != paid && payment_amount != 0 && document_total != 0) {
      scaling = {payment_amount, document_total, currency_decimals};
      paid_currency = paid;
    }
  }
  const std::string batch_number = std::string(batch ? batch : "").substr(0, 6);
  std::string register_ref;
  const bool read_all = for_document_rows({document, account, ledger}, [&](const register_view& row, bool matched) {
    // Taken before the filters below, so a row of this batch supplies the reference even when its
    // amounts do not count. The last such row wins.
    if (extended && row.batno == batch_number) register_ref = row.register_ref;
    if (extended && row.selection != field_text(selection, 1)) return;
    if (!matched || row.vattype == 'C') return;
    register_currency = scaling.old_total != 0 ? paid_currency : row.currency;
    const double gross = row.nettran + (extended ? row.gross_vat : row.vattran);
    vat_discount_work work{};
    char key[14];
    std::snprintf(key, sizeof key, "%-10.10s%-3.3s", document, row.vatcode.c_str());
    // Several rows with one VAT code share an entry, whose rate and non-recoverable part stay
    // those of the first row.
    if (list_read(work_list, "D", 0, key, &work)) {
      work.gross += row.nettran + row.vattran;
      work.net += row.nettran;
      list_rewrite(work_list, &work);
    } else {
      std::memcpy(work.key, key, sizeof work.key);
      work.gross = gross;
      work.net = row.nettran;
      work.rate = row.vatrate;
      work.nonrec = extended && purchase ? row.nonrec : 0;
      list_write(work_list, &work);
    }
    // A row of type S adds only its VAT to the totals, other rows their gross: net 100 with VAT 21
    // counts as 21 or as 121.
    const double counted = row.vattype == 'S' || (UsingDA0483() && row.vattype == 'C') ? row.vattran : gross;
    total_gross += counted;
    total_purchase += counted + (extended && purchase ? row.nonrec : 0);
  }, scaling);
  // A register that could not be read whole gives no adjustment at all.
  if (!read_all) {
    list_clear(work_list);
    return;
  }
  // The adjustments divide by this rate, so 0 is taken as 1.
  if (exchange_rate == 0) exchange_rate = 1;
  vat_discount_work work{};
  for (int found = list_read(work_list, "F", 0, nullptr, &work); found;
       found = list_read(work_list, "N", 0, nullptr, &work)) {
    char code[4];
    std::snprintf(code, sizeof code, "%.3s", work.key + 10);
    cevat_rec vat{};
    // A code that cannot be read for this side of the ledger gets neither a posting line nor a
    // register row.
    if (!vat_code_read(code, &vat, 0, 0, purchase ? "P " : "R ", nullptr)) continue;
    std::string nominal = field_text(vat.nominal_account, sizeof vat.nominal_account);
    if (nominal.empty()) nominal = default_nominal ? default_nominal : "";
    const adjustment a =
        purchase ? purchase_adjustment(work, discount, total_purchase, exchange_rate, base_decimals, currency_decimals)
                 : sales_adjustment(work, discount, total_gross, exchange_rate, base_decimals, currency_decimals,
                                    sales);
    // The posting is made before the test for 0 below, so a code without an adjustment can still
    // add a line of zeros.
    add_posting_line(posting_list, register_currency.c_str(), nominal.c_str(), year, period,
                     purchase ? register_text1 : document, account, post_text, ref_text, exchange_rate, a);
    // No row and so no protocol number for an adjustment of nothing.
    if (a.vat_base == 0) continue;
    // The register row works on a copy, because a purchase turns the signs while the posting line
    // keeps them: VAT posted as -0.87 goes on as 0.87.
    adjustment row = a;
    if (purchase) {
      row.vat_base = -row.vat_base;
      row.vat = -row.vat;
      row.net_base = -row.net_base;
      row.net = -row.net;
    }
    vat_register_txn txn{};
    vat_register_txn_head(&txn, account, year, period, ledger, post_text, document_date, batch,
                          register_currency.c_str());
    txn.vatrate = work.rate;
    if (extended) {
      std::snprintf(txn.register_code, sizeof txn.register_code, "%.3s", register_ref.c_str());
      // When no row of this batch gave a reference, the number just drawn by vat_register_txn_head
      // stands in, so the head must be filled first.
      std::snprintf(txn.reg_protno, sizeof txn.reg_protno, "%s",
                    register_ref.empty() ? txn.protno : register_ref.substr(3, 10).c_str());
      std::snprintf(txn.register_text1, sizeof txn.register_text1, "%.10s", register_text1 ? register_text1 : "");
      std::snprintf(txn.register_text2, sizeof txn.register_text2, "%.10s", register_text2 ? register_text2 : "");
    }
    vat_register_txn_write(&txn, work.key, row.vat_base, row.vat, row.net_base, row.net, work.nonrec);
  }
  list_clear(work_list);
}
