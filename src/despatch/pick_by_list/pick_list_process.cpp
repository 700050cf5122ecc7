// The orders of a pick list taken one by one.
#include "src/despatch/pick_by_list/pick_list_process.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/pick_by_list/pick_by_list_run.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"
#include "src/despatch/pick_by_list/pick_lines_browse.h"
#include "src/despatch/pick_by_list/pick_order_despatch.h"
#include "src/despatch/picking/pick_row.h"

namespace {

// Takes the orders of a pick list one by one, checks each, settles its action and has it made
// ready or skipped. The search for the next order starts again at the list's first row each time
// and passes over orders already in the run's orders list. That list is therefore what moves the
// loop forward: an order must be added to it, ready or skipped, before the next is asked for. The
// run counts are raised beside it from the outcome.
constexpr const char* options_form = "pick_options";

// The numbers are what pick_order_options returns to its caller.
enum pick_action { not_picked = 0, partially_picked = 1, fully_picked = 2 };

struct refusal_message {
  const char* key;
  const char* legend;
};
// In the order of pick_refusal_kind, whose value is the index here; a new kind needs its entry at
// the same place.
constexpr refusal_message refusal_messages[] = {
    {"invalid_status", "list_18invalid"}, {"order_no_held", "list_18held"}, {"ord_shipnote_held", "list_18shipheld"}};

// Tells a refusal of the kind: its first time as a list whose F8 silences the
// kind for the rest of the run, later as a plain message unless silenced.
void tell_refusal(pick_by_list_run& run, pick_refusal_kind kind, const char* order_no) {
  const int index = static_cast<int>(kind);
  if (run.refusal_silenced[index]) return;
  const refusal_message& message = refusal_messages[index];
  if (run.refusal_shown[index]) {
    fpopmsg(message.key, order_no, 0);
    return;
  }
  run.refusal_shown[index] = true;
  const std::string text = fmsg(message.key, order_no, nullptr);
  allowkey(fkey::abandon, fkey::f8, fkey::confirm, 0);
  if (poplist(text.c_str(), fmsg(message.legend, nullptr), nullptr) == fkey::f8) run.refusal_silenced[index] = true;
  // Lifts the limit on the keys, which would otherwise reach past this list.
  allowkey(0);
}

// The answers of the form as "Y" or not.
bool yes(const char* answer) { return std::toupper(static_cast<unsigned char>(answer[0])) == 'Y'; }

// The order made ready by its action; false when it stays as it was.
bool make_ready(pick_by_list_run& run, const char* order_no, int action) {
  if (action == fully_picked) return pick_despatch_full(order_no) == 1;
  if (action != partially_picked) return false;
  // A result of 0, nothing marked or the browse left, matches neither test below, and the order is
  // not made ready.
  const int marks = pick_lines_browse(run, order_no);
  bool ready = false;
  // With every line marked the order is allocated as a fully picked one, but its action stays
  // partially picked and it is counted so.
  if (marks == 1) ready = pick_despatch_full(order_no) == 1;
  if (marks == -1) ready = pick_despatch_partial(run, order_no) == 1;
  // The marks belong to this order only. They are cleared after pick_despatch_partial has had the
  // run, and whether or not the order became ready.
  if (list_created(&run.picked_lines)) list_clear(&run.picked_lines);
  return ready;
}

}  // namespace

bool pick_next_order(pick_by_list_run& run, char* order_no) {
  const int file = pick_by_list_table::pick_rows, instance = pick_by_list_table::instance;
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%-6.6s", run.list_no.c_str());
  oppick_rec row{};
  bool found = FileReadFrom(file, instance, 1, key, &row) == 1;
  while (found && std::memcmp(row.list_no, run.list_no.c_str(), 6) == 0) {
    // The order number is the first ten characters of the line reference; order_no must have room
    // for eleven.
    std::snprintf(order_no, 11, "%-10.10s", row.line_ref);
    // An order with several rows on the list is taken at its first one; once listed, its other
    // rows are passed over here.
    if (!pick_order_listed(run, order_no)) return true;
    char next[pick_key_length + 1] = "";
    found = FileRead(file, instance, "N", 1, next, 0, &row, 0) == 1;
  }
  // The end of the table is the list's end; a read that failed is not: the
  // orders past it were never seen, and the run must not end as though they
  // had been.
  const int status = *Geterrcode();
  // When found is still true, a row of another list ended the walk and nothing failed.
  if (!found && status < 0 && !dbstatus::no_row(status)) {
    run.file_errors = true;
    fpopmsg("pick_list_unreadable", run.list_no.c_str(), status_name(status), 0);
  }
  return false;
}

int pick_order_state_check(pick_by_list_run& run, const char* order_no) {
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  ophead_rec header{};
  if (FileRead(ophead_file, pick_by_list_table::instance, "D", 1, key, 0, &header, 0) != 1) {
    // Only the missing status proves that there is no such order. After any other failure its
    // state is unknown, so the answer is -1 and not a skip.
    if (*Geterrcode() != dbstatus::missing) {
      fpopmsg("order_not_ready", key, dbi_error_text(), 0);
      return -1;
    }
    fpopmsg("order_missing", key, 0);
    return 1;
  }
  const char status = header.status[0];
  // The checks run in a fixed order and the first that applies answers, so an order with a wrong
  // status that is also held gives one message.
  if (status != '4' && status != '5' && status != '6') {
    tell_refusal(run, pick_refusal_kind::invalid_status, key);
    return 1;
  }
  if (std::toupper(static_cast<unsigned char>(header.hold_indicator[0])) == 'H') {
    tell_refusal(run, pick_refusal_kind::held, key);
    return 1;
  }
  // Only a capital H counts here, while the hold indicator above is taken in either case.
  if (header.ship_flag[0] == 'H') {
    tell_refusal(run, pick_refusal_kind::ship_note_held, key);
    return 1;
  }
  return 0;
}

int pick_order_options(const char* order_no) {
  openform(options_form);
  putfield(options_form, "order_number", order_no, 0);
  fkeys(fmsg("list_19", nullptr), 0);
  char full[2] = "N", partial[2] = "N", none[2] = "N";
  int action = not_picked;
  for (;;) {
    getfield(options_form, 1, 1, "fully_picked", full, "Y1", "partially_picked", partial, "Y1", "not_picked", none,
             "Y1", 0);
    // Any other key leaves the action at not picked, whatever was typed in the fields.
    if (*Getfnkey() != fkey::accept) break;
    // Exactly one "Y" is accepted: two give "only_choose_one", none gives "must_choose_action",
    // and the form is asked again with the answers kept.
    const int chosen = (yes(full) ? 1 : 0) + (yes(partial) ? 1 : 0) + (yes(none) ? 1 : 0);
    if (chosen == 1) {
      action = yes(full) ? fully_picked : yes(partial) ? partially_picked : not_picked;
      break;
    }
    fpopmsg(chosen > 1 ? "only_choose_one" : "must_choose_action", 0);
  }
  closform(options_form);
  fkeys("", 0);
  return action;
}

int pick_list_process(pick_by_list_run& run) {
  int made_ready = 0;
  char order_no[11];
  while (pick_next_order(run, order_no)) {
    ++run.counts.reads;
    // Both kinds of refusal are listed as skipped; only the counts tell an unreadable header from
    // an order that was refused.
    if (const int refused = pick_order_state_check(run, order_no)) {
      ++(refused < 0 ? run.counts.failed : run.counts.skipped);
      pick_order_add(run, order_no, pick_order_flag::skipped);
      continue;
    }
    // F8 on the prompt answers for every order, so the options form is not shown.
    const int action = run.accept_key == fkey::f8 ? fully_picked : pick_order_options(order_no);
    if (make_ready(run, order_no, action)) {
      ++(action == fully_picked ? run.counts.fully_picked : run.counts.part_picked);
      pick_order_add(run, order_no, pick_order_flag::ready);
      made_ready = 1;
      continue;
    }
    // A failed order is listed too; otherwise pick_next_order would return it again without end.
    pick_order_add(run, order_no, pick_order_flag::skipped);
    // An order answered as partially picked but left without marks counts as failed, not as
    // skipped.
    ++(action == not_picked ? run.counts.skipped : run.counts.failed);
  }
  return made_ready;
}
