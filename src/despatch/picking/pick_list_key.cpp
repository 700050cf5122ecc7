// The list-number dialogue of the picking-list program.
#include "src/despatch/picking/pick_list_key.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/despatch/picking/pick_delete.h"
#include "src/despatch/picking/pick_list_number.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_settings.h"
#include "src/despatch/picking/pick_transaction.h"

namespace {

constexpr const char* pick_list_key_source = "src/despatch/picking/pick_list_key.cpp";
constexpr const char* pick_list_key_form = "list_key";
// F6 is neither accept nor abandon, so the loop in get_list goes round again when a test leaves
// this key.
constexpr int ask_again = fkey::f6;

char pick_list_key_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool creating(const pick_run& run) { return pick_list_key_lower(run.action) == 'c'; }

void show_number(const pick_run& run) { putfield(pick_list_key_form, "list_no", run.list_no.c_str(), 0); }

// A table that could not be read is told; the number is asked again.
bool unreadable(pick_run& run, int exists) {
  // Both 0 (no such list) and 1 (list found) are good answers. For a negative one the caller must
  // have left the failing code in run.status, which is what the message shows.
  if (exists >= 0) return false;
  fpopmsg("list_table_unreadable", std::to_string(run.status).c_str(), 0);
  *Getfnkey() = fkey::none;
  return true;
}

// The deletion of the list the creation is to reuse: whole or not at all,
// in a transaction of its own unless the pass already has one. A deletion
// rolled back leaves the number in use: it is asked again.
void delete_reused_list(pick_run& run) {
  // get_list runs before run_pass begins its transaction, so an interactive replacement normally
  // has to open and commit one here; inside a running transaction the commit is left to its owner.
  const bool own = !run.in_transaction;
  if (own && !pick_begin(run)) {
    *Getfnkey() = ask_again;
    return;
  }
  run.gosub.call("delete_list", [&] { delete_list(run); });
  // Kept because the key delete_list left is the result: it is handed back after a good commit,
  // and a failed commit turns it into ask_again.
  const int key = *Getfnkey();
  *Getfnkey() = !own || pick_commit(run) ? key : ask_again;
}

// F5 on a number in use: the list replaced when the delete options end
// with F9, otherwise nothing deleted and the number asked again.
void replace_list(pick_run& run) {
  // del_set looks at the list's batches afresh only when show_batches is x. The creation's own
  // value is saved first and put back whichever way the dialogue ends.
  run.show_batches_saved = run.show_batches;
  run.show_batches = 'x';
  run.gosub.call("del_set", [&] { del_set(run); });
  if (*Getfnkey() == fkey::accept)
    delete_reused_list(run);
  else
    *Getfnkey() = ask_again;
  run.show_batches = run.show_batches_saved;
}

// F9 ends the entry (typed or chosen in the browse): the number tested.
void accept_number(pick_run& run) {
  if (creating(run))
    run.gosub.call("val_new_list", [&] { val_new_list(run); });
  else
    run.gosub.call("val_old_list", [&] { val_old_list(run); });
  // Both tests start by setting the key to accept, so this check has to come after them; it keeps
  // get_list from returning F9 without a number.
  if (run.list_no.empty()) *Getfnkey() = fkey::none;
}

}  // namespace

// Works on the first six bytes of the row, the list number, and relies on the rows of a list
// coming together in key order. Rows of 000012, 000012 and 000013 give 1, 0 and 1.
int pick_list_distinct(char* row) {
  char* last = picking_statics().browse_last_list;
  if (std::strncmp(row, last, 6) == 0) return 0;
  std::memcpy(last, row, 6);
  last[6] = '\0';
  return 1;
}

// The last number shown outlives a browse. Without the reset, a browse that ended on 000012 would
// hide that list if the next one began with it.
void pick_list_distinct_reset() { picking_statics().browse_last_list[0] = '\0'; }

void get_list(pick_run& run) {
  run.gosub.enter("get_list");
  run.status = openform(pick_list_key_form);
  fkeys(fmsg(creating(run) ? "fkeys_list_create" : "fkeys_list_existing", 0), 0);
  run.list_first_input = 1;
  for (;;) {
    // Six characters and the terminator, matching the S6 field; a longer list_no is cut.
    char number[7];
    std::snprintf(number, sizeof number, "%s", run.list_no.c_str());
    WRecordSourceLocation("GETFIELD", pick_list_key_source, __LINE__);
    getfield(pick_list_key_form, 1, run.list_first_input, "list_no", number, "S6", 0);
    run.list_no = number;
    const int key = *Getfnkey();
    // A new number is only issued and shown. The key is set back to F6 whatever gen_list_key did,
    // so the loop continues and the operator must still press F9 to have the number tested.
    if (key == fkey::f6) {
      if (creating(run)) {
        run.gosub.call("gen_list_key", [&] { gen_list_key(run); });
        show_number(run);
        run.list_first_input = 0;
      }
      *Getfnkey() = key;
    } else if (key == fkey::lookup) {
      // A list chosen in the browse goes through the same test as a typed one. Leaving the browse
      // any other way clears the key, so F1 there returns to the entry and does not abandon it.
      run.gosub.call("browse_lists", [&] { browse_lists(run); });
      if (*Getfnkey() == fkey::accept) {
        run.list_no = std::string(run.pick_row.list_no, 6);
        show_number(run);
        accept_number(run);
      } else {
        *Getfnkey() = fkey::none;
      }
    } else if (key == fkey::accept) {
      accept_number(run);
    }
    // Reads the key again and not the local copy, because the handlers above replace it with the
    // outcome of their tests.
    if (*Getfnkey() == fkey::accept || *Getfnkey() == fkey::abandon) break;
  }
  closform(pick_list_key_form);
  fkeys("", 0);
}

void val_new_list(pick_run& run) {
  run.gosub.enter("val_new_list");
  // Must precede the test for existing rows: a free number returns with this starting sequence,
  // and adding to a list raises it from here.
  pick_sequence_start(run);
  *Getfnkey() = fkey::accept;
  const int exists = pick_list_exists(run);
  if (unreadable(run, exists) || exists == 0) return;
  allowkey(fkey::abandon, fkey::f5, fkey::accept, 0);
  std::string duplicate = fmsg("duplicate_list", run.list_no.c_str(), 0);
  const int key = poplist(duplicate.c_str(), fmsg("duplicate_options", 0), nullptr);
  *Getfnkey() = key;
  if (key == fkey::f5) {
    replace_list(run);
  } else if (key == fkey::accept) {
    // Goes on from the row pick_list_exists found, so no other read of the table may come between.
    // With a start of 0 and a highest sequence of 40, next_seq becomes 41.
    if (!unreadable(run, pick_highest_sequence(run, false) ? 0 : -1)) ++run.next_seq;
  } else {
    *Getfnkey() = ask_again;
  }
  allowkey(0);
}

// A list exists only through its rows, so one whose last row has been erased is refused here like
// a number that was never used.
void val_old_list(pick_run& run) {
  run.gosub.enter("val_old_list");
  *Getfnkey() = fkey::accept;
  const int exists = pick_list_exists(run);
  if (unreadable(run, exists)) return;
  if (exists == 0) {
    fpopmsg("no_list", run.list_no.c_str(), 0);
    *Getfnkey() = fkey::none;
  }
}

void browse_lists(pick_run& run) {
  run.gosub.enter("browse_lists");
  pick_list_distinct_reset();
  BrFormat(1, fmsg("pick_list", 0), 'S', 6, 0, run.pick_row.list_no, 0);
  BrSelrec(pick_list_distinct, 0);
  char* row = reinterpret_cast<char*>(&run.pick_row);
  // The browse works directly in run.pick_row, from which get_list then takes the chosen number.
  browse(1, run.oppick_handle, row, pick_key_length + 2, 1, row, pick_row_size);
}
