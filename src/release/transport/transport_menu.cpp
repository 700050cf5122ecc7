// The transport menu over an order or line's plan and transport details,
// and the order enquiry's way into it.
#include "src/release/transport/transport_menu.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_prompts.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/release/transport/transport_details.h"
#include "src/release/transport/transport_plan.h"
#include "src/release/transport/transport_tables.h"

namespace {

// Offers the plan and the transport details of an order or line, to be changed or only viewed.
// Order entry's live mode works on the line in memory; the enquiry works out a key and a status
// copy first and passes no order or line, which leads to the viewing branches. After the menu the
// function keys of the calling form are rebuilt in live mode, and the last key pressed is cleared
// so that the caller does not act on it.
constexpr const char* kMenuForm = "transport_browse";
constexpr int kConfirm = 31;

// The line is kept for a trial, contracted or under a contract.
bool trial_kit_line(const line_ctx& line) {
  // Any one of the three markers is enough, and so is a contract number that is not blank.
  const char marker = line.line_ext.contracted[0];
  return marker == 'E' || marker == 'C' || marker == 'S' || !blank_text(line.line_ext.contract_number, 15);
}

void rebuild_line_keys(const order_ctx& order, const line_ctx& line, unsigned mode, int kind, int condition,
                       const char* form) {
  const bool trial_kit = RBInstalled() && (mode & transport_menu_live) && trial_kit_line(line);
  // The quantity flag depends on the form that called the menu, which is why its name is handed
  // through.
  const int quantity_field = FieldExistence(Getc_appid(), form, "quantity") > 1 ? -1 : 0;
  oi_line_fkeys(mode, static_cast<unsigned>(kind), order.modules, order.unit_mode, condition,
                line.line.load_mark[0] == 'B', line.unit_details, -1, 0, trial_kit ? -1 : 0, quantity_field,
                order.header->status);
}

}  // namespace

void transport_menu(order_ctx* order, line_ctx* line, const ophead_rec* header, const ophead_xstruct*,
                    const char* plan_key, char* planning_status, unsigned mode, int kind, int condition,
                    const char* form) {
  // The live flag alone is not enough: both contexts must be given, as the live branches use them
  // without further checks. They also read the customer from header, which must then not be null.
  const bool live = (mode & transport_menu_live) && order && line;
  char options[2][21];
  std::snprintf(options[0], sizeof options[0], "%-20.20s", fmsg("transport_planning", 0));
  std::snprintf(options[1], sizeof options[1], "%-20.20s", fmsg("transport_details", 0));
  openform(kMenuForm);
  putarray(kMenuForm, "option", 1, options[0], "option", 2, options[1], 0);
  fkeys(join_msgs("1", "9"), 0);
  int chosen = 1;
  const int pressed = choose(kMenuForm, "option", 1, 2, &chosen);
  closform(kMenuForm);
  if (pressed == fkey::accept || pressed == kConfirm) {
    if (chosen == 1) {
      if (live)
        transport_plan_entry(header->customer, plan_key);
      else
        transport_plan_view(plan_key);
    } else if (live) {
      char* status = line->line_ext.planning_status;
      // A line that was never given a status starts as not in a batch, so the details screen has a
      // real value to show and compare. The write takes two bytes, the status and its terminator.
      if (blank_text(status, 1)) std::snprintf(status, 2, "%c", planning_status::not_in_batch);
      transport_details_screen(status, plan_key, 0);
    } else {
      // The status comes from the caller's copy here, and the final 1 makes the screen display
      // only.
      transport_details_screen(planning_status, plan_key, 1);
    }
  }
  // The keys are put back after abandon as well, because the menu set its own before the choice
  // was made.
  if (live) rebuild_line_keys(*order, *line, mode, kind, condition, form);
  *Getfnkey() = 0;
}

void order_transport_enquiry(const char* order_number, const ophead_xstruct* header_ext) {
  char plan_key[15];
  char status[2] = "";
  const char level = header_ext->planning_level[0];
  if (level == planning_level::by_order) {
    // Ten characters of order number and four blanks in place of the line number make the
    // 14-character key of the order itself.
    std::snprintf(plan_key, sizeof plan_key, "%-10.10s    ", order_number);
    std::snprintf(status, sizeof status, "%.1s", header_ext->planning_status);
  } else if (level == planning_level::by_line) {
    // The pick fills plan_key with the key of the chosen line, 14 characters and a terminator;
    // leaving the browse without accepting ends the enquiry quietly.
    if (!order_line_pick(order_number, plan_key)) return;
    char key[121];
    std::snprintf(key, sizeof key, "%s", plan_key);
    opdet_rec row{};
    opdet_xstruct ext{};
    // The status lies in the line's extension columns, which the pick does not return, so the line
    // is read again with the extension selected.
    FXSelect(opdet_file, 1033);
    if (!FileReadx(opdet_file, 1, -1, "D", 1, key, 0, &row, &ext, 0, 0, sizeof ext)) return;
    std::snprintf(status, sizeof status, "%.1s", ext.planning_status);
  } else {
    fpopmsg("no_planning", 0);
    return;
  }
  // Mode 0 and the null contexts keep the menu out of its live branches, so the null header is
  // never used.
  transport_menu(nullptr, nullptr, nullptr, header_ext, plan_key, status, 0, 0, 0, "");
}
