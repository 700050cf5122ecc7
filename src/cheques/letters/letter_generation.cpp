// Payment letters of one invoice: preparation, the letters of the split
// with their numbers, rows and remittance, the rounding difference, the tax
// shares and the charges at the end.
#include "src/cheques/letters/letter_generation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/terms/due_dates.h"
#include "src/cheques/letters/ledgers/charge_invoice.h"
#include "src/cheques/letters/letter_charges.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/letter_split.h"
#include "src/cheques/letters/letter_tax_shares.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/letters/remittance_files.h"
#include "src/cheques/row_wait.h"
#include "src/common/system_log.h"
#include "src/cyclor/rows/order_header.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/periods/periods.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/intphase.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Turns one invoice into numbered payment letters. One generation object serves one call:
// prepare() settles the letter date, the charges table and the remittance file, then split_letters
// calls write_letter_of back for each part. That callback fills and stores the row, gives the tax
// items their letter's key and queues the letter for printing. After the split the rounding
// difference goes onto the last letter, and then tax shares and charges are settled. The steps
// share last_row_, queued_, tax_list_ and work_, so their order in run() matters.
constexpr int payment_days_offset = 614;  // three four-byte texts in the order header
constexpr int customer_payment_days_offset = 725;  // three three-byte texts in the customer row
// The largest number that fits six digits; one more digit would make the counter text eleven
// characters instead of ten.
constexpr long last_letter_number = 999999;

template <std::size_t N>
void letter_generation_put(char (&field)[N], const char* text) {
  set_row_text(field, text);
}

// A field of the customer row that its layout keeps in reserved bytes.
template <std::size_t N>
void put_customer(char (&field)[N], const slcust_rec& customer, int offset, int width) {
  // The precision ends the read at the column's width, because a fixed-width column need not hold
  // a NUL. The copy is also cut to N - 1 characters and terminated.
  std::snprintf(field, N, "%.*s", width, reinterpret_cast<const char*>(&customer) + offset);
}

// An empty text counts as blank too: the blanks are skipped and what follows must be the
// terminator.
bool is_blank(const char* text) { return text[std::strspn(text, " ")] == '\0'; }

bool second_currency() { return UsingDA0659() && UsingDA0766(); }

// The next letter number from "CMLASTLETT": six digits and four blanks,
// 000001 after 999999.
std::string next_letter_number() {
  sysdir_rec row{};
  int missing = 0;
  const char* value = SysKeyRowLock("CMLASTLETT", reinterpret_cast<char*>(&row), &missing);
  // A counter that could not be had (held past the wait, a storage error)
  // gives no number to rely on: the order's transaction must not commit.
  if (!missing && *Geterrcode() < 0) dbi_failx("the letter counter CMLASTLETT could not be read");
  // atol stops at the blanks behind the digits, so "000041    " gives 41 and the letter gets 42. A
  // value without digits counts as 0 and gives 1.
  long number = std::atol(value) + 1;
  if (number > last_letter_number) number = 1;
  char text[32];
  std::snprintf(text, sizeof text, "%06ld%4s", number, "");
  if (missing) {
    // The counter's first number given out must be on file, or it is given again.
    if (!SysKeyPut("CMLASTLETT", text)) dbi_failx("the letter counter CMLASTLETT could not be created");
  } else {
    // The whole value is cleared first, so that nothing of a longer old text stays behind the ten
    // characters copied without their terminator.
    std::memset(row.value, 0, sizeof row.value);
    std::memcpy(row.value, text, std::strlen(text));
    const int handle = FileHandle(SYSDIR_FILE_NUMBER, 2);
    // A number given out without the counter moved on would be given again.
    if (ARewrite(handle, &row, sizeof row, 1) < 0) dbi_failx("the letter counter CMLASTLETT could not be advanced");
    // The unlock follows the rewrite: released earlier, the row could be read by another run
    // before the number had moved on, and both would use the same one.
    dbi_unlock(handle, 0);
  }
  return text;
}

// Letters not marked as waiting would never be posted: a record that cannot
// be set fails the order's transaction.
void flag_letters_to_post() {
  // This runs for each letter, but the record is written only while it does not yet say yes.
  if (SysKeyYes("CMLETTPOST", "10")) return;
  if (!SysKeyPut("CMLETTPOST", "YES")) dbi_failx("the letters could not be marked for posting (CMLETTPOST)");
}

// Works for a single run(): the sequence, the last row and the queued rows are not reset. It keeps
// a reference to the call, so the caller's arguments must outlive the object.
class generation {
 public:
  explicit generation(const letter_generation_call& call) : call_(call) {}
  int run();

 private:
  void prepare();
  void write_letter_of(const split_letter& letter);
  void fill_letter(const split_letter& letter, letter_rec* row, letter_ext* extension);
  void queue_letter(const split_letter& letter, const letter_rec& row);
  void rename_tax_items(const letter_rec& row);
  double add_difference(const split_result& split);
  void stop();
  void invoice_the_charges(double charges);
  const char* paycat_code() const { return UsingDA0417() ? call_.cm_paycat : call_.paycat_code; }
  // The date of the letters: the header's invoice date when it has one (a
  // batch run puts its period-end date there), else the call's.
  const char* letter_date() const { return date_.c_str(); }

  const letter_generation_call& call_;
  long today_ = 0;
  bool spool_held_ = false;          // "CMSPOOL<category>" is "NO"
  std::string remit_name_;
  // Charges gathered during the split, created only with UsingDA0417. At the end of run() the
  // table is either handed to the caller or dropped, never both.
  charge_work_table work_;
  // Created only when tax shares are in use and the call has a VAT list; elsewhere list_created
  // tells whether there is one.
  LinkedList tax_list_{};
  int sequence_ = 0;
  // The letter stored last; add_difference takes its number from here to read the row again.
  letter_rec last_row_{};
  std::vector<remit_rec> queued_;   // this call's remittance rows
  std::string date_;
};

void generation::prepare() {
  today_ = datchk(Getsysdate());
  // The length is bounded at eight because the date column may fill its bytes without a NUL.
  const std::string header_date =
      call_.header ? std::string(call_.header->effective_date, strnlen(call_.header->effective_date, 8)) : "";
  date_ = is_blank(header_date.c_str()) ? call_.invoice_date : header_date;
  if (UsingDA0370() && UsingDA0417() && call_.vat_list) list_create_unique(&tax_list_, sizeof(charge_tax_item), 14);
  if (UsingDA0417()) charge_work_create(&work_);
  const std::string spool_key = std::string("CMSPOOL") + paycat_code();
  // A missing record leaves printing free; only the exact text "NO" holds the letters back.
  spool_held_ = SysKeyExists(spool_key.c_str()) && std::strcmp(SysKeyValue(spool_key.c_str(), "10"), "NO") == 0;
  char name[16];
  std::snprintf(name, sizeof name, "pap%d.t", uniqueno());
  remit_name_ = name;
  if (call_.remit_name) std::snprintf(call_.remit_name, 16, "%s", name);
  // A successful opening only shows that the file exists, so it is closed again at once; otherwise
  // it is created. queue_letter opens and closes it by itself for each letter.
  if (remit_file(call_.remit_directory, name, 1, 0) >= 0)
    remit_file(call_.remit_directory, name, 2, 0);
  else
    remit_create(call_.remit_directory, name);
  // Done before the split, under the same settings and currency test that write_letter_of applies
  // before it converts an amount.
  if (UsingDA0417() && second_currency() && !is_blank(call_.currency)) {
    char period[8] = "", year[8] = "";
    period_of_date(letter_date(), period, year);
    currency_convert_dated(call_.currency, BaseCurr(), SLCurrType(), year, period, letter_date(), "", 0, 0);
  }
}

// The payment days of the letters: the order header's, else the customer's.
void payment_days_of(const letter_generation_call& call, char (&days)[3][4]) {
  // The two sources differ in spacing and width: header entries start at 614, 618 and 622 with
  // three characters used, customer entries at 725, 728 and 731 with two. The customer row is
  // needed when there is no header.
  for (int i = 0; i < 3; ++i) {
    if (call.header)
      std::snprintf(days[i], sizeof days[i], "%.3s",
                    reinterpret_cast<const char*>(call.header) + payment_days_offset + 4 * i);
    else
      std::snprintf(days[i], sizeof days[i], "%.2s",
                    reinterpret_cast<const char*>(call.customer) + customer_payment_days_offset + 3 * i);
  }
}

// Call this once per letter: each call uses up a number of the CMLASTLETT counter and moves the
// sequence on, so the first letter is "01". The customer row must be given, as the bank and
// account fields come from it.
void generation::fill_letter(const split_letter& letter, letter_rec* row, letter_ext* extension) {
  const slcust_rec& customer = *call_.customer;
  char sequence[16];
  std::snprintf(sequence, sizeof sequence, "%02d", ++sequence_);
  char days[3][4];
  payment_days_of(call_, days);
  // Terms "30" give 30 days; blank terms give 0, and the same blank later sets days_ind to "X".
  const int term_days = std::atoi(letter.term.terms);
  const char* forbid = call_.customer_ext ? call_.customer_ext->forbid_dates : "";
  const std::string due =
      letter_due_date(days, letter_date(), term_days, paycat_code(), 0, UsingDA0417() ? forbid : "", "");

  letter_generation_put(row->letter_no, next_letter_number().c_str());
  flag_letters_to_post();
  // The customer takes exactly eight characters, padded, so the invoice number starts at the
  // ninth: "C001" and "INV7" give "C001    INV7      ". Without a header, letter_customer must be
  // set.
  std::snprintf(row->cust_invoice, sizeof row->cust_invoice, "%-8.8s%-10.10s",
                call_.header ? call_.header->customer_stat : call_.letter_customer, call_.invoice_no);
  std::snprintf(row->document, sizeof row->document, "%.10s", call_.document);
  letter_generation_put(row->sequence, sequence);
  letter_generation_put(row->invoice_date, letter_date());
  letter_generation_put(row->due_date, due.c_str());
  letter_generation_put(row->raised_date, call_.raised_date);
  letter_generation_put(row->further_date, "        ");
  std::snprintf(row->bank_code, sizeof row->bank_code, "%.3s",
                is_blank(call_.bank_code) ? SysKeyValue("SLBANK", "10") : call_.bank_code);
  letter_generation_put(row->days_ind, is_blank(letter.term.terms) ? "X" : "N");
  row->amount = vemoround(letter.amount, call_.decimals, 0);
  // One text fills two neighbouring fields, hence the summed size: two characters of class, then
  // the status. Payment method "LC" gives class "LC" and status "N". This relies on status
  // directly following letter_class in the record.
  if (UsingDA0417())
    std::snprintf(row->letter_class, sizeof row->letter_class + sizeof row->status, "CP%.1s", letter.term_ext.status);
  else
    std::snprintf(row->letter_class, sizeof row->letter_class + sizeof row->status, "%-2.2sN", call_.paycat_code);
  put_customer(row->account_no, customer, 459, 20);
  put_customer(row->bank_name, customer, 489, 20);
  // The four address lines lie 31 bytes apart with 30 characters each, at 510, 541, 572 and 603.
  for (int i = 0; i < 4; ++i) put_customer(row->bank_address[i], customer, 510 + 31 * i, 30);
  put_customer(row->branch_code, customer, 734, 9);
  put_customer(row->control_digit, customer, 898, 2);
  if (UsingDA0417()) {
    if (call_.customer_ext) letter_generation_put(extension->bank_code, call_.customer_ext->bank_sorting_code);
  } else {
    put_customer(row->cust_bank_code, customer, 480, 8);
    std::snprintf(row->pay_method, sizeof row->pay_method, "%.2s", call_.paycat_code);
  }
  row->curr_amount = row->amount;
  // With a second currency this amount stays zero; add_difference keeps to the same rule when it
  // changes the letter.
  row->curr_amount2 = second_currency() ? 0 : row->amount;
  row->rate = 1.0;
  std::snprintf(row->currency, sizeof row->currency, "%.3s", call_.currency);
  if (intphase_check()) {
    if (call_.header) std::snprintf(row->header_code, sizeof row->header_code, "%.3s", call_.header->short_name);
    letter_generation_put(row->posting_date, letter_date());
    char period[8] = "", year[8] = "";
    // A blank date, or one for which no period is found, leaves period and year empty as the row
    // was cleared.
    if (!is_blank(letter_date()) && period_of_date(letter_date(), period, year)) {
      std::snprintf(row->period, sizeof row->period, "%.2s", period);
      std::snprintf(row->year, sizeof row->year, "%4d", full_year(std::atoi(year)));
    }
  }
  letter_generation_put(extension->pay_type, letter.term_ext.payment_type);
  std::snprintf(extension->pay_category, sizeof extension->pay_category, "%.4s", call_.cm_paycat);
  extension->net_amount = vemoround(letter.net_amount, call_.decimals, 0);
}

// Decides whether and in which print class a stored letter is printed. The early returns leave the
// letter on file without a remittance row. The row must be complete, since its number, amount and
// due date are used.
void generation::queue_letter(const split_letter& letter, const letter_rec& row) {
  char kind = ' ', acceptance = ' ', remit_code = ' ', no_remittance = ' ';
  // The codes come from the payment type's summary or from the payment method row. Without either
  // they stay blank, which excludes nothing, and the letter goes on to the class choice.
  if (UsingDA0417()) {
    paytype_summary_rec summary{};
    if (!paytype_summary(letter.term_ext.payment_type, &summary)) {
      tell_after_transaction("payment_type_missing", letter.term_ext.payment_type, 0);
      return;
    }
    kind = summary.letter_kind[0];
    acceptance = summary.acceptance[0];
    remit_code = summary.remittance_code[0];
    no_remittance = summary.no_remittance[0];
  } else if (call_.paymeth) {
    kind = call_.paymeth->letter_kind;
    acceptance = call_.paymeth->acceptance[0];
    remit_code = call_.paymeth->remittance_code[0];
    no_remittance = call_.paymeth->no_remittance[0];
  }
  if (no_remittance == 'Y' || kind == 'X' || (acceptance == 'A' && remit_code == 'R')) return;
  std::string print_class;
  // The order of the tests is the priority: a letter due today gets "13" even when the category is
  // held, and a held one gets "14" even when its kind is '0'. The amount decides only when none of
  // these applies.
  const bool due_class = call_.class_13_without_days ? is_blank(letter.term.terms) : datchk(row.due_date) == today_;
  if (due_class)
    print_class = "13";
  else if (spool_held_)
    print_class = "14";
  else if (kind == '0')
    print_class = "00";
  else
    print_class = amount_break_class(row.amount);
  // An amount for which no class is found means no printing.
  if (print_class.empty()) return;
  if (remit_file(call_.remit_directory, remit_name_.c_str(), 1, 2) < 0)
    aborterr(fmsg("temp_access_error", remit_name_.c_str(), 0));
  remit_rec remit{};
  char text[16];
  std::snprintf(text, sizeof text, "%2s%-10.10s", print_class.c_str(), row.letter_no);
  // Two characters of class and ten of letter number make exactly twelve bytes, such as "13000042
  // "; the terminator is left out.
  std::memcpy(&remit, text, 12);
  remit.remit_code[0] = remit_code;
  // A letter not queued would never be printed, though it stands: its
  // document fails instead.
  if (remit_write(call_.remit_directory, remit, '1'))
    queued_.push_back(remit);
  else
    dbi_failx("a payment letter could not be queued for printing");
  remit_file(call_.remit_directory, remit_name_.c_str(), 2, 0);
}

// During the split a tax item cannot know its letter's number, so its key starts with ten blanks
// before the tax code. Once the letter is stored, those items get its class and number. This must
// happen before the next letter's items arrive, or both letters' items would be mixed.
void generation::rename_tax_items(const letter_rec& row) {
  if (!list_created(&tax_list_)) return;
  charge_tax_item item{};
  char key[sizeof item.key] = {};
  std::vector<charge_tax_item> fresh;
  // Each pass reads the first record and erases it, so the next one moves up. The loop ends at the
  // first key with a letter in it, which relies on blank keys standing at the front.
  while (list_read(&tax_list_, "F", 0, key, &item) && std::strncmp(item.key, "          ", 10) == 0) {
    fresh.push_back(item);
    list_erase(&tax_list_);
  }
  for (charge_tax_item& renamed : fresh) {
    char tax_code[4];
    // The tax code is copied out first because the next line overwrites the key it is part of.
    // Class "CP", letter "000042" and code "A1" give "CP000042  A1 ".
    std::snprintf(tax_code, sizeof tax_code, "%.3s", renamed.key + 10);
    std::snprintf(renamed.key, sizeof renamed.key, "%-2.2s%-8.8s%-3.3s", row.letter_class, row.letter_no, tax_code);
    list_write(&tax_list_, &renamed);
  }
}

void generation::write_letter_of(const split_letter& letter) {
  letter_rec row{};
  letter_ext extension{};
  fill_letter(letter, &row, &extension);
  // The conversion comes before the letter is stored and queued, so that the file and the amount's
  // print class both see the converted sum. The extension's net amount is not converted.
  if (call_.convert_letter_amount && UsingDA0417() && second_currency() && !is_blank(call_.currency)) {
    row.amount = vemoround(currency_convert(row.amount, &current_conversion, 0), call_.decimals, 0);
    row.curr_amount = row.amount;
  }
  if (!write_letter(&row, &extension, '1')) {
    // A letter that cannot be stored must not be printed, nor its order
    // committed as if it had its letters.
    dbi_failx("a payment letter could not be written");
    return;
  }
  last_row_ = row;
  rename_tax_items(row);
  queue_letter(letter, row);
}

// The rounding difference on the last letter, with its charges: those
// charges, which join the call's.
double generation::add_difference(const split_result& split) {
  const int d = call_.decimals;
  // Both sums are rounded before they are compared, so that noise beyond the decimals is no
  // difference. A total of 99.99 against an amount of 100.00 puts 0.01 on the last letter; without
  // letters there is nothing to correct.
  if (vemoround(split.total, d, 0) == vemoround(call_.amount, d, 0) || split.letters == 0) return 0;
  letter_rec row{};
  letter_ext extension{};
  char key[16];
  std::snprintf(key, sizeof key, "%.10s", last_row_.letter_no);
  LockWait wait(std::string("letter ") + key);
  // Only a locked row is tried again, for as long as the wait allows. With another error, or when
  // the wait is given up, the user is told and the letter keeps its amount.
  while (!read_letter(key, 1, lockflag::lock, &row, &extension)) {
    if (*Geterrcode() != dbstatus::locked || !letters_wait_or_keep(wait, "letter_locked", key)) {
      tell_after_transaction("lett_diff_error", key, 0);
      return 0;
    }
  }
  // The sign is kept: when the letters add up to more than the invoice, the last one becomes
  // smaller.
  const double difference = vemoround(call_.amount - split.total, d, 0);
  double charges = 0;
  paytype_rec type{};
  paytype_xstruct type_ext{};
  if (UsingDA0417() && read_paytype(extension.pay_type, &type, &type_ext) && !is_blank(type.charge_code))
    apply_letter_charges(difference, type, work_.handle, d, &charges, nullptr, call_.currency);
  // The type's 'I' adds the new charges to the letter itself: a difference of 0.01 with charges of
  // 0.50 raises it by 0.51, otherwise by 0.01. The net amount below takes the difference alone.
  row.amount = vemoround(row.amount + (type.reserved_39[0] == 'I' ? difference + charges : difference), d, 0);
  row.curr_amount = row.amount;
  if (!second_currency()) row.curr_amount2 = row.amount;
  if (UsingDA0417()) extension.net_amount = vemoround(extension.net_amount + difference, d, 0);
  // A letter short of its difference leaves the invoice's letters short.
  if (!write_letter(&row, &extension, '2')) dbi_failx("a payment letter's rounding difference could not be written");
  return charges;
}

// A call stopped on "cant_continue": its queued letters leave the file;
// those of earlier calls of the run stay for printing.
void generation::stop() {
  // Only the remittance rows are taken back here; the letter rows are not touched. With nothing
  // queued the file is not opened.
  if (queued_.empty() || remit_file(call_.remit_directory, remit_name_.c_str(), 1, 2) < 0) return;
  for (const remit_rec& row : queued_) remit_write(call_.remit_directory, row, '3');
  remit_file(call_.remit_directory, remit_name_.c_str(), 2, 0);
}

// The charges of a sales-ledger invoice's letters: on an invoice of their
// own ("FUNC2") or added to the invoice of the mode's key ("SI...").
void generation::invoice_the_charges(double charges) {
  // A failure in either branch is only logged, so the letters stand without their charges
  // invoiced. Other modes do nothing here.
  if (std::strcmp(call_.mode, "FUNC2") == 0 && call_.customer) {
    charge_invoice_call invoice;
    invoice.work_handle = work_.handle;
    invoice.customer = call_.customer;
    invoice.invoice_date = letter_date();
    invoice.payment_category = call_.cm_paycat;
    invoice.charges_total = charges;
    invoice.letters_invoice_no = call_.invoice_no;
    if (!raise_charge_invoice(invoice, nullptr))
      syslog_entry(fmsg("letter_charges_not_invoiced", call_.invoice_no, 0), nullptr);
  } else if (std::strncmp(call_.mode, "SI", 2) == 0) {
    if (!add_charges_to_sl_invoice(work_.handle, charges, call_.mode))
      syslog_entry(fmsg("letter_charges_not_invoiced", call_.mode, 0), nullptr);
  }
}

int generation::run() {
  prepare();
  // Lives until run() returns, so it spans the split as well as the later change to the last
  // letter.
  letters_session letters;
  letter_split_input input;
  input.amount = call_.amount;
  input.document = call_.document;
  input.decimals = call_.decimals;
  input.customer = call_.customer;
  input.customer_ext = call_.customer_ext;
  input.work_handle = work_.handle;
  input.tax_list = list_created(&tax_list_) ? &tax_list_ : nullptr;
  input.currency = call_.currency;
  input.terms = call_.terms;
  // The callback runs inside the split, so letters may already be stored and queued when the
  // result says it was stopped.
  const split_result split = split_letters(input, [this](const split_letter& letter) { write_letter_of(letter); });
  int written = split.letters;
  // A stopped call reports 0 and skips the difference, tax and charges, but still passes through
  // the cleanup below.
  if (split.stopped) {
    stop();
    written = 0;
  } else {
    const double charges = split.charges + add_difference(split);
    // The service modules' letters leave the tax shares to their "FUNC"
    // modes' own invoices.
    const char* no_shares_mode = call_.terms ? "FUNC" : "FUNC2";
    if (UsingDA0370() && written > 0 && call_.vat_list &&
        !(UsingDA0417() && std::strncmp(call_.mode, no_shares_mode, std::strlen(no_shares_mode)) == 0))
      share_letter_tax(call_, split.letters, list_created(&tax_list_) ? &tax_list_ : nullptr);
    // In mode "FUNC1" with a header the charges become lines of the order itself; otherwise they
    // go to an invoice chosen by the mode.
    if (UsingDA0417() && charges > 0 && call_.header && std::strcmp(call_.mode, "FUNC1") == 0)
      add_charge_order_lines(work_.handle, call_.header->order_no, call_.line_handle, call_.decimals);
    else if (UsingDA0417() && charges > 0)
      invoice_the_charges(charges);
  }
  if (list_created(&tax_list_)) list_free(&tax_list_);
  // The copy passes the open table to the caller, so it must not be dropped here as well.
  if (call_.kept_charges && work_.handle >= 0)
    *call_.kept_charges = work_;
  else
    charge_work_drop(&work_);
  return written;
}

}  // namespace

int create_payment_letters(const letter_generation_call& call) { return generation(call).run(); }

namespace {
// Provided to the sales ledger: the payment letters of an invoice.
[[maybe_unused]] const bool create_payment_letters_provided_to_salesledger =
    salesledger_upper_calls().create_payment_letters.provide(create_payment_letters);
}  // namespace
