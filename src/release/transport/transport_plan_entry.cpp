// The transport plan entry screen: the plan of an order or line kept with
// its priority, booking-in time, zone, vehicle type and banned types.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/times/time_texts.h"
#include "src/datafile/access/row_access.h"
#include "src/release/b2b/locked_read.h"
#include "src/release/transport/transport_plan.h"
#include "src/release/transport/transport_plan_fields.h"
#include "src/release/transport/vehicle_types.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Runs the entry screen as one loop over a single set of texts: an existing plan row is locked and
// turned into texts, or a new plan takes the customer's defaults, then descriptions are shown,
// fields bound and input read until F9 passes the checks or the operator abandons. The row is
// filled from the texts only after the checks pass. The lock on an existing plan lasts for the
// whole dialogue and has to be released on both ways out of the loop. The application settings
// saved at the start are restored on each return.
constexpr const char* kTransportPlanEntryForm = "transport_planning";

namespace field {
constexpr int priority = 1;
constexpr int bookin_time = 2;
constexpr int vehicle_type = 4;
constexpr int first_banned = 5;
// Also the number of the last field: with 15 banned types from field 5 on, 5 + 15 - 1 gives 19.
constexpr int count = first_banned + banned_type_count - 1;
}  // namespace field

// Both codes go through the same five-character fitting, because the look-up pads a vehicle type
// to four characters but adds no padding to a banned type.
bool same_code(const char* a, const char* b) { return fit_text(a, 5) == fit_text(b, 5); }

// Leaves the fault standing beside the code as well as popping it up. The limit of 30 characters
// and a terminator fits the vehicle description (31 bytes) and a banned description (32 bytes).
void set_description_message(char* description, const char* message) {
  std::snprintf(description, 31, "%.30s", fmsg(message, 0));
  fpopmsg(message, 0);
}

// The checks of F9 in order; the field of the first failure, 0 when all pass.
int failing_field(plan_texts& texts) {
  int minutes = 0;
  // A blank booking-in time is accepted. A filled one only has to parse; the minutes are not used
  // further.
  if (!blank_text(texts.bookin_time, 5) && !parse_time_minutes(texts.bookin_time, &minutes)) {
    fpopmsg("invalid_24_time", 0);
    return field::bookin_time;
  }
  // An empty or non-numeric priority becomes 0 here and so fails the range test.
  const int priority = std::atoi(texts.priority);
  if (priority < 1 || priority > 9) {
    fpopmsg("inv_trans_priority", 0);
    return field::priority;
  }
  if (vehicle_type_desc(texts.vehicle_type, texts.vehicle_description) == 0) {
    set_description_message(texts.vehicle_description, "invalid_vehicle_type");
    return field::vehicle_type;
  }
  int failed = 0;
  for (int i = 0; i < banned_type_count; ++i) {
    char* description = texts.banned_description[i];
    const int state = vehicle_type_desc(texts.banned[i], description);
    // A state of -1 is neither described as a fault nor compared with the other codes.
    if (state == -1) continue;
    const char* fault = nullptr;
    if (state == 0) {
      fault = "invalid_vehicle_type";
    } else if (same_code(texts.banned[i], texts.vehicle_type)) {
      fault = "ban_same_default";
    } else {
      // Only earlier entries are compared, so of two equal codes the later one is marked: the same
      // code at indexes 2 and 5 puts "duplicate" on index 5.
      for (int earlier = 0; earlier < i && !fault; ++earlier)
        if (same_code(texts.banned[i], texts.banned[earlier])) fault = "duplicate";
    }
    if (!fault) continue;
    set_description_message(description, fault);
    failed = field::first_banned + i;
  }
  return failed;
}

// Each width leaves room for the terminator in its buffer: S5 goes with six bytes, S10 with the
// eleven of the zone. The numbers bound here must agree with those in namespace field, which the
// checks and the look-up use to find a text.
void transport_plan_entry_bind_fields(plan_texts& texts) {
  AccessScreen(bindkind::input, nullptr, nullptr, field::priority, "transport_priority", 0, texts.priority, "S1", 0,
               0);
  AccessScreen(bindkind::input, nullptr, nullptr, field::bookin_time, "bookin_time", 0, texts.bookin_time, "S5", 0,
               0);
  AccessScreen(bindkind::input, nullptr, nullptr, 3, "plan_zone", 0, texts.plan_zone, "S10", 0, 0);
  AccessScreen(bindkind::input, nullptr, nullptr, field::vehicle_type, "vehicle_type", 0, texts.vehicle_type, "S5", 0,
               0);
  // The form counts its array from 1 and the texts from 0: index 0 is field 5 and array row 1,
  // index 14 is field 19 and array row 15.
  for (int i = 0; i < banned_type_count; ++i)
    AccessScreen(bindkind::input, nullptr, nullptr, field::first_banned + i, "banned_v_types", i + 1, texts.banned[i],
                 "S5", 0, 0);
}

// Descriptions are not input fields, so they are put on the form again before each read; this also
// shows the fault messages that the last checks left in them.
void show_descriptions(const plan_texts& texts) {
  putfield(kTransportPlanEntryForm, "vehicle_type_desc", texts.vehicle_description, 0);
  for (int i = 0; i < banned_type_count; ++i)
    putarray(kTransportPlanEntryForm, "banned_v_type_desc", i + 1, texts.banned_description[i], 0);
}

// F2 on a field: the vehicle-type look-up on the vehicle and banned types.
void transport_plan_entry_look_up(plan_texts& texts, int at) {
  // Relies on the field order: priority, time and zone are fields 1 to 3, below the vehicle type,
  // and have nothing to look up.
  if (at < field::vehicle_type) {
    fpopmsg("no_browse", 0);
    return;
  }
  char code[11];
  char description[31];
  const bool vehicle = at == field::vehicle_type;
  // Field 5 gives index 0. On the vehicle type this is 4 - 5 = -1, so it may be used as an index
  // only when vehicle is false.
  const int banned = at - field::first_banned;
  // The look-up works on copies, so the texts stay as they were when nothing is chosen.
  std::snprintf(code, sizeof code, "%s", vehicle ? texts.vehicle_type : texts.banned[banned]);
  if (!vehicle_type_lookup(vehicle_narrative_type, code, description)) return;
  if (vehicle) {
    std::snprintf(texts.vehicle_type, sizeof texts.vehicle_type, "%-4.4s", code);
    std::snprintf(texts.vehicle_description, sizeof texts.vehicle_description, "%s", description);
  } else {
    std::snprintf(texts.banned[banned], sizeof texts.banned[banned], "%.5s", code);
    std::snprintf(texts.banned_description[banned], sizeof texts.banned_description[banned], "%s", description);
  }
}

}  // namespace

int transport_plan_entry(const char* customer, const char* plan_key) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  opordtp_rec row{};
  setapp("op", "dps_interface", 0);
  char key[15];
  // An order number alone is padded with blanks to the 14 characters of a line key, so both kinds
  // of plan share one key form: "12345" is followed by nine blanks.
  std::snprintf(key, sizeof key, "%-14.14s", plan_key);
  const bool found = read_locked_telling(opordtp_file, key, &row, "tplan_locked", plan_key) != 0;
  // Only a missing row or the end of the file means a new plan. Any other status stops the entry,
  // as going on would offer defaults and write a new row for a key that may already have one.
  if (!found && *Geterrcode() != dbstatus::missing && *Geterrcode() != dbstatus::end_of_file) {
    fpopmsg("tplan_read_error", plan_key, 0);
    restapp(saved);
    return 0;
  }
  plan_texts texts{};
  if (found) {
    plan_texts_from_row(&texts, row);
  } else if (!plan_texts_from_customer(&texts, customer)) {
    // A customer that cannot be read gives no defaults to take for its own.
    fpopmsg("customer_read_error", customer, 0);
    restapp(saved);
    return 0;
  }
  // Runs before the form opens, so pop-ups about codes no longer valid come ahead of the entry
  // itself.
  describe_plan_types(&texts);

  openform(kTransportPlanEntryForm);
  fkeys(join_msgs("1", "2", "9"), 0);
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
  int at = field::priority;
  for (;;) {
    show_descriptions(texts);
    transport_plan_entry_bind_fields(texts);
    newget(field::count, at, 1);
    const int pressed = *Getfnkey();
    // A field number outside 1 to 19 keeps the previous position, which also keeps the look-up's
    // index within the banned types.
    at = *Getfieldnum() >= 1 && *Getfieldnum() <= field::count ? *Getfieldnum() : at;
    if (pressed == fkey::abandon) break;
    if (pressed == fkey::lookup) {
      transport_plan_entry_look_up(texts, at);
      continue;
    }
    if (pressed != fkey::accept) continue;
    const int failed = failing_field(texts);
    if (failed) {
      at = failed;
      continue;
    }
    plan_texts_to_row(texts, &row);
    bool written;
    if (found) {
      // The rewrite comes before the unlock so that the row is still held while it changes; the
      // unlock follows whether or not the rewrite succeeded.
      written = FileRewrite(opordtp_file, 2, &row) != 0;
      FileUnlock(opordtp_file, 2);
    } else {
      // An existing row keeps the key and batch it was read with. A new one gets the padded key
      // here and an empty batch.
      std::snprintf(row.key, sizeof row.key, "%s", key);
      std::memset(row.batch, 0, sizeof row.batch);
      written = FileWrite(opordtp_file, 2, &row, 0) != 0;
    }
    // A failed write still closes the screen: the entered texts are not offered again and the
    // caller gets 0, as after an abandon.
    if (!written) fpopmsg("tplan_write_error", plan_key, 0);
    closform(kTransportPlanEntryForm);
    restapp(saved);
    return written ? -1 : 0;
  }
  closform(kTransportPlanEntryForm);
  if (found) FileUnlock(opordtp_file, 2);
  restapp(saved);
  return 0;
}

namespace {
// Provided to the order lines: the transport plan of a line.
[[maybe_unused]] const bool transport_plan_entry_provided_to_orderlines =
    orderlines_upper_calls().transport_plan_entry.provide(transport_plan_entry);
}  // namespace
