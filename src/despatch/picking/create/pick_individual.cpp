// The choice of one order for a picking list.
#include "src/despatch/picking/create/pick_individual.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/picking/create/pick_order_choice.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"
#include "src/release/backorders/stopped_orders/stopped_order_why.h"
#include "src/stock/warehouse_branches.h"

namespace {

// Brings one order header into the run state and makes sure it may be picked before the operator
// confirms it. get_so drives the loop: the entry is a typed number, a look-up choice or, when
// blank, the next order in the table. The header is then read, put through the refusals, passed to
// set_update and shown for confirmation. These steps share run.header_row, so the read must come
// before the checks and the display. A refusal leads back to the entry, and the function key tells
// the caller how the loop ended.
constexpr const char* pick_individual_form = "individual";
constexpr const char* pick_individual_source = "src/despatch/picking/create/pick_individual.cpp";

// Row filter for the look-up window. It tests the order's status only, so an order chosen there
// still goes through the full refusals afterwards.
int pickable_row(char* row) { return pick_order_status_ok(*reinterpret_cast<const ophead_rec*>(row)); }

// The look-up window over the headers that may be picked, by alpha code when
// the entry begins "a/", else by order number; false when left with F1.
bool look_up_order(pick_run& run) {
  // The columns below point at fields of this row and browse reads into the same row, so both must
  // use this one object. The chosen order is therefore left in the run state.
  ophead_rec& header = run.header_row;
  static char status[80];
  const bool by_alpha =
      std::tolower(static_cast<unsigned char>(header.order_no[0])) == 'a' && header.order_no[1] == '/';
  int column = 0;
  if (by_alpha) {
    // The text after "a/" is padded to the eight characters of an alpha code: "a/SMITH" gives
    // "SMITH" and three blanks.
    char alpha[9];
    std::snprintf(alpha, sizeof alpha, "%-8.8s", header.order_no + 2);
    std::memcpy(header.cust_alpha, alpha, 8);
    BrFormat(++column, fmsg("alpha_code", 0), 'S', 9, 0, header.cust_alpha, 0);
    BrFormat(++column, fmsg("sales_order", 0), 'S', 11, 0, header.order_no, 0);
  } else {
    BrFormat(++column, fmsg("sales_order", 0), 'S', 11, 0, header.order_no, 0);
    BrFormat(++column, fmsg("alpha_code", 0), 'S', 9, 0, header.cust_alpha, 0);
  }
  BrFormat(++column, fmsg("customer", 0), 'S', 9, 0, header.customer, 0);
  BrFormat(++column, fmsg("pick_list", 0), 'S', 7, 0, header.picking_status, 0);
  BrFormat(++column, fmsg("status", 0), 'S', 79, 0, status, 0);
  // Must directly follow the status column, since the counter still holds its number, 5.
  brfmtfld(column, pick_status_column);
  BrFormat(++column, fmsg("customer_order", 0), 'S', 21, 0, header.customer_order, 0);
  BrFormat(++column, fmsg("received", 0), 'D', 9, 0, header.date_received, 0);
  BrFormat(++column, fmsg("created", 0), 'D', 9, 0, header.date_entered, 0);
  BrFormat(++column, fmsg("required", 0), 'D', 9, 0, header.date_required, 0);
  BrSelrec(pickable_row, 0);
  char start[13];
  // The precision stops the copy at the field's width, 8 or 10 characters, so it does not rely on
  // a terminator in the row.
  std::snprintf(start, sizeof start, "%.*s", by_alpha ? 8 : 10, by_alpha ? header.cust_alpha : header.order_no);
  browse(column, run.ophead_handle, start, 12, by_alpha ? 2 : 1, reinterpret_cast<char*>(&header), sizeof header);
  return *Getfnkey() != fkey::abandon;
}

// An empty entry: the next order after the table's position; at the end
// "end_file" and the table positioned before its first order.
bool pick_individual_next_order(pick_run& run) {
  // The key is kept apart from the header row because the read writes its result there, and the
  // message below still needs the key.
  char key[sizeof run.header_row.order_no] = "";
  std::memcpy(key, run.header_row.order_no, sizeof key - 1);
  const int status =
      ARead(run.ophead_handle, readmode::next, key, 1, lockflag::none, &run.header_row, sizeof run.header_row);
  if (status >= 0) return true;
  // Reaching the end counts as "end_file" only if the table could be put back before its first
  // order, so that another blank entry starts from the top. Any other error, or a failed
  // repositioning, is reported as unreadable.
  char empty[1] = "";
  if (status != dbstatus::end_of_file || !pick_position(run.ophead_handle, empty, 1))
    fpopmsg("header_unreadable", key, dbi_error_text(), 0);
  else
    fpopmsg("end_file", 0);
  // Has the next pass treat the order number as a first input again.
  run.first_input = 1;
  return false;
}

// Reads the order with lock to learn whether another user holds it, keeps
// it as the audit's before-image and lets it go at once.
bool read_chosen_order(pick_run& run) {
  // Copied before the read, so the error message names the order that was asked for, whatever the
  // read leaves in the row.
  const std::string order_no = field_text(run.header_row.order_no, sizeof run.header_row.order_no);
  const int status = pick_read_header_x(run, "D", order_no.c_str(), lockflag::lock, UsingDA0820() != 0);
  AuditHeaderBefore(0, audit_kind_header, &run.header_row);
  // A lock held by another user and a missing order have messages of their own; any other failure
  // shows the database's error text.
  if (status < 0) {
    if (status == dbstatus::locked || status == dbstatus::missing)
      fpopmsg(status == dbstatus::locked ? "record_locked" : "no_sales_order", 0);
    else
      fpopmsg("header_unreadable", order_no.c_str(), dbi_error_text(), 0);
    return false;
  }
  // The lock is not kept while the operator looks at the order and decides, so other users are not
  // held up by an open form.
  run.status = dbi_unlock(run.ophead_handle, 0);
  return true;
}

// An order that does not await despatch: a stopped order is told why it
// waits and what moves it on, a held one how it is released.
void tell_not_awaiting(const ophead_rec& header) {
  // The stopped status is tested first, so an order that is both stopped and held is explained as
  // stopped.
  const char status = header.status[0];
  const std::string why = stopped_order_why(status);
  if (!why.empty())
    fpopmsg("stopped_not_pickable", why.c_str(), stopped_order_way_on(status).c_str(), 0);
  else if (std::tolower(static_cast<unsigned char>(header.hold_indicator[0])) == 'h')
    fpopmsg("held_not_pickable", 0);
  else
    fpopmsg("not_awaiting_des", 0);
}

// The refusals of a chosen order, each with its message; true when it may
// be picked.
bool chosen_order_ok(pick_run& run) {
  // Shared way out of the refusals below: it releases the header lock and gives false, so a
  // refusal can be returned in one step.
  const auto refused = [&run] {
    run.status = dbi_unlock(run.ophead_handle, 0);
    return false;
  };
  // With DA0744 on, an answer of 0 from the line check is the one that refuses the order.
  if (UsingDA0744() && OrderHasRestrictedLine(run.header_row.order_no, "OP") == 0) {
    fpopmsg("invalid_det_branches", 0);
    return refused();
  }
  if (pick_order_status_ok(run.header_row) != 1) {
    tell_not_awaiting(run.header_row);
    return refused();
  }
  if (pick_order_unplanned(run)) {
    fpopmsg("not_transport_planned", 0);
    return refused();
  }
  // The create run later sets these reports again for its own check, with log at -1. At this stage
  // log is 0. The check's answer 0 means that the order is not held.
  run.hold_check.popups = -1;
  run.hold_check.log = 0;
  return despatch_held_check(run.header_row.order_no, run.header_row.customer, &run.hold_check, 0) == 0;
}

// Draws the chosen header on the form. The row's fields go through field_text with their sizes to
// become proper strings before they are handed to the screen.
void show_header(pick_run& run) {
  const ophead_rec& h = run.header_row;
  putfield(pick_individual_form, "sales_order", field_text(h.order_no, sizeof h.order_no).c_str(), "alpha_code",
           field_text(h.cust_alpha, sizeof h.cust_alpha).c_str(), "customer",
           field_text(h.customer, sizeof h.customer).c_str(), "date_entered",
           field_text(h.date_entered, sizeof h.date_entered).c_str(), "date_received",
           field_text(h.date_received, sizeof h.date_received).c_str(), "date_required",
           field_text(h.date_required, sizeof h.date_required).c_str(), "customer_order",
           field_text(h.customer_order, sizeof h.customer_order).c_str(), "territory",
           field_text(h.territory, sizeof h.territory).c_str(), "ind_class",
           field_text(h.class_, sizeof h.class_).c_str(), "region", field_text(h.region, sizeof h.region).c_str(),
           "status", field_text(h.status, sizeof h.status).c_str(), "held",
           field_text(h.hold_indicator, sizeof h.hold_indicator).c_str(), 0);
  // The array fields of the form count from 1, the address lines in the row from 0.
  for (int i = 0; i < 5; ++i)
    putarray(pick_individual_form, "address", i + 1, field_text(h.address[i], sizeof h.address[i]).c_str(), 0);
  // The postcode comes from the header extension, which read_chosen_order asks for under this same
  // switch.
  if (UsingDA0820())
    putfield(pick_individual_form, "postcode", field_text(run.header_ext.postcode, sizeof run.header_ext.postcode).c_str(), 0);
  // Must come after the fields above, because it replaces the raw status letter just written with
  // its readable text.
  run.gosub.call("show_status", [&] { show_status(run); });
  if (UsingProject("DA0609")) putfield(pick_individual_form, "back_pick_label", fmsg("back_pick", 0), 0);
}

}  // namespace

void show_status(pick_run& run) {
  run.gosub.enter("show_status");
  // Starts from the status as stored in the row and passes it through pick_status_text together
  // with the header before it is shown.
  std::string text = field_text(run.header_row.status, sizeof run.header_row.status);
  pick_status_text(text, run.header_row);
  putfield(pick_individual_form, "status", text.c_str(), 0);
}

void get_so(pick_run& run) {
  run.gosub.enter("get_so");
  run.status = openform(pick_individual_form);
  run.first_input = 1;
  for (;;) {
    // Closing and opening the form on each pass clears the details of an order the operator has
    // just turned down.
    closform(pick_individual_form);
    run.status = openform(pick_individual_form);
    putarray(pick_individual_form, "wh_prod", 1, "", 0);
    fkeys(fmsg("fkeys_4", 0), 0);
    WRecordSourceLocation("GETFIELD", pick_individual_source, __LINE__);
    getfield(pick_individual_form, 1, run.first_input, "sales_order", run.header_row.order_no, "S10", 0);
    run.first_input = 0;
    const int key = *Getfnkey();
    if (key == fkey::abandon) {
      // The form is closed only on this way out. After an accepted order it stays open, since
      // individual_order goes on to the order's details and closes it at the end.
      closform(pick_individual_form);
      *Getfnkey() = fkey::abandon;
      return;
    }
    // A look-up choice, a blank entry and a typed number all meet at the read below. A look-up
    // left with F1 returns to the entry, and keys other than look-up and accept only sound the
    // bell.
    if (key == fkey::lookup) {
      if (!look_up_order(run)) {
        run.first_input = 1;
        continue;
      }
      putfield(pick_individual_form, "sales_order", field_text(run.header_row.order_no, sizeof run.header_row.order_no).c_str(), 0);
    } else if (key != fkey::accept) {
      bell();
      continue;
    } else if (blank_text(run.header_row.order_no, 10)) {
      if (!pick_individual_next_order(run)) continue;
      putfield(pick_individual_form, "sales_order", field_text(run.header_row.order_no, sizeof run.header_row.order_no).c_str(), 0);
    }
    // The order of the two calls matters: the refusals judge the header that the read has just
    // brought in, and are skipped when it failed.
    if (!read_chosen_order(run) || !chosen_order_ok(run)) continue;
    // The answer of set_update is carried out of the lambda through this variable. False sends the
    // operator back to choose another order.
    bool known = false;
    run.gosub.call("set_update", [&] {
      run.gosub.enter("set_update");
      known = set_update(run);
    });
    if (!known) {
      run.first_input = 1;
      continue;
    }
    show_header(run);
    fkeys("", 0);
    // Only F1 and F9 may answer the question, so the test below has just two cases to tell apart.
    allowkey(fkey::abandon, fkey::accept, 0);
    *Getfnkey() = poplist(fmsg("ok_to_update", 0), 0);
    // Lifts the limit before the next entry, which must take the look-up key as well.
    allowkey(0);
    if (*Getfnkey() == fkey::abandon) {
      run.first_input = 1;
      continue;
    }
    *Getfnkey() = fkey::accept;
    return;
  }
}
