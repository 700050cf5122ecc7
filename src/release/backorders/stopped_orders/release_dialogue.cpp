// The settings of the release of stopped orders and its selection dialogue.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/screens/main_form.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/release/backorders/stopped_orders/release_run.h"
#include "src/release/backorders/stopped_orders/release_status_range.h"

namespace {

// Reads the settings of a release run and then asks the operator which orders it takes. The
// settings must come first, because the part-release, transport and customised flags choose the
// prompts, the bound fields and the checks. The dialogue then loops over prompts, input and checks
// until a selection passes or the operator abandons. A check answers with the field number where
// input resumes, and 0 means it passed. An accepted selection leaves its answers, and the ranges
// worked out from them, in the run.
constexpr const char* main_form = "main";

// Binds the selection fields of the form in their order; the number bound.
int bind_selection(release_run& run) {
  // Fields are numbered from 1 in the order they are bound, and the total goes to the input call.
  // A part-release run with transport and customised fields binds 9 + 2 + 8 + 3 = 22.
  int count = 0;
  auto bind = [&](const char* field, char* buffer, const char* format) {
    AccessScreen(bindkind::input, nullptr, nullptr, ++count, field, 0, buffer, format, 0, 0);
  };
  bind("select", run.select, "L1");
  bind("order1", run.order1, "S10");
  bind("order2", run.order2, "S10");
  bind("alpha1", run.alpha1, "S8");
  bind("alpha2", run.alpha2, "S8");
  bind("date1", run.date1, "D8");
  bind("date2", run.date2, "D8");
  bind("status", run.status, "S3");
  bind("interact", run.interact, "S1");
  if (run.part_release) {
    bind("cr_check_2", run.cr_check_2, "L1");
    bind("partial", run.partial, "L1");
  } else {
    bind("cr_check", run.cr_check, "L1");
  }
  if (run.transport) {
    release_transport_ranges& ranges = run.ranges;
    bind("carrier_range_from", ranges.carrier_from, "S3");
    bind("carrier_range_to", ranges.carrier_to, "S3");
    bind("del_range_from", ranges.delivery_from, "S3");
    bind("del_range_to", ranges.delivery_to, "S3");
    bind("batch_range_from", ranges.batch_from, "S8");
    bind("batch_range_to", ranges.batch_to, "S8");
    bind("load_range_from", ranges.load_from, "S8");
    bind("load_range_to", ranges.load_to, "S8");
  }
  if (run.customised) {
    bind("convert_fwd", run.convert_fwd, "Y1");
    bind("cusno1", run.cusno1, "S8");
    bind("cusno2", run.cusno2, "S8");
  }
  return count;
}

void show_prompts(const release_run& run) {
  if (run.part_release)
    putfield(main_form, "cr_check_prompt", fmsg("cr_check_prompt_2", 0), "partial_prompt",
             fmsg("partial_prompt", 0), 0);
  else
    putfield(main_form, "cr_check_prompt", fmsg("cr_check_prompt_1", 0), 0);
  if (run.customised)
    putfield(main_form, "convert_prompt", fmsg("convert_prompt", 0), "cusno_prompt", fmsg("cusno_prompt", 0), 0);
  if (run.transport)
    putfield(main_form, "carrier_range_prompt", fmsg("tp_carrier_rnge_prpt", 0), "del_range_prompt",
             fmsg("tp_del_meth_prpt", 0), "batch_range_prompt", fmsg("tp_batch_rnge_prpt", 0), "load_range_prompt",
             fmsg("tp_load_rnge_prpt", 0), 0);
}

// The cast to unsigned char is needed because tolower is undefined for negative character values.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// A one-character answer among the allowed ones.
bool answer_in(const char* answer, const char* allowed) {
  // The empty answer is tested first because strchr also finds the terminating null, so a blank
  // field would otherwise pass.
  return answer[0] != '\0' && std::strchr(allowed, answer[0]) != nullptr;
}

// The checks of an entered selection: 0 when it passes, else the field
// number input resumes at (after the message).
int check_selection(release_run& run) {
  auto refuse = [](const char* message, const char* field) {
    fpopmsg(message, 0);
    const int number = getfieldno(field, 0);
    // A field that is not found falls back to field 1, since a returned 0 would read as a passed
    // check.
    return number > 0 ? number : 1;
  };
  // Answers are lowercased in place because later code compares them with lowercase letters only.
  run.select[0] = lower(run.select[0]);
  if (!answer_in(run.select, "yn")) return refuse("invalid_select", "select");
  // A blank status is refused only where the form has the field; a form without it gets "1-4", as
  // the operator could not fill it in. The interact answer below follows the same rule with "y".
  if (blank_text(run.status, 3)) {
    if (field_exists(main_form, "status")) return refuse("field_blank", "status");
    std::snprintf(run.status, sizeof run.status, "1-4");
    putfield(main_form, "status", run.status, 0);
  }
  const release_status_range range = check_status_range(run.status);
  if (range.message) return refuse(range.message, "status");
  run.status_from = range.from;
  run.status_to = range.to;
  if (blank_text(run.interact, 1)) {
    if (field_exists(main_form, "interact")) return refuse("field_blank", "interact");
    std::snprintf(run.interact, sizeof run.interact, "y");
  }
  run.interact[0] = lower(run.interact[0]);
  if (!answer_in(run.interact, "yn")) return refuse("invalid_select", "interact");
  if (run.part_release) {
    // '1' runs the credit check on each order, '3' leaves it out for orders already at status '4',
    // and '2' runs none.
    if (!answer_in(run.cr_check_2, "123")) {
      poplist(fmsg("cr_check_mesg1", 0), fmsg("cr_check_mesg2", 0), fmsg("press_return", 0), nullptr);
      const int number = getfieldno("cr_check_2", 0);
      return number > 0 ? number : 1;
    }
    run.partial[0] = lower(run.partial[0]);
    if (!answer_in(run.partial, "yn")) {
      poplist(fmsg("partial_select", 0), fmsg("press_return", 0), nullptr);
      const int number = getfieldno("partial", 0);
      return number > 0 ? number : 1;
    }
  } else {
    run.cr_check[0] = lower(run.cr_check[0]);
    if (!answer_in(run.cr_check, "yn")) return refuse("invalid_select", "cr_check");
  }
  return 0;
}

// The ranges made ready for the walk: days of the dates, the highest text
// for an empty upper end. A typed end is blank-padded to the field's width,
// as the stored keys are, so that the last order or code of a range is in it.
void prepare_ranges(release_run& run) {
  const std::string high(10, GetHighCharVal());
  // Day 0 and day 999999 stand for open ends. The dialogue tests for the same two values before it
  // shows the dates.
  run.day1 = blank_text(run.date1, 8) ? 0 : datchk(run.date1);
  run.day2 = blank_text(run.date2, 8) ? 999999 : datchk(run.date2);
  run.order_to = blank_text(run.order2, 10) ? high : fit_text(run.order2, 10);
  run.alpha_to = blank_text(run.alpha2, 8) ? high : fit_text(run.alpha2, 8);
  run.cusno_to = blank_text(run.cusno2, 8) ? high : fit_text(run.cusno2, 8);
}

}  // namespace

int release_input(int count, int start, const char* kind, int line) {
  // The two keys are active only during this input and are switched off again before the return,
  // so a caller has to go through here for each round.
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  fkeys(join_msgs("1", "f9_accept"), 0);
  WRecordSourceLocation(kind, "oprel", line);
  newget(count, start, 1);
  setkeys(0);
  fkeys(0);
  return *Getfnkey();
}

void release_read_settings(release_run& run) {
  // The date and time are refreshed first, because today, the forward limit and the credit cut-off
  // are all worked out from the system date.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const long today = datchk(Getsysdate());
  // Only the exact text "NO" turns stock off; another value, or an empty one, leaves it in use.
  run.stock_in_use = std::string(SysKeyValue("ST_INSTAL", "10")) != "NO";
  run.back_ordering = SysKeyYes("OPBACKORD", "10") != 0;
  run.qty_decimals = SysKeyInt("STQTYDEC", "10");
  // With today as day 1000 and 30 forward days the limit is 1030, and a status '1' order required
  // on day 1030 or later is passed over.
  run.forward_limit = today + SysKeyInt("OPFWDDAYS", "10");
  run.part_release = OPPartRelease() != 0;
  run.customised = UsingDA0282() != 0;
  run.transport = UsingDA0746And0820() != 0;
  // When this is set, orders of customers with a limit of 0 or more are judged by
  // CheckCustomerCredit instead of release_credit_check.
  run.general_credit = SysKeyYes("SLCREDGEN", "10") || (UsingDA0417() && UsingDA0799());
  release_credit_settings& credit = run.credit;
  credit.statement_orders = SysKeyYes("OPSTATORD", "10") != 0;
  credit.outstanding_orders = SysKeyYes("OPOUTORD", "10") != 0;
  credit.settlement_off = SysKeyYes("OPSLCRED", "10") != 0;
  credit.by_item_date = SysKeyValue("SLCRCHECK", "10")[0] == 'I';
  credit.cash_items = UsingDA0417() != 0;
  credit.dated_conversion = UsingDA0659() != 0;
  // With today as day 1000 and 30 credit days the cut-off is 970: an aged item dated 969 puts the
  // customer over, one dated 970 does not.
  credit.cutoff_day = today - SysKeyInt("SLCREDDAYS", "10");
  credit.local_decimals = SysKeyInt("LOCALDEC", "10");
  std::snprintf(credit.period, sizeof credit.period, "%.2s", SysKeyValue("SLPERIOD", "10"));
  sl_currency_settings(FileHandle(0, 1), credit.year, credit.currency_type, credit.base_currency);
}

bool release_selection_dialogue(release_run& run, int first) {
  int start = first;
  for (;;) {
    show_prompts(run);
    const int key = release_input(bind_selection(run), start, "VALIDGET", 1);
    if (key == fkey::abandon) return false;
    // Another key neither accepts nor abandons, so the form is bound again and input restarts at
    // the same field.
    if (key != fkey::accept) continue;
    start = check_selection(run);
    if (start != 0) continue;
    // This decides how the credit check tells of a missing exchange rate: as a pop-up when
    // somebody is there to answer it, in the log otherwise.
    run.credit.interactive = !run.unattended();
    if (run.select[0] == 'n') {
      // The ranges are worked out from the typed fields without changing them, so this can run
      // again when the transport check below sends the operator back.
      prepare_ranges(run);
    }
    if (run.transport) {
      start = tp_range_check(run.ranges);
      if (start != 0) continue;
    }
    if (run.select[0] == 'n') {
      char shown[9];
      // Open ends are skipped, so a date left blank stays blank on the form instead of showing a
      // converted 0 or 999999.
      if (run.day1) putfield(main_form, "date1", datconv(shown, run.day1), 0);
      if (run.day2 != 999999) putfield(main_form, "date2", datconv(shown, run.day2), 0);
    }
    return true;
  }
}
