// The look-ups of the bulk list's order field.
#include "src/despatch/bulk/bulk_lookups.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/bulk/bulk_rows.h"
#include "src/despatch/bulk/bulk_state.h"
#include "src/despatch/confirmation/despatch_main_loop.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/orderlines/browses/order_browse.h"

namespace {

constexpr const char* bulk_lookups_source = "src/despatch/bulk/bulk_lookups.cpp";
constexpr int alpha_length = 8;

// The order header after seq_browse_key into the run's header buffer
// (without lock), the key moved on to it. False after the last one, the
// browse then starting again from the first order; a failed read ends the
// run as a header error.
bool next_sequence_header(bulk_state& bulk) {
  despatch_run& run = bulk.run;
  char key[121];
  std::snprintf(key, sizeof key, "%s", bulk.seq_browse_key);
  // Positions at the last order shown (or, from an empty key, before the
  // first): "missing" is such a position too.
  int status = ARead(run.ophead_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (status < 0 && status != dbstatus::missing) L7050();
  status = ARead(run.ophead_handle, readmode::next, key, 1, lockflag::none, &run.header, sizeof run.header);
  if (status == dbstatus::end_of_file) {
    bulk.seq_browse_key[0] = '\0';
    return false;
  }
  if (status < 0) L7050();
  std::snprintf(bulk.seq_browse_key, sizeof bulk.seq_browse_key, "%.12s", key);
  return true;
}

// An order the browse passes over: the reason under the list until F9 (go
// on) or F1 (abandon); the key, 0 to go on.
int passed_over(const char* reason) {
  putfield(bulk_form, "status_message", fmsg(reason, 0), 0);
  fkeys(fmsg("list_73", 0), 0);
  allowkey(fkey::accept, fkey::abandon, 0);
  WRecordSourceLocation("GETKEY", bulk_lookups_source, __LINE__);
  const int key = getkey(1);
  putfield(bulk_form, "status_message", "", 0);
  return key == fkey::abandon ? key : 0;
}

// An order awaiting despatch: F9 takes it, F1 abandons, another key goes on.
int offered() {
  fkeys(fmsg("list_11", 0), 0);
  allowkey(0);
  WRecordSourceLocation("GETKEY", bulk_lookups_source, __LINE__);
  const int key = getkey(1);
  return key == fkey::accept || key == fkey::abandon ? key : 0;
}

// The alpha code of the entry: "a/CODE" gives CODE as typed, anything else
// its first characters.
std::string alpha_code(const char* entry) {
  const std::string typed = entry;
  const bool prefixed = lower_text(entry).rfind("a/", 0) == 0;
  return typed.substr(prefixed ? 2 : 0, alpha_length);
}

}  // namespace

void ordseq(bulk_state& bulk) {
  despatch_run& run = bulk.run;
  run.gosub.enter("ordseq");
  *Getfnkey() = 0;
  int key = 0;
  while (key != fkey::abandon && key != fkey::accept) {
    if (!next_sequence_header(bulk)) {
      bulk.browse_end = 1;
      *Getfnkey() = 0;
      return;
    }
    const ophead_rec& header = run.header;
    show_bulk_row(bulk.row, header, nullptr);
    if (header.hold_indicator[0] == 'H')
      key = passed_over("order_held");
    else if (header.status[0] != '6')
      key = passed_over("despatch_not_sent");
    else
      key = offered();
  }
  if (key == fkey::accept) {
    std::snprintf(bulk.entry(bulk.next), sizeof bulk.orders[0], "%.10s", run.header.order_no);
  } else {
    blank_bulk_row(bulk.row, false);
    bulk.clear_entry(bulk.next);
  }
  fkeys(fmsg("list_71", 0), 0);
  *Getfnkey() = key;
}

void ordalpha(bulk_state& bulk) {
  despatch_run& run = bulk.run;
  run.gosub.enter("ordalpha");
  char* entry = bulk.entry(bulk.next);
  const std::string code = alpha_code(entry);
  int key = 0;
  while (key != fkey::abandon && key != fkey::accept) {
    char start[24];
    std::snprintf(start, sizeof start, "%s", code.c_str());
    ophead_rec chosen{};
    key = order_browse_by_alpha(run.ophead_handle, start, reinterpret_cast<char*>(&chosen));
    if (key != fkey::accept) continue;
    if (chosen.hold_indicator[0] == 'H') {
      fpopmsg("order_held", 0);
      key = 0;
    } else if (chosen.status[0] != '6') {
      fpopmsg("despatch_not_sent", 0);
      key = 0;
    } else {
      show_bulk_row(bulk.row, chosen, nullptr);
      std::snprintf(entry, sizeof bulk.orders[0], "%.10s", chosen.order_no);
    }
  }
  *Getfnkey() = key;
}
