// The cheque and remittance print run of a payment batch.
#include "src/cheques/cash_book/cheque_print_run.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cheques/cheque_fill/cheque_fill.h"
#include "src/cheques/cheque_numbers/cheque_numbers.h"
#include "src/cheques/cheque_words/message_words.h"
#include "src/common/numbers/cheque_words.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

constexpr int cheque_spool_class = 5;
constexpr int remittance_spool_class = 6;
constexpr const char* cheque_form = "cheque_form";
constexpr const char* remittance_form = "remittance_form";
constexpr int giro_spool_class = 19;
constexpr const char* giro_form = "giro_form";

// One cheque: the documents of one payee next to each other in the batch.
struct cheque_print_item {
  std::vector<cbbatch_rec> documents;
  double amount = 0;
  std::string number;
};

std::vector<cheque_print_item> cheque_print_items(const cash_book_run& run) {
  std::vector<cheque_print_item> items;
  cbbatch_first_of_prefix(batch_marker_key(run.batch).c_str(), 0, 0);
  cbbatch_rec row{};
  while (cbbatch_next_of_prefix(&row)) {
    cbbatch_key1_fields fields{};
    cbbatch_key1_unpack(row.key, &fields);
    if (fields.line != 1 || blank(row.key + 8, 24)) continue;
    if (items.empty() || std::memcmp(items.back().documents.back().key + 18, row.key + 18, 8) != 0)
      items.emplace_back();
    items.back().documents.push_back(row);
    items.back().amount += row.amount;
  }
  return items;
}

// The starting number, checked against the register for the whole range;
// false when the operator gave up (F1).
bool cheque_print_start(const cash_book_run& run, std::size_t count, double* start) {
  const char* form = "print_start";
  openform(form);
  char text[11] = "";
  bool chosen = false;
  for (;;) {
    fkeys(fmsg("print_start_keys", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    getfield(form, 1, 1, "start_cheque", text, "S10", 0);
    if (*Getgotkey() == fkey::abandon) break;
    double number = 0;
    if (!cheque_number_valid(text, &number)) continue;
    if (number == 0) {
      fpopmsg("invalid_cheque", 0);
      continue;
    }
    if (count > 0 &&
        !cheque_range_unused(run.batch, field_text(run.bank.account, sizeof run.bank.account).c_str(), number))
      continue;
    *start = number;
    chosen = true;
    break;
  }
  fkeys(0);
  closform(form);
  return chosen;
}

void cheque_print_one(const cash_book_run& run, const cheque_print_item& item, const char* form) {
  const cbbatch_rec& first = item.documents.front();
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.*f", run.decimals, item.amount);
  const std::string payee = field_text(first.name, sizeof first.name);
  char words[amount_word_lines][amount_word_line_size] = {};
  if (SysKeyYes("CHEQLANG", "10")) {
    cheque_amount_words(words, run.currency.c_str(), CEFilesDir(), amount, form);
  } else {
    char line[200];
    amount_words_by_messages(item.amount, line);
    std::snprintf(words[0], sizeof words[0], "%.100s", line);
  }
  const std::string payee_text = fill_payee_name(payee.c_str(), "payee");
  const std::string amount_text = fill_amount(amount, "amount");
  const std::string security = fill_security_line(payee.c_str(), amount, "security");
  std::string lines[3];
  for (int i = 0; i < 3; ++i) {
    char field[8];
    std::snprintf(field, sizeof field, "line%d", i + 1);
    lines[i] = fill_line(words[i], field, i);
  }
  printfld("cheque", "cheque_no", item.number.c_str(), "cheque_date", Getsysdate(), "payee", payee_text.c_str(),
           "amount", amount_text.c_str(), "line1", lines[0].c_str(), "line2", lines[1].c_str(), "line3",
           lines[2].c_str(), "security", security.c_str(), 0);
}

// The remittance advice of a payee: the company (with "CBREMPRINT"
// "YES"), the payee, a line a document and the total.
void remittance_print_one(const cash_book_run& run, const cheque_print_item& item, int page) {
  const cbbatch_rec& first = item.documents.front();
  const std::string currency = run.currency.empty() ? trimmed_right(BaseCurr()) : run.currency;
  const std::string payee = field_text(first.name, sizeof first.name);
  const std::string account = trimmed_left(std::string(first.key + 18, 8));
  if (SysKeyYes("CBREMPRINT", "10")) {
    std::string lines[6];
    for (int i = 0; i < 6; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "COMPADDR%1d", i + 1);
      lines[i] = trimmed_right(SysKeyValue(key, "10"));
    }
    printfld("companyname", "name_line1", lines[0].c_str(), "name_line2", lines[1].c_str(), "name_line3",
             lines[2].c_str(), "name_line4", lines[3].c_str(), "name_line5", lines[4].c_str(), "name_line6",
             lines[5].c_str(), 0);
  }
  std::string address[4];
  for (int i = 0; i < 4; ++i) address[i] = field_text(first.address[i], sizeof first.address[i]);
  printfld("suppliername", "supplier_name", payee.c_str(), "address1", address[0].c_str(), "address2",
           address[1].c_str(), "address3", address[2].c_str(), "address4", address[3].c_str(), "account",
           account.c_str(), "rem_date", Getsysdate(), 0);
  for (const cbbatch_rec& document : item.documents) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.*f", run.decimals, document.amount);
    printfld("detail", "date", field_text(document.date, sizeof document.date).c_str(), "type", "PMT", "item",
             item.number.c_str(), "reference", trimmed_left(std::string(document.key + 8, 10)).c_str(), "amount",
             amount, "payment_currency", currency.c_str(), 0);
  }
  char total[32], page_text[16];
  std::snprintf(total, sizeof total, "%.*f", run.decimals, item.amount);
  std::snprintf(page_text, sizeof page_text, "%6d", page);
  printfld("total", "supplier_name", payee.c_str(), "account", account.c_str(), "rem_date", Getsysdate(), "page",
           page_text, "cheque_no", item.number.c_str(), "total_amount", total, "payment_currency", currency.c_str(), 0);
}

// The giro transfer form of a payee (payment type "T").
void giro_print_one(const cash_book_run& run, const cheque_print_item& item) {
  const cbbatch_rec& first = item.documents.front();
  char amount[32];
  std::snprintf(amount, sizeof amount, "%-10.*f", run.decimals, item.amount);
  printfld("giro", "bank_name", field_text(run.bank.name, sizeof run.bank.name).c_str(), "giro_date", Getsysdate(),
           "giro_amount", amount, "sort_code", field_text(first.sort_code, sizeof first.sort_code).c_str(), "bank",
           field_text(first.bank_name, sizeof first.bank_name).c_str(), "supplier_name",
           field_text(first.name, sizeof first.name).c_str(), "account",
           field_text(first.payee_account, sizeof first.payee_account).c_str(), "by_order_of",
           trimmed_right(SysKeyValue("COMPADDR1", "10")).c_str(), "payment_currency",
           (run.currency.empty() ? trimmed_right(BaseCurr()) : run.currency).c_str(), 0);
}

// An open spool of the print run.
struct cheque_print_spool {
  FILE* stream = nullptr;
  int number = 0;
  bool open(int spool_class, const char* title) {
    return stream || spoolopn(spool_class, title, &stream, &number, "") == 0;
  }
  bool close() {
    if (!stream) return true;
    FILE* closing = stream;
    stream = nullptr;
    return spoolcl(closing, number) == 0;
  }
};

}  // namespace

bool cheque_print_run(cash_book_run* run, std::map<std::string, std::string>* cheques) {
  std::vector<cheque_print_item> items = cheque_print_items(*run);
  const char type = run->payment_type;
  const bool numbered = type == 'C' || type == 'P';
  const std::string& method = run->settings.cheque_method;
  const bool print_cheques = numbered && method != "R";
  const bool print_remittances = method != "C" && type != 'M';
  const bool print_giros = type == 'T';
  if (numbered) {
    double number = 0;
    if (!cheque_print_start(*run, items.size(), &number)) return false;
    // The range was accepted as a whole: the numbers follow one another.
    const char type_text[2] = {type, '\0'};
    for (cheque_print_item& item : items) {
      item.number = cheque_number_text(number, type_text);
      for (const cbbatch_rec& document : item.documents) (*cheques)[std::string(document.key, 26)] = item.number;
      number += 1;
    }
  }
  const char* form = type == 'P' ? "pmgo_cheque" : SysKeyYes("CHEQLANG", "10") ? "cheque_form2" : cheque_form;
  cheque_form_name(form, true);
  // "B": cheques and remittances on one spool.
  const bool together = method == "B" && print_cheques && print_remittances;
  cheque_print_spool cheque_spool, remittance_spool, giro_spool;
  bool printed = (!print_cheques || cheque_spool.open(together ? 18 : cheque_spool_class, form)) &&
                 (!print_remittances || together || remittance_spool.open(remittance_spool_class, remittance_form)) &&
                 (!print_giros || giro_spool.open(giro_spool_class, giro_form));
  FILE* remittances = together ? cheque_spool.stream : remittance_spool.stream;
  int page = 0;
  for (const cheque_print_item& item : items) {
    if (!printed) break;
    if (print_remittances) {
      useprint(remittance_form, remittances);
      remittance_print_one(*run, item, ++page);
    }
    if (print_cheques) {
      useprint(form, cheque_spool.stream);
      cheque_print_one(*run, item, form);
    }
    if (print_giros) {
      useprint(giro_form, giro_spool.stream);
      giro_print_one(*run, item);
    }
  }
  if (print_remittances) endprint(remittance_form);
  if (print_cheques) endprint(form);
  if (print_giros) endprint(giro_form);
  printed = cheque_spool.close() && remittance_spool.close() && giro_spool.close() && printed;
  if (!printed) {
    fpopmsg("spool_failed", 0);
    return false;
  }
  if (!print_cheques && !print_giros) return true;
  allowkey(fkey::accept, fkey::abandon);
  return poplist(fmsg("check_prints", 0), fmsg("check_prints_keys", 0), nullptr) == fkey::accept;
}
