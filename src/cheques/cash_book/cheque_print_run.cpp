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

void cheque_print_one(const cash_book_run& run, const cheque_print_item& item) {
  const cbbatch_rec& first = item.documents.front();
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.*f", run.decimals, item.amount);
  const std::string payee = field_text(first.name, sizeof first.name);
  char words[amount_word_lines][amount_word_line_size] = {};
  if (SysKeyYes("CHEQLANG", "10")) {
    cheque_amount_words(words, field_text(run.bank.currency, sizeof run.bank.currency).c_str(), CEFilesDir(), amount,
                        cheque_form);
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

void remittance_print_one(const cash_book_run& run, const cheque_print_item& item) {
  const cbbatch_rec& first = item.documents.front();
  printfld("remittance_header", "payee", field_text(first.name, sizeof first.name).c_str(), "cheque_no",
           item.number.c_str(), 0);
  for (const cbbatch_rec& document : item.documents) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.*f", run.decimals, document.amount);
    printfld("remittance_line", "reference", trimmed_left(std::string(document.key + 8, 10)).c_str(), "date",
             field_text(document.date, sizeof document.date).c_str(), "amount", amount, 0);
  }
}

// Prints the items on a spool of the class through the form; false when the
// spool cannot be made.
template <class Print>
bool cheque_print_spool(const cash_book_run& run, const std::vector<cheque_print_item>& items, int spool_class,
                        const char* form, Print print) {
  FILE* spool = nullptr;
  int number = 0;
  if (spoolopn(spool_class, form, &spool, &number, "") < 0) return false;
  useprint(form, spool);
  for (const cheque_print_item& item : items) print(run, item);
  endprint(form);
  return spoolcl(spool, number) == 0;
}

}  // namespace

bool cheque_print_run(cash_book_run* run, std::map<std::string, std::string>* cheques) {
  std::vector<cheque_print_item> items = cheque_print_items(*run);
  const bool by_cheque = run->payment_type == 'C' || run->payment_type == 'P';
  if (!by_cheque) return true;
  double number = 0;
  if (!cheque_print_start(*run, items.size(), &number)) return false;
  // The range was accepted as a whole: the numbers follow one another.
  for (cheque_print_item& item : items) {
    const char type[2] = {run->payment_type, '\0'};
    item.number = cheque_number_text(number, type);
    for (const cbbatch_rec& document : item.documents) (*cheques)[std::string(document.key, 26)] = item.number;
    number += 1;
  }
  const std::string& method = run->settings.cheque_method;
  cheque_form_name(cheque_form, true);
  const bool print_cheques = method != "R";
  const bool print_remittances = method != "C";
  bool printed = true;
  if (print_cheques) printed = cheque_print_spool(*run, items, cheque_spool_class, cheque_form, cheque_print_one);
  if (printed && print_remittances)
    printed = cheque_print_spool(*run, items, remittance_spool_class, remittance_form, remittance_print_one);
  if (!printed) {
    fpopmsg("spool_failed", 0);
    return false;
  }
  if (!print_cheques) return true;
  allowkey(fkey::accept, fkey::abandon);
  return poplist(fmsg("check_prints", 0), fmsg("check_prints_keys", 0), nullptr) == fkey::accept;
}
