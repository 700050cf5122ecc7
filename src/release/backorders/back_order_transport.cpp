// What a back order takes of the source order's transport planning.
#include "src/release/backorders/back_order_transport.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/access/row_wait.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/datafile/access/document_failure.h"
#include "src/orderlines/row_status.h"
#include "src/release/transport/order_line_walk.h"
#include "src/release/transport/transport_quantities.h"
#include "src/release/transport/transport_tables.h"

namespace {

// Adjusts transport planning when an order is divided. carry_transport_plan gives the back order
// its plan, at order or line level as the header extension says. release_transport_quantities
// takes the back-ordered lines out of the order's transport detail when the order is planned as a
// whole and already in a batch. Both treat a missing row as nothing to do and a failed read as a
// failure of the document.
constexpr int back_order_transport_write_instance = 2;

// The plan of the key, read with lock when asked (waited for while another
// user holds it): 1 read, 0 none, -1 failed (the document failed).
int read_plan(const char* key_text, opordtp_rec* row, int lock) {
  const int status = read_while_held(
      {"record_locked", key_text, std::string("transport plan ") + key_text, true}, [&] {
        char key[121];
        std::snprintf(key, sizeof key, "%s", key_text);
        (void)FileRead(opordtp_file, back_order_transport_write_instance, "D", 1, key, lock, row, 0);  // the status code tells
        return *Geterrcode();
      });
  if (status >= 0) return 1;
  // This asks about the last read on the same instance, so no other read on it may come between.
  if (no_row_of(opordtp_file, back_order_transport_write_instance)) return 0;
  document_failed(std::string("transport plan ") + key_text + " could not be read");
  return -1;
}

}  // namespace

bool carry_transport_plan(const ophead_xstruct& header_ext, const opdet_rec& source, const std::string& new_key) {
  const char level = header_ext.planning_level[0];
  opordtp_rec plan{};
  char key[32];
  if (level == planning_level::by_order) {
    char back_key[32];
    // An order-level plan is keyed by the 10-character order number and four blanks where a line
    // number would stand.
    std::snprintf(back_key, sizeof back_key, "%-14.14s", new_key.substr(0, 10).c_str());
    std::snprintf(key, sizeof key, "%-14.14s", std::string(source.order_no, 10).c_str());
    const int back_has = read_plan(back_key, &plan, 0);
    // A plan already stored for the back order ends the work with success, so calling this for
    // further lines of the same order does not write it twice. Only -1 gives false.
    if (back_has != 0) return back_has > 0;
    const int source_has = read_plan(key, &plan, 0);
    // A source order without a plan is a success with nothing to copy; a failed read is not.
    if (source_has <= 0) return source_has == 0;
    std::memcpy(plan.key, back_key, 14);
    return FileWrite(opordtp_file, back_order_transport_write_instance, &plan, 0) ||
           document_failed(std::string("transport plan ") + back_key + " could not be written");
  }
  if (level != planning_level::by_line) return true;
  std::snprintf(key, sizeof key, "%.14s", source.order_no);
  // A line with nothing allocated hands its plan over, so the row is locked and re-keyed. With
  // something allocated both lines need one: the source's row stays, read without a lock, and a
  // copy is written.
  const bool moved = source.qty_allocated == 0;
  const int found = read_plan(key, &plan, moved ? 1 : 0);
  if (found <= 0) return found == 0;
  // Rebuilds the key as order (10) and line number (4), for example "123456/1  0002".
  std::snprintf(plan.key, sizeof plan.key, "%-10s%4s", new_key.substr(0, 10).c_str(), new_key.substr(10, 4).c_str());
  if (!moved)
    return FileWrite(opordtp_file, back_order_transport_write_instance, &plan, 0) ||
           document_failed(std::string("transport plan ") + plan.key + " could not be written");
  // The rewrite goes to the row locked above with its key changed, so no plan is left under the
  // source line.
  const bool rewritten = FileRewrite(opordtp_file, back_order_transport_write_instance, &plan) != 0;
  FileUnlock(opordtp_file, back_order_transport_write_instance);
  return rewritten || document_failed(std::string("transport plan ") + key + " could not be moved");
}

bool release_transport_quantities(const ophead_xstruct& header_ext, const std::string& source_no,
                                  bool operator_present) {
  if (header_ext.planning_level[0] != planning_level::by_order ||
      header_ext.planning_status[0] != planning_status::in_batch)
    return true;
  char key[121];
  // The empty text is printed as four blanks, giving the same order-level key form as the plans.
  std::snprintf(key, sizeof key, "%-10.10s%4.4s", source_no.c_str(), "");
  const std::string detail_key = key;
  optrnsd_rec detail{};
  const int status = read_while_held({"record_locked", detail_key, "transport detail " + detail_key, operator_present},
                                     [&] {
                                       std::snprintf(key, sizeof key, "%s", detail_key.c_str());
                                       (void)FileRead(optrnsd_file, back_order_transport_write_instance, "D", 1, key, 1, &detail,
                                                      0);  // the status code tells
                                       return *Geterrcode();
                                     });
  // Without a transport detail there are no planned quantities to reduce.
  if (status < 0 && no_row_of(optrnsd_file, back_order_transport_write_instance)) return true;
  if (status < 0) return document_failed("transport detail " + detail_key + " could not be read");
  // The detail stays locked during the whole walk, so the subtractions add up in memory and go out
  // in one rewrite.
  const bool walked = walk_order_lines(source_no.c_str(), false, [&](opdet_rec& line, opdet_xstruct& ext) {
    // The callback returns true even for lines it skips, since that keeps the walk going; only
    // lines that need planning and have status B are subtracted.
    if (ext.planning_required[0] != 'Y' || line.order_line_status[0] != 'B') return true;
    optrnsd_rec quantities{};
    if (!line_transport_quantities(line, &quantities, 0, 0)) return true;
    // With 10 in a slot and two back-ordered lines of 3 and 2, the slot ends at 5.
    for (int slot = 0; slot < transport_slots; ++slot) detail.quantities[slot] -= quantities.quantities[slot];
    return true;
  });
  // After a broken walk the detail may be reduced by some lines only, so it is dropped and just
  // the lock is released.
  if (!walked) {
    FileUnlock(optrnsd_file, back_order_transport_write_instance);
    return document_failed("the lines of order " + source_no + " could not be read");
  }
  const bool rewritten = FileRewrite(optrnsd_file, back_order_transport_write_instance, &detail) != 0;
  FileUnlock(optrnsd_file, back_order_transport_write_instance);
  return rewritten || document_failed("transport detail " + detail_key + " could not be rewritten");
}
