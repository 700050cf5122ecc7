// The ship note offered after an order's despatch.
#include "src/despatch/confirmation/despatch_ship_note.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/notes/despatch_note_print.h"
#include "src/despatch/notes/ship/ship_print_options.h"
#include "src/common/screens/spool_tickover.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Offers a note for the order just despatched and prints it again for as long as the operator
// answers with F10. Each round prints through print_ship_notes, which adds a second printing when
// the legal-paper row carries a transit code, then reads the header and that row again into the
// run, so the next offer and printing work from the stored rows.
constexpr int ship_note_kind = 3;
constexpr int one_order = 1;
constexpr int legal_paper_header_slot = 1;  // instance 2 of the legal-paper header table

// The wording follows ship_flag, 'P' offering a reprint and any other value a print, so it can
// change between rounds once the header has been read again.
int offer_key(const despatch_run& run) {
  allowkey(fkey::abandon, fkey::f10, 0);
  fkeys(join_msgs("1", run.header.ship_flag[0] == 'P' ? "f10_reprint_shipnote" : "f10_print_shipnote"), 0);
  WRecordSourceLocation("GETKEY", "despatch_note", __LINE__);
  const int key = getkey(1);
  fkeys("", 0);
  return key;
}

// The header and its legal-paper row read again by key, without lock.
bool read_header_again(despatch_run& run) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", run.header.order_no);
  FXSelect(ophead_file, -1);
  // A failed read returns false, and despatch_note then ends its offers.
  if (!FileReadx(ophead_file, 1, run.ophead_handle, "D", 1, key, 0, &run.header, &run.header_ext, 0,
                 sizeof run.header, sizeof run.header_ext))
    return false;
  lp_read(1, legal_paper_header_slot, key, 0, &run.header_lp, lp_record::order_header);
  return true;
}

// The code counts only when its first character is neither zero nor a blank: "A1" passes, "" and "
// A1" do not.
bool second_note_due(const opheadl_rec& legal_paper) {
  const char* codes = legal_paper.lp2_transit_code;
  return LegalPaperMode() != 0 && codes[0] && codes[0] != ' ';
}

}  // namespace

void print_ship_notes(const ophead_rec& header, const opheadl_rec& legal_paper, const std::function<void()>& print) {
  print();
  if (!second_note_due(legal_paper)) return;
  opheadl_rec saved{};
  // Zero here means no second printing, and nothing to put back.
  if (lp_order_header_reset(&header, &saved) == 0) return;
  print();
  if (lp_order_header_update(&header, &saved) != 0) return;
  // The field may fill its whole width without a closing zero, hence the bounded length; "A123
  // " becomes "A123", and an all-blank number becomes empty.
  std::string order(header.order_no, strnlen(header.order_no, sizeof header.order_no));
  order.erase(order.find_last_not_of(' ') + 1);
  const std::string status = status_name(*Geterrcode());
  fpopmsg("legal_paper_not_restored", order.c_str(), status.c_str(), 0);
}

void despatch_note(despatch_run& run) {
  while (offer_key(run) == fkey::f10) {
    ship_print_options options{};
    std::memcpy(options.shipdept, run.header.ship_dept, sizeof options.shipdept);
    // The note prints through the picking-list program's messages and forms;
    // its spool file is despatch confirmation's.
    const SpoolFilesOf spool_files(getprog());
    // Switched only after spool_files has taken getprog(), and switched back before the next
    // offer.
    setapp("op", "op_pick_list", 10);
    open_spool_tickover("printing_shipnote");
    char order[11];
    std::snprintf(order, sizeof order, "%-10.10s", run.header.order_no);
    print_ship_notes(run.header, run.header_lp, [&] {
      // alloc_ref is text: "0000000042" is passed as 42, and "0", set without cost queues, as 0.
      despatch_note_print("", 0, run.ophead_handle, run.opdet_handle, 0, -1, order, order, 0, "",
                          std::atoi(run.alloc_ref), one_order, ship_note_kind, &options);
    });
    close_spool_tickover();
    setapp("op", "despatch_confirm", 10);
    if (!read_header_again(run)) return;
  }
}
