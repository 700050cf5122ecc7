// Letter printing: the remittance file class by class into spool jobs, and
// one letter on its class's print form with the customer's, the company's
// and the bank's details and the amount in words.
#include "src/cheques/letters/letter_printing.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/letters/amount_words.h"
#include "src/cheques/letters/letter_legal_paper.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/details/paydet_block.h"
#include "src/cheques/letters/remittance_files.h"
#include "src/common/system_log.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Turns a remittance file into printed letters. For each two-digit class the batch function first
// probes for a row, then picks a spool, then walks the class again from its start and hands each
// row to print_letter. That function reads the letter, its order header and its customer afresh,
// and passes numbered fields to the class's print form. The ends of walks are told from failures
// by the shared status code, which is cleared before each step and must be read before another
// table call changes it. One failed class keeps the remittance file, though the other classes
// still print.
constexpr int letter_spool_class = 29;
// Classes run from "00" to "14"; main_form and the messages for 13 and 14 depend on these codes.
constexpr int print_classes = 15;
// Byte offsets into slcust_rec, right only while that record keeps its layout. The name is read at
// 459 + 30 = 489 and the two address lines at 459 + 51 = 510 and 459 + 82 = 541.
constexpr int customer_bank_offset = 459;  // account 459, bank code 480, name 489, addresses 510 on
constexpr int customer_branch_offset = 734;
constexpr int customer_control_offset = 898;

// Kinds 'I' and 'S' both fall through to op, as does any kind other than 'R' and 'B'.
remit_dir dir_of(char kind) { return kind == 'R' ? remit_dir::rb : kind == 'B' ? remit_dir::sb : remit_dir::op; }

// The length is bounded by the width because a field filled to its last character need not end in
// a zero byte.
std::string customer_text(const slcust_rec& customer, int offset, int width) {
  const char* text = reinterpret_cast<const char*>(&customer) + offset;
  return std::string(text, strnlen(text, width));
}

// Classes "01" to "12" share print_letter1, as does any code not named here.
const char* main_form(const char* print_class) {
  if (std::strcmp(print_class, "00") == 0) return "print_letter0";
  if (std::strcmp(print_class, "13") == 0) return "print_letter2";
  if (std::strcmp(print_class, "14") == 0) return "print_letter3";
  return "print_letter1";
}

// Any other indicator, including an empty one, gives an empty text, so the field still prints but
// with nothing in it.
std::string charges_text(char indicator) {
  if (indicator == 'I') return fmsg("c_gastos", 0);
  if (indicator == 'E') return fmsg("s_gastos", 0);
  return "";
}

// The values of one letter's fields, kept in place while the blocks print.
struct letter_fields {
  // A deque does not move its elements on push_back, so each c_str() given to usefield stays valid
  // while this object lives. A vector could move short strings and leave those pointers dangling.
  std::deque<std::string> values;
  int count = 0;
  // Fields are numbered from 1 in the order of the calls, and the last number is the count that
  // printout receives.
  void add(const char* field, const std::string& value) {
    values.push_back(value);
    usefield(++count, field, 0, values.back().c_str(), "");
  }
};

bool header_printed = false;  // "header_details" goes out once a program run

// Opens the main and continuation forms of the class on the spool (the
// header block before the first letter of the run); the main form's name.
const char* letter_forms_open(const char* print_class, FILE* spool) {
  // Class "13", for example, opens "print_letter2" and "print_letter2_cont".
  const char* form = main_form(print_class);
  useprint(form, spool);
  useprint((std::string(form) + "_cont").c_str(), spool);
  if (!header_printed) {
    printout("header_details", 0);
    header_printed = true;
  }
  return form;
}

// Ends the class's two forms after its letter.
void letter_forms_close(const char* print_class) {
  // The form names are worked out again from the class, so this must get the same class as
  // letter_forms_open did.
  const char* form = main_form(print_class);
  endprint(form);
  endprint((std::string(form) + "_cont").c_str());
}

// A letter that cannot be printed still leaves the remittance file with it,
// so the system log keeps a line for each one.
int letter_not_printed(const char* reason) {
  // The 0 is print_letter's result for a skipped letter, so its failing branches can return this
  // call directly.
  syslog_entry(reason, nullptr);
  return 0;
}

// Whether the remittance file's walk ended on a failed read rather than
// at the class's end (the status code is cleared before each step).
bool remit_walk_failed() {
  const int status = *Geterrcode();
  return status < 0 && !dbstatus::no_row(status);
}

}  // namespace

// All reads that can cause a skip come before the forms are opened, so a skipped letter leaves no
// form open on the spool.
int print_letter(const char* print_class, char kind, const remit_rec& row, FILE* spool) {
  const bool cash_tables = UsingDA0417() != 0;
  letter_rec letter{};
  letter_ext extension{};
  {
    // The letters table is held only for this block; the letter and extension are copied out
    // before the other tables are read.
    letters_session letters;
    char key[16];
    std::snprintf(key, sizeof key, "%.10s", row.letter_no);
    if (!read_letter(key, 1, lockflag::none, &letter, &extension))
      return letter_not_printed(fmsg("letter_skipped_letter", trimmed_right(key).c_str(), 0));
  }
  std::string charges;
  // Charges are left out altogether with the cash-management tables. The same flag later decides
  // whether the "gastos" field exists at all.
  const bool charges_on = !cash_tables && cm_charges_on();
  // Stays zeroed for kinds other than 'I', which have no order header to read.
  ophead_rec header{};
  ophead_xstruct header_ext{};
  if (kind == 'I') {
    char key[121];
    // The key is padded with blanks to the full ten characters: document "A12" is looked up as
    // "A12" and seven blanks.
    std::snprintf(key, sizeof key, "%-10.10s", letter.document);
    FXSelect(ophead_file, -1);
    if (!FileReadx(ophead_file, 1, -1, "D", 1, key, lockflag::none, &header, &header_ext, 0, 0, sizeof header_ext))
      return letter_not_printed(
          fmsg("letter_skipped_order", trimmed_right(letter.letter_no).c_str(), trimmed_right(key).c_str(), 0));
    if (charges_on) {
      // For an order the charge indicator comes from the payment details built out of its header,
      // not from the customer.
      paydet_block block{};
      header_to_paydet(&block, header, header_ext, true);
      charges = charges_text(block.charge[0]);
    }
  }
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  char key[121];
  // The first 8 characters of cust_invoice are the customer code; the invoice number follows them.
  std::snprintf(key, sizeof key, "%-8.8s", letter.cust_invoice);
  FXSelect(slcust_file_no, -1);
  // A customer no longer on file prints blank; a customer table that fails prints nothing.
  if (!FileReadx(slcust_file_no, 1, -1, "D", 1, key, lockflag::none, &customer, &customer_ext, 0, 0,
                 sizeof customer_ext) &&
      !dbstatus::no_row(*Geterrcode()))
    return letter_not_printed(
        fmsg("letter_skipped_customer", trimmed_right(letter.letter_no).c_str(), trimmed_right(key).c_str(), 0));
  // Kind 'B' matches neither this branch nor the order's, so its charges text stays empty.
  if (charges_on && (kind == 'S' || kind == 'R')) {
    char indicator[2] = "";
    customer_charge_indicator(indicator, customer);
    charges = charges_text(indicator[0]);
  }

  // An empty or blank customer currency means the base currency, which then sets the number of
  // decimals.
  const std::string currency = customer.currency[0] && customer.currency[0] != ' ' ? customer.currency : BaseCurr();
  int decimals = currency_value_decimals(currency.c_str(), -1);
  // A negative count means the currency gave no usable decimals, so two are taken.
  if (decimals < 0) decimals = 2;
  char amount_text[48];
  // Right-aligned in 20 places: 1234.5 with two decimals becomes 13 blanks and "1234.50". This
  // same text is both printed and turned into words, so the two agree on rounding.
  std::snprintf(amount_text, sizeof amount_text, "%20.*f", decimals, letter.amount);

  // Must come before amount_in_words, which takes the name of the form.
  const char* form = letter_forms_open(print_class, spool);
  char words[amount_word_lines][amount_word_line_size] = {};
  amount_in_words(words, "LOC", amount_text, form, 1);

  // Has to outlive both printout calls, since the forms were given pointers into it.
  letter_fields fields;
  fields.add("letter_no", std::string(letter.letter_no, strnlen(letter.letter_no, 10)));
  fields.add("city", SysKeyValue("CMLCSRCLOC", "10"));
  fields.add("letter_value", amount_text);
  fields.add("invoice_date", letter.invoice_date);
  fields.add("due_date", letter.due_date);
  fields.add("sender_bank", "");
  fields.add("line1", words[0]);
  fields.add("line2", words[1]);
  fields.add("cust_code", std::string(customer.customer, strnlen(customer.customer, 8)));
  if (UsingDA0659()) {
    // The base currency code is shown when the customer has no currency or is marked to print in
    // base; a customer in "USD" marked 'Y' therefore shows the base code.
    const bool base = customer.currency[0] == '\0' || customer.currency[0] == ' ' ||
                      customer_ext.print_base_curr[0] == 'Y';
    fields.add("currcode", base ? SysKeyValue("BASECURR", "10") : customer.currency);
    fields.add("alt_currcode", customer_ext.alt_currcode);
  }
  // Both branches fill the same seven field names, so a form need not know the source: the letter
  // and its extension here, the customer record below.
  if (cash_tables) {
    fields.add("cust_bank_name", letter.bank_name);
    fields.add("cust_bank_add1", letter.bank_address[0]);
    fields.add("cust_bank_add2", letter.bank_address[1]);
    fields.add("cust_bank_code", std::string(extension.bank_code, strnlen(extension.bank_code, 10)));
    fields.add("cust_branch_code", std::string(letter.branch_code, strnlen(letter.branch_code, 9)));
    fields.add("account_no", letter.account_no);
    fields.add("control_digit", letter.control_digit);
  } else {
    fields.add("cust_bank_name", customer_text(customer, customer_bank_offset + 30, 20));
    fields.add("cust_bank_add1", customer_text(customer, customer_bank_offset + 51, 30));
    fields.add("cust_bank_add2", customer_text(customer, customer_bank_offset + 82, 30));
    fields.add("cust_bank_code", customer_text(customer, customer_bank_offset + 21, 8));
    fields.add("cust_branch_code", customer_text(customer, customer_branch_offset, 9));
    fields.add("account_no", customer_text(customer, customer_bank_offset, 20));
    fields.add("control_digit", customer_text(customer, customer_control_offset, 2));
  }
  // Skips the 8 customer characters: "ACME    INV0001   " gives "INV0001   ". The text goes out
  // under two names, invoice_no and invoice_number.
  const std::string invoice(letter.cust_invoice + 8, strnlen(letter.cust_invoice + 8, 10));
  fields.add("invoice_no", invoice);
  fields.add("cust_name", customer.name);
  fields.add("cust_add1", customer.address[0]);
  fields.add("cust_add2", customer.address[1]);
  fields.add("company_name", SysKeyValue("COMPADDR1", "10"));
  fields.add("company_add1", SysKeyValue("COMPADDR2", "10"));
  fields.add("company_add2", SysKeyValue("COMPADDR3", "10"));
  fields.add("pp", "P.P.");
  if (charges_on) fields.add("gastos", charges);
  fields.add("company_add3", SysKeyValue("COMPADDR4", "10"));
  fields.add("company_add4", SysKeyValue("COMPADDR5", "10"));
  fields.add("cust_add3", customer.address[2]);
  fields.add("cust_add4", customer.address[3]);
  fields.add("raise_date", letter.raised_date);
  fields.add("reference", std::string(letter.document, strnlen(letter.document, 10)));
  fields.add("invoice_number", invoice);
  fields.add("status", std::string(letter.letter_class, strnlen(letter.letter_class, 3)));
  // Sent only for remittance code 'R'; for other rows the field is absent rather than blank.
  if (row.remit_code[0] == 'R') fields.add("magtape_ind", "R");
  // Limited to kind 'I' because these fields draw on the order header read above. Being added
  // last, they do not shift the numbers of the other fields.
  if (kind == 'I' && (LegalPaperMode() == 1 || LegalPaperMode() == 2))
    for (const auto& [field, value] : letter_legal_paper_fields(letter, header, header_ext, customer, customer_ext))
      fields.add(field, value);

  // The main and continuation blocks are both given the full field count, and both go out before
  // the forms are closed.
  printout("letter_detail", fields.count);
  printout("letter_detail_cont", fields.count);
  letter_forms_close(print_class);
  return -1;
}

// The application state is saved first and restored on both ways out, since setapp changes it for
// the duration of the job.
int bill_letter_spool_jobs(const char* remit_name, char kind, int caller_spool) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp("op", "spool_invoices", 10);
  const remit_dir dir = dir_of(kind);
  if (!remit_name || !remit_name[0] || remit_file(dir, remit_name, 1, 2) < 0) {
    restapp(saved);
    return 0;
  }
  // All four conditions must hold, the last being exactly "NO"; otherwise each class with letters
  // gets its own job.
  const bool into_caller = UsingDA0417() && caller_spool > 0 && spool_stream(caller_spool) &&
                           std::strcmp(SysKeyValue("CMSEPLETT", "10"), "NO") == 0;
  // A class whose letters did not all go out keeps the file and its rows.
  bool whole = true;
  // Only marks the run as incomplete; the loop goes on, so later classes are still tried.
  const auto class_not_printed = [&](const char* print_class) {
    syslog_entry(fmsg("letter_class_not_printed", print_class, remit_name, 0), nullptr);
    whole = false;
  };
  for (int c = 0; c < print_classes; ++c) {
    char print_class[3];
    fill_fixed_field(print_class, sizeof print_class, "%02d", c);
    remit_rec row{};
    std::memcpy(row.print_class, print_class, 2);
    *Geterrcode() = dbstatus::ok;
    // This probe runs before a spool is opened, so a class without letters produces no empty job.
    if (!remit_next_of_class(dir, print_class, lockflag::none, &row)) {
      if (remit_walk_failed()) class_not_printed(print_class);
      continue;
    }
    FILE* spool = into_caller ? spool_stream(caller_spool) : nullptr;
    int number = 0;
    if (!into_caller) {
      char title[31];
      // The title is cut to 30 characters to fit its buffer.
      std::snprintf(title, sizeof title, "%.30s", fmsg("spool_job_name", print_class, 0));
      if (spoolopn(letter_spool_class, title, &spool, &number, "") < 0) {
        class_not_printed(print_class);
        continue;
      }
    }
    int printed = 0;
    // Resetting the row to just its class starts the walk over, so the letter found by the probe
    // is printed too.
    row = remit_rec{};
    std::memcpy(row.print_class, print_class, 2);
    for (;;) {
      *Geterrcode() = dbstatus::ok;
      if (!remit_next_of_class(dir, print_class, lockflag::none, &row)) {
        if (remit_walk_failed()) class_not_printed(print_class);
        break;
      }
      // A skipped letter is not counted, but it does not make the class fail either, so it alone
      // does not keep the file.
      if (print_letter(print_class, kind, row, spool)) ++printed;
      char count[12];
      std::snprintf(count, sizeof count, "%5d", printed);
      popup(fmsg("no_of_lett", print_class, count, 0));
    }
    popdown();
    // The caller's spool is left open, as it belongs to the caller.
    if (!into_caller) spoolcl(spool, number);
    // Where the letters due today and those not to be sent went.
    char job[12];
    std::snprintf(job, sizeof job, "%d", number);
    if (c == 13) popup(fmsg("job_no_13", job, 0));
    if (c == 14) popup(fmsg("job_no_14", job, 0));
  }
  popdown();
  // The file is closed before it may be dropped.
  remit_file(dir, remit_name, 2, 0);
  if (whole) remit_drop(dir, remit_name);
  restapp(saved);
  return whole ? -1 : 0;
}

namespace {
// Provided to the sales ledger: the printing of queued letters.
[[maybe_unused]] const bool bill_letter_spool_jobs_provided_to_salesledger =
    salesledger_upper_calls().bill_letter_spool_jobs.provide(bill_letter_spool_jobs);
}  // namespace
