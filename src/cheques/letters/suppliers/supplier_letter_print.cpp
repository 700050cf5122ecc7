// Supplier letters printed from a print list.
#include "src/cheques/letters/suppliers/supplier_letter_print.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/amount_words.h"
#include "src/cheques/letters/payment_letter_rows.h"
#include "src/cheques/letters/suppliers/supplier_letters.h"
#include "src/common/system_log.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/supplier_table.h"
#include "src/tables/cash_book/cash_book_rows.h"

namespace {

// Prints letters named by a list, one to a page, and counts those that went out. The main routine
// walks the list, reads each letter and its supplier, logs and skips those it cannot read, and
// hands the rest to a routine that fills the two blocks "letter" and "letter_bank". The form has
// to be attached to the spool before the first block and ended before a spool opened here is
// closed. The supplier row is kept from one letter to the next, so a list in supplier order saves
// reads.
constexpr const char* supplier_letter_form = "letter_form";

std::string supplier_print_company_line(int n) {
  char key[16];
  std::snprintf(key, sizeof key, "COMPADDR%1d", n);
  return trimmed_right(SysKeyValue(key, "10"));
}

// The presenting bank of the letter ("CBBANK" and its bank code names the
// bank row): its name and account, blank when it is not on file.
struct supplier_print_bank {
  std::string name;
  std::string account;
};
// Takes two steps: the letter's bank code gives the setting "CBBANK" plus code, and that setting's
// "00" value is the key of the bank row. A blank code, a missing setting or a missing row each
// return an empty pair, so the letter still prints, with blank bank fields.
supplier_print_bank supplier_print_presenting_bank(const cmpllet_xstruct& extension) {
  const std::string code = field_text(extension.presenting_bank, sizeof extension.presenting_bank);
  const std::string record = "CBBANK" + code;
  if (code.empty() || !SysKeyExists(record.c_str())) return {};
  char key[121] = {};
  // Pads or cuts the key to exactly 17 characters, since the setting's value was just trimmed and
  // may be shorter.
  std::snprintf(key, sizeof key, "%-17.17s", trimmed_right(SysKeyValue(record.c_str(), "00")).c_str());
  cbbank_rec bank{};
  if (!FileRead(cbbank_file, 1, "D", 1, key, lockflag::none, &bank, 0)) return {};
  return {field_text(bank.name, sizeof bank.name), field_text(bank.account, sizeof bank.account)};
}

void supplier_print_one(const cmpllet_rec& letter, const cmpllet_xstruct& extension, const plsupp_rec& supplier) {
  char amount[32];
  // The sign is dropped, so an amount stored as -1234.5 prints as 1234.50, right-aligned in 20
  // characters. The words below are made from the same text without its leading blanks, which
  // keeps figures and words in step.
  std::snprintf(amount, sizeof amount, "%20.2f", std::fabs(letter.amount));
  char words[10][amount_word_line_size] = {};
  amount_in_words(words, "LOC", trimmed_left(amount).c_str(), supplier_letter_form, 1);
  const std::string address[6] = {field_text(supplier.address[0], 34), field_text(supplier.address[1], 34),
                                  field_text(supplier.address[2], 34), field_text(supplier.address[3], 34),
                                  field_text(supplier.address[4], 34), ""};
  std::string company[6];
  for (int n = 0; n < 6; ++n) company[n] = supplier_print_company_line(n + 1);
  printfld("letter", "letter_number", field_text(letter.letter_number, 7).c_str(), "supplier_name",
           field_text(supplier.name, 34).c_str(), "letter_amount", amount, "supplier_address1", address[0].c_str(),
           "supplier_address2", address[1].c_str(), "supplier_address3", address[2].c_str(), "supplier_address4",
           address[3].c_str(), "supplier_address5", address[4].c_str(), "bank_account",
           field_text(letter.bank_account, 22).c_str(), "bank_code", field_text(letter.bank_code, 22).c_str(),
           "bank_name", field_text(letter.bank_name, 32).c_str(), "bank_branch",
           field_text(letter.bank_branch, 32).c_str(), "payment_method", field_text(letter.payment_method, 11).c_str(),
           "payment_type", field_text(letter.payment_type, 5).c_str(), "line1", words[0], "line2", words[1],
           "company_details1", company[0].c_str(), "company_details2", company[1].c_str(), "company_details3",
           company[2].c_str(), "company_details4", company[3].c_str(), "company_details5", company[4].c_str(),
           "company_details6", company[5].c_str(), "raised_date", field_text(letter.raised_date, 10).c_str(),
           "due_date", field_text(letter.due_date, 10).c_str(), 0);
  const supplier_print_bank bank = supplier_print_presenting_bank(extension);
  const std::string currency = field_text(letter.currency, sizeof letter.currency);
  // With this switch on, the bank block also takes the currency, and a letter with a blank
  // currency shows the base currency.
  if (UsingDA0659())
    printfld("letter_bank", "pres_bank_name", bank.name.c_str(), "pres_bank_account", bank.account.c_str(),
             "currcode", currency.empty() ? BaseCurr() : currency.c_str(), 0);
  else
    printfld("letter_bank", "pres_bank_name", bank.name.c_str(), "pres_bank_account", bank.account.c_str(), 0);
}

}  // namespace

int print_supplier_letters(LinkedList* print_list, FILE* spool) {
  if (!list_created(print_list)) return 0;
  ScopedApp app("cm", "pl_letter_spool");
  FILE* own_spool = nullptr;
  int number = 0;
  if (!spool) {
    // A spool that cannot be opened ends the run with 0 before anything is printed. own_spool
    // stays null when the caller gave a spool, which is how the end of the function knows whether
    // to close it.
    if (spoolopn(4, getprog(), &own_spool, &number, "") < 0) return 0;
    spool = own_spool;
  }
  supplier_letters_session letters;
  useprint(supplier_letter_form, spool);
  int printed = 0;
  char entry[16] = {};
  plsupp_rec supplier{};
  std::string current_supplier;
  bool supplier_found = false;
  char key[24] = {};
  // The step to "N" also runs after a continue, so a skipped letter moves the walk on instead of
  // starting it again. The entry holds the supplier in its first 8 characters and the letter
  // number from the ninth: "SUP00001000123" gives supplier "SUP00001" and letter "000123".
  for (const char* mode = "F"; list_read(print_list, mode, 0, key, entry); mode = "N") {
    char letter_key[121] = {};
    std::snprintf(letter_key, sizeof letter_key, "%-6.6s", entry + 8);
    cmpllet_rec letter{};
    cmpllet_xstruct extension{};
    FXSelect(cmpllet_file, -1);
    // Taken before the read, which is handed the key buffer itself. Inside the loop this name
    // hides the spool number declared above, which the closing call after the loop uses.
    const std::string number = trimmed_right(letter_key);
    // A letter left off the print is named in the log, never dropped unseen.
    if (!FileReadx(cmpllet_file, 2, -1, "D", 1, letter_key, lockflag::none, &letter, &extension, 0, 0,
                   sizeof extension)) {
      syslog_entry(fmsg("supplier_letter_skipped", number.c_str(), 0), nullptr);
      continue;
    }
    const std::string supplier_code(entry, 8);
    // The supplier is read again only when the code changes: letters for A, A and B cost two
    // reads. The first letter always reads, because an 8-character code never equals the empty
    // starting value. supplier_found is kept as well, so further letters of a missing supplier are
    // logged without another read.
    if (supplier_code != current_supplier) {
      current_supplier = supplier_code;
      plsupp_xstruct supplier_ext{};
      supplier_found = read_supplier(supplier_code.c_str(), &supplier, &supplier_ext, -1) != 0;
    }
    if (!supplier_found) {
      syslog_entry(fmsg("supplier_letter_skipped_supplier", number.c_str(), trimmed_right(supplier_code).c_str(), 0),
                   nullptr);
      continue;
    }
    // Each letter is a page of its own.
    if (printed > 0) printpg(spool);
    supplier_print_one(letter, extension, supplier);
    // A status of -1 starts a new page and prints the whole letter once more, both blocks, so that
    // it is not left split.
    if (*Getprinterr() == -1) {
      printpg(spool);
      supplier_print_one(letter, extension, supplier);
    }
    ++printed;
  }
  endprint(supplier_letter_form);
  // A spool passed in by the caller is left open for the caller to go on with.
  if (own_spool) spoolcl(own_spool, number);
  return printed;
}
