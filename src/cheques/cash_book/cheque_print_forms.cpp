// The cheques, remittances and giro forms of a payment batch's print run.
#include "src/cheques/cash_book/cheque_print_forms.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/print_form.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/cheques/cheque_fill/cheque_fill.h"
#include "src/cheques/cheque_numbers/cheque_numbers.h"
#include "src/cheques/cheque_words/cheque_words.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// A batch with no currency of its own is in the base currency of the settings. The word routine
// and the log get the raw run currency instead, which may be empty.
std::string print_currency(const cash_book_run& run) {
  return run.currency.empty() ? run.settings.base_currency : run.currency;
}

// The payee's four address lines of the document.
std::array<std::string, 4> print_payee_address(const cbbatch_rec& document) {
  // The address lines are fixed-width columns, so each is read by its size and not as a terminated
  // string.
  std::array<std::string, 4> lines;
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = field_text(document.address[i], sizeof document.address[i]);
  return lines;
}

// An amount the words could not be made of, on the system log: the cheque
// still prints.
void print_words_failed(const cash_book_run& run, const cbbatch_rec& document, const char* amount) {
  FILE* log = sysopen();
  if (!log) return;
  useprint("sys_form", log);
  printfld("syserror", "batch", run.batch, "payee", trimmed_left(std::string(document.key + 18, 8)).c_str(), "amount",
           trimmed_right(amount).c_str(), "lang", run.currency.c_str(), "account",
           field_text(run.bank.account, sizeof run.bank.account).c_str(), 0);
  endprint("sys_form");
  sysclose(log);
}

// The whole and fractional parts of the amount text for "CBSPLITCHQ".
void print_split_parts(const char* amount, std::vector<PrintValue>* values, std::vector<std::string>* kept) {
  // Without the setting nothing is added, and the form's two part fields get no value from here.
  if (!SysKeyYes("CBSPLITCHQ", "10")) return;
  const std::string text = trimmed_right(amount);
  const std::size_t point = text.find('.');
  // "1234.50" gives "1234" and "50"; "1234", from a currency without decimals, gives "1234" and an
  // empty fraction, as cutting at npos keeps the whole text.
  kept->push_back(text.substr(0, point));
  kept->push_back(point == std::string::npos ? "" : text.substr(point + 1));
  // The values hold bare pointers into kept, so both texts are pushed before their addresses are
  // taken, and the caller's reserve must cover them.
  values->push_back({"whole_part", 0, (*kept)[kept->size() - 2].c_str()});
  values->push_back({"fract_part", 0, kept->back().c_str()});
}

// The digit-word fields of a cheque without words; type "P" fills them.
void print_money_fields(const cash_book_run& run, double amount, const char* amount_text, bool schedule,
                        std::vector<PrintValue>* values, std::vector<std::string>* kept) {
  static const char* const places[] = {
      "thousand_millions", "hundred_millions", "ten_millions", "millions", "hundred_thou",
      "ten_thou",          "thousands",        "hundreds",     "tens",     "units"};
  const std::vector<std::string> words = cheque_digit_words(amount, run.decimals);
  // A schedule cheque has its amount fitted to the form's field; the other kind prints the bare
  // text without its trailing blanks.
  kept->push_back(schedule ? fill_amount(amount_text, "cheque_amount_s") : trimmed_right(amount_text));
  values->push_back({"cheque_amount_s", 0, kept->back().c_str()});
  // A schedule cheque starts at hundred_millions and leaves thousand_millions out, so it fills
  // nine places and not ten.
  for (int place = schedule ? 1 : 0; place < 10; ++place) {
    // The first of the filled places of a schedule cheque stands as it is.
    kept->push_back(schedule && place > 1 ? fill_line(words[place].c_str(), places[place], place) : words[place]);
    values->push_back({places[place], 0, kept->back().c_str()});
  }
  const std::string text = trimmed_right(amount_text);
  const std::size_t point = text.find('.');
  // The decimals are taken as digits and not as words: "1234.50" gives "50". An amount without a
  // point gives seven blanks.
  kept->push_back(point == std::string::npos ? std::string(7, ' ') : text.substr(point + 1, run.decimals));
  values->push_back({"pence", 0, kept->back().c_str()});
}

}  // namespace

// Formats the amount with leading zeros, so that the first ten characters line up with the ten
// places from thousand millions to units. This holds only below 10,000,000,000; a longer number
// would shift every place.
std::vector<std::string> cheque_digit_words(double amount, int decimals) {
  char digits[48];
  // With two decimals the width is 2 + 10 + 1 = 13, so 1234.5 becomes "0000001234.50" and its
  // first ten characters are "0000001234". Without decimals there is no point and the width is 10.
  const int width = decimals + 10 + (decimals > 0 ? 1 : 0);
  std::snprintf(digits, sizeof digits, "%0*.*f", width, decimals, amount);
  std::vector<std::string> words;
  for (int k = 0; k < 10; ++k) {
    // A character that is not a digit, such as a minus sign in the first place, counts as 0, so
    // the message key is always one of word_0 to word_9.
    const char digit = digits[k] >= '0' && digits[k] <= '9' ? digits[k] : '0';
    char key[16];
    std::snprintf(key, sizeof key, "word_%c", digit);
    words.push_back(std::string(fmsg(key, 0)).substr(0, 9));
  }
  return words;
}

// Gathers the field values first and prints the block "cheque" in one call at the end, on the form
// the caller has already put in use. Payee, date and address come from the item's last document,
// while the amount is the total of all its documents.
void cheque_print_one(const cash_book_run& run, const cheque_print_item& item, const char* form) {
  const cbbatch_rec& last = item.documents.back();
  const bool schedule = run.payment_type == 'P';
  // Type "P" takes digit words whatever the language setting says.
  const bool with_words = SysKeyYes("CHEQLANG", "10") && !schedule;
  char amount[32];
  // Left-justified in nine places: 12.5 with two decimals becomes "12.50" and four blanks, which
  // is why some users of the text trim it.
  std::snprintf(amount, sizeof amount, "%-9.*f", run.decimals, item.amount);
  const std::string payee = field_text(last.name, sizeof last.name);
  const std::string date = field_text(last.date, sizeof last.date);
  // The texts the values point into: reserved so that none moves.
  std::vector<std::string> kept;
  // A schedule cheque keeps at most 25 texts: 3 date parts, the payee, 2 split parts, 11 money
  // texts and 8 for the address. A cheque with words keeps at most 13 and two more for each word
  // line. Any field added must stay within the 64, or pointers already in values would dangle.
  kept.reserve(64);
  std::vector<PrintValue> values;
  if (schedule) {
    // The date is cut by position, skipping the separators: "31/12/24" gives "31", "12" and "24".
    // The size tests keep substr from starting past the end of a short or empty date.
    kept.push_back(date.substr(0, 2));
    kept.push_back(date.size() > 4 ? date.substr(3, 2) : "");
    kept.push_back(date.size() > 7 ? date.substr(6, 2) : "");
    // The fixed indexes hold because the three date parts are the first texts kept.
    values.push_back({"date_day", 0, kept[0].c_str()});
    values.push_back({"date_month", 0, kept[1].c_str()});
    values.push_back({"date_year", 0, kept[2].c_str()});
    values.push_back({"chq_name2", 0, payee.c_str()});
  }
  kept.push_back(fill_payee_name(payee.c_str(), "chq_name"));
  values.push_back({"chq_date", 0, date.c_str()});
  values.push_back({"chq_name", 0, kept.back().c_str()});
  values.push_back({"cheque_no", 0, item.number.c_str()});
  // Held in a local because the value points into it until the block is printed.
  const std::string currency = print_currency(run);
  values.push_back({"payment_currency", 0, currency.c_str()});
  char words[amount_word_lines][amount_word_line_size] = {};
  if (with_words) {
    cheque_amount_words(words, run.currency.c_str(), CEFilesDir(), amount, form);
    // A leading asterisk marks words that could not be made. The failure is only logged, and the
    // lines go on to the form as they are.
    if (words[0][0] == '*') print_words_failed(run, last, amount);
    if (ChequeLayoutMode() != 0) {
      kept.push_back(fill_security_line(payee.c_str(), amount, "security_line"));
      values.push_back({"security_line", 0, kept.back().c_str()});
    }
    print_split_parts(amount, &values, &kept);
    kept.push_back(fill_amount(amount, "cheque_amount_s"));
    values.push_back({"cheque_amount_s", 0, kept.back().c_str()});
    for (int k = 0; k < amount_word_lines; ++k) {
      char field[8];
      std::snprintf(field, sizeof field, "line%d", k + 1);
      // The field name is kept as well as its text, since the buffer it is built in ends with each
      // turn of the loop.
      kept.push_back(field);
      kept.push_back(fill_line(words[k], field, k + 1));
      values.push_back({kept[kept.size() - 2].c_str(), 0, kept.back().c_str()});
    }
  } else {
    print_split_parts(amount, &values, &kept);
    print_money_fields(run, item.amount, amount, schedule, &values, &kept);
  }
  for (int k = 0; k < 4; ++k) {
    char field[12];
    std::snprintf(field, sizeof field, "address%d", k + 1);
    kept.push_back(field);
    kept.push_back(field_text(last.address[k], 31).substr(0, 33));
    values.push_back({kept[kept.size() - 2].c_str(), 0, kept.back().c_str()});
  }
  print_block("cheque", values);
}

// Reads the form's definition for the fields and widths of its cheque block, then prints to the
// form in use, so the caller must have selected that form first. An unknown form, or one without
// the block, prints nothing.
void cheque_print_void(const char* form) {
  const std::shared_ptr<const PrintForm> found = find_print_form(form);
  const PrintBlock* block = found ? found->block("cheque") : nullptr;
  if (!block) return;
  const std::string stars(34, '*');
  std::vector<std::string> texts;
  // Reserved for one text per field, as a move of the strings would break the pointers in values.
  texts.reserve(block->fields.size());
  std::vector<PrintValue> values;
  for (const PrintField& field : block->fields) {
    // A field of width 10 gets 10 asterisks, one of width 50 gets 34.
    texts.push_back(stars.substr(0, static_cast<std::size_t>(std::min(field.width, 34))));
    values.push_back({field.name.c_str(), 0, texts.back().c_str()});
  }
  print_block("cheque", values);
}

// Prints the company block and then the payee block. The run calls it again for each further page
// of a long advice, so it must depend on nothing but the item and the settings.
void remittance_print_header(const cheque_print_item& item) {
  const cbbatch_rec& first = item.documents.front();
  // The company's lines are blank without "CBREMPRINT": the payee stands
  // where the stationery has it either way.
  std::string lines[6];
  const bool company_address = SysKeyYes("CBREMPRINT", "10");
  for (int i = 0; i < 6 && company_address; ++i) {
    char key[16];
    // The keys run from COMPADDR1 to COMPADDR6, one for each name line.
    std::snprintf(key, sizeof key, "COMPADDR%1d", i + 1);
    lines[i] = trimmed_right(SysKeyValue(key, "10"));
  }
  printfld("companyname", "name_line1", lines[0].c_str(), "name_line2", lines[1].c_str(), "name_line3",
           lines[2].c_str(), "name_line4", lines[3].c_str(), "name_line5", lines[4].c_str(), "name_line6",
           lines[5].c_str(), 0);
  const std::array<std::string, 4> address = print_payee_address(first);
  printfld("suppliername", "supplier_name", field_text(first.name, sizeof first.name).c_str(), "address1",
           address[0].c_str(), "address2", address[1].c_str(), "address3", address[2].c_str(), "address4",
           address[3].c_str(), "account", trimmed_left(std::string(first.key + 18, 8)).c_str(), "rem_date",
           Getsysdate(), 0);
}

// The returned status drives the page change: on page_full the run prints the total so far, begins
// a new page and calls this again for the same document.
int remittance_print_line(const cash_book_run& run, const cheque_print_item& item, const cbbatch_rec& document) {
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.*f", run.decimals, document.amount);
  // The line names the cheque by its number alone, without a check digit.
  const std::string cheque = cheque_number_text(item.cheque_number, "");
  return printfld("detail", "date", field_text(document.date, sizeof document.date).c_str(), "type", "PMT", "item",
                  cheque.c_str(), "reference", trimmed_left(std::string(document.key + 8, 10)).c_str(), "amount",
                  amount, "payment_currency", print_currency(run).c_str(), 0);
}

// The amount is the caller's: the sum so far on a page that ran over, the item's whole amount on
// the last. The page number runs on through the batch and does not restart for each payee.
void remittance_print_total(const cash_book_run& run, const cheque_print_item& item, double amount, int page) {
  const cbbatch_rec& first = item.documents.front();
  char total[32], page_text[16];
  std::snprintf(total, sizeof total, "%.*f", run.decimals, amount);
  std::snprintf(page_text, sizeof page_text, "%6d", page);
  const std::array<std::string, 4> address = print_payee_address(first);
  printfld("total", "supplier_name", field_text(first.name, sizeof first.name).c_str(), "address1",
           address[0].c_str(), "address2", address[1].c_str(), "address3", address[2].c_str(), "address4",
           address[3].c_str(), "account", trimmed_left(std::string(first.key + 18, 8)).c_str(), "rem_date",
           Getsysdate(), "page", page_text, "cheque_no", item.number.c_str(), "total_amount", total,
           "payment_currency", print_currency(run).c_str(), 0);
}

// One form covers all the payee's documents: the amount is the item's total, the bank details are
// those of the first document.
void giro_print_one(const cash_book_run& run, const cheque_print_item& item) {
  const cbbatch_rec& first = item.documents.front();
  char amount[32];
  std::snprintf(amount, sizeof amount, "%-10.*f", run.decimals, item.amount);
  // The payee's bank details as the transfer's header takes them: the
  // bank's name first, then its branch.
  printfld("giro", "bank_name", field_text(run.bank.name, sizeof run.bank.name).c_str(), "giro_date", Getsysdate(),
           "giro_amount", amount, "sort_code", field_text(first.sort_code, sizeof first.sort_code).c_str(), "bank",
           field_text(first.bank_details, sizeof first.bank_details).c_str(), "branch",
           field_text(first.bank_name, sizeof first.bank_name).c_str(), "supplier_name",
           field_text(first.name, sizeof first.name).c_str(), "account",
           field_text(first.payee_account, sizeof first.payee_account).c_str(), "by_order_of",
           trimmed_right(SysKeyValue("COMPADDR1", "10")).c_str(), "payment_currency", print_currency(run).c_str(), 0);
}

// Goes through the blocks in the order the form holds them and prints each once, on the form the
// caller has put in use. An unknown form prints nothing.
void print_specimen(const char* form) {
  const std::shared_ptr<const PrintForm> found = find_print_form(form);
  if (!found) return;
  const std::string stars(101, '*');
  for (const PrintBlock& block : found->blocks) {
    // The texts belong to one block and must live until its print_block call, which is why that
    // call stands inside the loop.
    std::vector<std::string> texts;
    texts.reserve(block.fields.size());
    std::vector<PrintValue> values;
    for (const PrintField& field : block.fields) {
      texts.push_back(stars.substr(0, static_cast<std::size_t>(std::min(field.width, 101))));
      values.push_back({field.name.c_str(), 0, texts.back().c_str()});
    }
    print_block(block.name.c_str(), values);
  }
}
