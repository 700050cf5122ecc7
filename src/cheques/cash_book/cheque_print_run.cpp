// The cheque and remittance print run of a payment batch.
#include "src/cheques/cash_book/cheque_print_run.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cheques/cash_book/cheque_print_forms.h"
#include "src/cheques/cheque_fill/cheque_fill.h"
#include "src/cheques/cheque_numbers/cheque_numbers.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/tables/cash_book/cash_book_keys.h"
#include "src/tables/cash_book/cash_book_tables.h"

namespace {

constexpr int cheque_spool_class = 5;
constexpr int remittance_spool_class = 6;
constexpr int together_spool_class = 18;
constexpr int giro_spool_class = 19;
constexpr const char* remittance_form = "remittance_form";
constexpr const char* giro_form = "giro_form";

// The batch's documents grouped by cheque; false after "batch_read_error"
// when the batch's rows could not all be read.
bool cheque_print_items(const cash_book_run& run, std::vector<cheque_print_item>* found) {
  std::vector<cheque_print_item>& items = *found;
  items.clear();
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
  const int status = *Geterrcode();
  if (status != 0 && !dbstatus::no_row(status)) {
    fpopmsg("batch_read_error", run.batch, 0);
    return false;
  }
  return true;
}

// What the run prints, from "CBCHEQREM", the payment type and the answer to
// the remittance question.
struct cheque_print_plan {
  bool numbered = false;  // types "C" and "P" take cheque numbers
  bool cheques = false;
  bool remittances = false;
  bool giros = false;
  bool together = false;  // "B": cheques and remittances on one spool
  const char* form = "cheque_form";
};

cheque_print_plan cheque_print_plan_of(const cash_book_run& run, bool remittances_wanted) {
  cheque_print_plan plan;
  const char type = run.payment_type;
  const std::string& method = run.settings.cheque_method;
  plan.numbered = type == 'C' || type == 'P';
  plan.cheques = plan.numbered && method != "R";
  plan.remittances = method != "C" && remittances_wanted;
  plan.giros = type == 'T';
  plan.together = method == "B" && plan.cheques && plan.remittances;
  plan.form = type == 'P' ? "pmgo_cheque" : SysKeyYes("CHEQLANG", "10") ? "cheque_form2" : "cheque_form";
  return plan;
}

// The questions before printing: whether remittances are printed (unless
// "CBCHEQREM" is "C") and the starting cheque number (types "C" and "P"),
// checked against the register for the whole range when the transaction
// history keeps the register ("CBTRHIST"); an empty number
// leaves the documents unnumbered. False when the operator gave up (F1).
// Printed again, the batch keeps the remittance answer and asks only the
// starting number.
bool cheque_print_questions(const cash_book_run& run, std::size_t count, bool again, bool* remittances,
                            bool* numbering, double* start) {
  const bool ask_remittances = !again && run.settings.cheque_method != "C";
  const bool ask_number = run.payment_type == 'C' || run.payment_type == 'P';
  if (!again) *remittances = true;
  *numbering = false;
  if (!ask_remittances && !ask_number) return true;
  const char* form = "print_start";
  openform(form);
  char answer[2] = "Y", text[11] = "";
  // The number is as long as the cheque numbers are.
  char number_format[8];
  std::snprintf(number_format, sizeof number_format, "S%d", ChequeNoLength());
  bool chosen = false;
  for (;;) {
    using screen_detail::to_arg;
    std::vector<screen_detail::Arg> fields;
    if (ask_remittances) fields.insert(fields.end(), {to_arg("rem_print"), to_arg(answer), to_arg("U1")});
    if (ask_number) fields.insert(fields.end(), {to_arg("start_cheque"), to_arg(text), to_arg(number_format)});
    fields.push_back(to_arg(nullptr));
    fkeys(fmsg("print_start_keys", 0), 0);
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    getfield_list(form, 1, 1, fields);
    if (*Getgotkey() == fkey::abandon) break;
    answer[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    if (ask_remittances && answer[0] != 'Y' && answer[0] != 'N') {
      fpopmsg("rem_yes_no", 0);
      continue;
    }
    if (ask_remittances) *remittances = answer[0] == 'Y';
    if (ask_number && !blank(text)) {
      // Text or 0 is no starting number.
      double number = 0;
      if (numchk(text, &number, 0) != 0 || !(number > 0)) {
        fpopmsg("invalid_cheque", 0);
        continue;
      }
      // The register of used numbers is kept with the transaction history.
      if (count > 0 && run.settings.history &&
          !cheque_range_unused(run.batch, field_text(run.bank.account, sizeof run.bank.account).c_str(), number))
        continue;
      *start = number;
      *numbering = true;
    }
    chosen = true;
    break;
  }
  fkeys(0);
  closform(form);
  return chosen;
}


// The spools of the plan: cheques (and remittances with "B") on class 5 or
// 18, remittances on class 6, giro forms on class 19.
struct cheque_print_spools {
  OpenSpool cheques, remittances, giros;
  bool open(const cheque_print_plan& plan) {
    return (!plan.cheques || cheques.open(plan.together ? together_spool_class : cheque_spool_class, plan.form)) &&
           (!plan.remittances || plan.together || remittances.open(remittance_spool_class, remittance_form)) &&
           (!plan.giros || giros.open(giro_spool_class, giro_form));
  }
  FILE* remittance_stream(const cheque_print_plan& plan) const {
    return plan.together ? cheques.stream : remittances.stream;
  }
  bool close() {
    const bool closed = cheques.close();
    return remittances.close() && giros.close() && closed;
  }
};

// Prints the items, numbered from the number when it is given (0: not
// numbered); a cheque the printer could not take is voided and printed
// again on the next number. False when a spool failed.
bool cheque_print_items_out(const cash_book_run& run, const cheque_print_plan& plan,
                            std::vector<cheque_print_item>* items, double number) {
  cheque_print_spools spools;
  bool printed = spools.open(plan);
  const char type_text[2] = {run.payment_type, '\0'};
  const bool numbering = number > 0;
  int page = 0;
  // The item takes the number (its text empty when not numbered).
  const auto number_item = [&](cheque_print_item& item) {
    item.cheque_number = number;
    item.number = numbering ? cheque_number_text(number, type_text) : "";
  };
  for (cheque_print_item& item : *items) {
    if (!printed) break;
    number_item(item);
    if (plan.remittances) {
      useprint(remittance_form, spools.remittance_stream(plan));
      remittance_print_header(item);
      double on_pages = 0;
      for (const cbbatch_rec& document : item.documents) {
        if (remittance_print_line(run, item, document) == printstatus::page_full) {
          // An advice that runs over its page goes on: the page ends with
          // the total so far, the cheque meant for it is voided (its number
          // with it) and the header begins the next page.
          remittance_print_total(run, item, on_pages, ++page);
          if (plan.cheques) {
            useprint(plan.form, spools.cheques.stream);
            cheque_print_void(plan.form);
            if (plan.together) printpg(spools.cheques.stream);
            if (numbering) {
              number += 1;
              number_item(item);
            }
            useprint(remittance_form, spools.remittance_stream(plan));
          }
          remittance_print_header(item);
          // A line that does not fit below the header of a fresh page (a
          // form too small for it) cannot be printed at all: the advice
          // would go out without it.
          if (remittance_print_line(run, item, document) != printstatus::ok) printed = false;
        }
        on_pages += document.amount;
      }
      remittance_print_total(run, item, item.amount, ++page);
    }
    if (plan.cheques) {
      useprint(plan.form, spools.cheques.stream);
      cheque_print_one(run, item, plan.form);
      if (*Getprinterr() == printstatus::page_full && numbering) {
        // The cheque did not come out whole: its number is voided on a page
        // of its own and the cheque printed again on the next number.
        printpg(spools.cheques.stream);
        cheque_print_void(plan.form);
        number += 1;
        number_item(item);
        printpg(spools.cheques.stream);
        cheque_print_one(run, item, plan.form);
      }
    }
    if (plan.giros) {
      useprint(giro_form, spools.giros.stream);
      giro_print_one(run, item);
    }
    if (numbering) number += 1;
  }
  if (plan.remittances) endprint(remittance_form);
  if (plan.cheques) endprint(plan.form);
  if (plan.giros) endprint(giro_form);
  return spools.close() && printed;
}

}  // namespace

bool cheque_specimen_print(const cash_book_run& run) {
  const cheque_print_plan plan = cheque_print_plan_of(run, true);
  cheque_form_name(plan.form, true);
  cheque_print_spools spools;
  if (!spools.open(plan)) {
    spools.close();
    fpopmsg("spool_failed", 0);
    return false;
  }
  if (plan.remittances) {
    useprint(remittance_form, spools.remittance_stream(plan));
    print_specimen(remittance_form);
    endprint(remittance_form);
  }
  if (plan.cheques) {
    useprint(plan.form, spools.cheques.stream);
    print_specimen(plan.form);
    endprint(plan.form);
  }
  if (plan.giros) {
    useprint(giro_form, spools.giros.stream);
    print_specimen(giro_form);
    endprint(giro_form);
  }
  if (spools.close()) return true;
  fpopmsg("spool_failed", 0);
  return false;
}

bool cheque_print_run(cash_book_run* run, std::map<std::string, std::string>* cheques) {
  bool remittances = true;
  for (bool again = false;; again = true) {
    std::vector<cheque_print_item> items;
    if (!cheque_print_items(*run, &items)) return false;
    bool numbering = false;
    double start = 0;
    if (!cheque_print_questions(*run, items.size(), again, &remittances, &numbering, &start)) return false;
    const cheque_print_plan plan = cheque_print_plan_of(*run, remittances);
    cheque_form_name(plan.form, true);
    if (!cheque_print_items_out(*run, plan, &items, numbering ? start : 0)) {
      fpopmsg("spool_failed", 0);
      return false;
    }
    cheques->clear();
    for (const cheque_print_item& item : items)
      for (const cbbatch_rec& document : item.documents)
        if (!item.number.empty()) (*cheques)[std::string(document.key, 26)] = item.number;
    if (!plan.cheques && !plan.giros && !plan.remittances) return true;
    // F10 prints the batch again: from the starting number for cheques.
    allowkey(fkey::accept, fkey::abandon, fkey::f10);
    const int key = poplist(fmsg("check_prints", 0), fmsg("check_prints_keys", 0), nullptr);
    if (key == fkey::accept) return true;
    if (key != fkey::f10) return false;
  }
}
