// The selection form of an order-raising run: which kinds of order, which
// planned records (cut-off date, records without due date), the order date
// of new orders, routes and supersession of works orders, and whether the
// run goes to the background.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/alternatives/alternative_choice.h"
#include "src/mrp/alternatives/alternative_search.h"
#include "src/mrp/alternatives/alternative_tables.h"
#include "src/mrp/bmassh_table.h"
#include "src/mrp/raising/raise_run.h"
#include "src/mrp/requisitions/requisition_status_entry.h"

namespace {

// Asks the operator which orders to raise and turns the answers into the kinds and dates the run
// works with. The selection lists the fields that apply, then repeats the form until the answers
// pass the check or the user abandons it; a refused answer puts the cursor back on its field. For
// a single planned works order, F8 leads on to the choice of BOM and route, and a run that raises
// requisitions asks for their status. Abandoning either of these returns to the form. The answers
// are kept in run.answers, whose buffers the form edits directly.
bool raise_form_one_of(const char* answer, const char* allowed) {
  return answer[0] != '\0' && std::strchr(allowed, answer[0]) != nullptr;
}

// The kinds from the first answers; null, or the message of the refusal.
const char* raise_form_kinds(mr_raise_run& run, const char** field) {
  mr_raise_answers& a = run.answers;
  // Starts from zero in each round of the form, since the kinds are partly built up with |= and an
  // earlier round's bits would remain.
  a.kinds = 0;
  const char choice = char_lower(a.kind_choice[0]);
  // An 'r' counts only while requisitions are in use. A type P record with neither a valid 'p' nor
  // 'r' is refused; a record of another type has its choice fixed to "w" and ends up as works.
  if (run.direct) {
    if (choice == 'p') {
      a.kinds = mr_kind::purchase;
    } else if (choice == 'r' && run.settings.requisitions) {
      a.kinds = mr_kind::requisition;
    } else if (run.record.type == 'P') {
      *field = "purch_req";
      return "po_or_wo_invalid";
    } else {
      a.kinds = mr_kind::works;
    }
    return nullptr;
  }
  // Works orders and purchases are two separate questions here and combine as bits: y and r give
  // works | requisition, n and r requisition alone. Both answered n leaves 0, which is refused.
  if (run.settings.requisitions) {
    switch (char_lower(a.raise_works[0])) {
      case 'y': a.kinds = mr_kind::works; break;
      case 'n': break;
      default: *field = "raise_works_orders"; return "wo_invalid";
    }
    switch (char_lower(a.purchase_type[0])) {
      case 'p': a.kinds |= mr_kind::purchase; break;
      case 'r': a.kinds |= mr_kind::requisition; break;
      case 'n': break;
      default: *field = "purchase_type"; return "po_invalid";
    }
    if (a.kinds == 0) {
      *field = "purchase_type";
      return "must_raise_something";
    }
    return nullptr;
  }
  // Without requisitions one answer covers both kinds, 'b' standing for purchase and works
  // together.
  switch (choice) {
    case 'p': a.kinds = mr_kind::purchase; break;
    case 'w': a.kinds = mr_kind::works; break;
    case 'b': a.kinds = mr_kind::purchase | mr_kind::works; break;
    default: *field = "purchase_works"; return "po_or_wo_invalid";
  }
  return nullptr;
}

// A supersession answer: y or n in either case, n switching it off.
const char* raise_form_supersession(const char* answer, int* supersession, const char* message) {
  // A setting that is already 0 leaves nothing to switch off, so the answer is not looked at.
  if (!UsingDA0492() || *supersession == 0) return nullptr;
  if (!raise_form_one_of(answer, "yYnN")) return message;
  if (char_lower(answer[0]) == 'n') *supersession = 0;
  return nullptr;
}

// One field as the form input takes it. The buffer points into run.answers, so the run has to
// outlive the list.
struct raise_form_field {
  const char* name;
  char* buffer;
  const char* picture;
};

// The fields offered, in their order, with the answers fixed for the others.
std::vector<raise_form_field> raise_form_fields(mr_raise_run& run) {
  mr_raise_answers& a = run.answers;
  const mr_raise_settings& s = run.settings;
  std::vector<raise_form_field> fields;
  if (run.direct) {
    // The question is put only where there is a choice, a planned purchase with requisitions in
    // use. Otherwise the answer is fixed from the record's type, and for a purchase also shown on
    // the form.
    if (run.record.type == 'P' && s.requisitions) {
      fields.push_back({"purch_req", a.kind_choice, "S1"});
    } else {
      const char* fixed = run.record.type == 'P' ? "p" : "w";
      std::snprintf(a.kind_choice, sizeof a.kind_choice, "%s", fixed);
      if (run.record.type == 'P') putfield(run.form, "purch_req", fixed, 0);
    }
  } else if (s.po_installed && s.requisitions) {
    fields.push_back({"raise_works_orders", a.raise_works, "Y1"});
    fields.push_back({"purchase_type", a.purchase_type, "L1"});
  } else if (s.po_installed) {
    fields.push_back({"purchase_works", a.kind_choice, "S1"});
  } else {
    // With no purchase ordering, works orders are the one kind left, so the answer is fixed and
    // shown without being asked.
    std::snprintf(a.kind_choice, sizeof a.kind_choice, "w");
    putfield(run.form, "purchase_works", "w", 0);
  }
  fields.push_back({"no_due_date", a.no_due_date, "S1"});
  // A batch run may meet works orders at any time, whereas a direct run knows the type of its one
  // record.
  const bool works_possible = !run.direct || run.record.type == 'W';
  if (s.bom_supersession != 0 && works_possible) {
    // The label is put on the form together with the field, so it does not appear when the
    // question is left out.
    putfield(run.form, "bom_supers", fmsg("load_bom_supers", 0), 0);
    getinitval(run.form, "load_bom_supers", a.load_bom_supers, sizeof a.load_bom_supers);
    fields.push_back({"load_bom_supers", a.load_bom_supers, "S1"});
  } else {
    std::snprintf(a.load_bom_supers, sizeof a.load_bom_supers, "n");
  }
  if (s.ws_installed) {
    getinitval(run.form, "load_routes", a.load_routes, sizeof a.load_routes);
    fields.push_back({"load_routes", a.load_routes, "S1"});
    if (s.route_supersession != 0 && works_possible) {
      putfield(run.form, "route_supers", fmsg("load_route_supers", 0), 0);
      getinitval(run.form, "load_route_supers", a.load_route_supers, sizeof a.load_route_supers);
      fields.push_back({"load_route_supers", a.load_route_supers, "S1"});
    } else {
      std::snprintf(a.load_route_supers, sizeof a.load_route_supers, "n");
    }
  } else {
    // mr_raise_answers_check demands y or n for load_routes even when the field is not offered, so
    // the answer must be fixed here.
    std::snprintf(a.load_routes, sizeof a.load_routes, "n");
    std::snprintf(a.load_route_supers, sizeof a.load_route_supers, "n");
    putfield(run.form, "load_routes", "n", 0);
  }
  // The buffers are filled with the form's initial values before the input starts, as these fields
  // are offered in every run.
  getinitval(run.form, "cutoff_date", a.cutoff_date, sizeof a.cutoff_date);
  getinitval(run.form, "order_date", a.order_date, sizeof a.order_date);
  getinitval(run.form, "background", a.background, sizeof a.background);
  fields.push_back({"cutoff_date", a.cutoff_date, "D8"});
  fields.push_back({"order_date", a.order_date, "S1"});
  fields.push_back({"background", a.background, "S1"});
  return fields;
}

// Positions count from 1, as the form input expects for its start field. A name that is not
// offered, or an empty one, gives the first field.
int raise_form_field_number(const std::vector<raise_form_field>& fields, const char* name) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (std::strcmp(fields[i].name, name) == 0) return static_cast<int>(i) + 1;
  return 1;
}

void raise_form_lower(char* answer) { answer[0] = char_lower(answer[0]); }

// The day the supersession of a works order is judged on.
long raise_form_supersession_day(const mr_raise_run& run) {
  // Without supersede_on_start the record's day decides. With it, order_day is used if the
  // operator chose 'r' and the record has one, otherwise today.
  if (!run.settings.supersede_on_start) return run.record.day;
  const bool planned = char_lower(run.answers.order_date[0]) == 'r' && run.record.order_day > 0;
  return planned ? run.record.order_day : run.today;
}

// F8 in direct mode: the BOM and route of the works order chosen now. False
// when the user abandoned a choice (the form is entered again).
bool raise_form_choose_bom_and_route(mr_raise_run& run) {
  mr_raise_answers& a = run.answers;
  // Clears what an earlier F8 round chose, so that an abandoned or changed choice leaves nothing
  // behind.
  a.bom_kind = a.route_kind = 0;
  for (char* key : {a.superseding_bom, a.chosen_bom, a.superseding_route, a.chosen_route}) key[0] = '\0';
  char product[23];
  // The key is 22 characters read from the start of warehouse, the same length as the 2 + 20 split
  // of assembly_key below.
  std::snprintf(product, sizeof product, "%-22.22s", run.record.warehouse);
  const long day = raise_form_supersession_day(run);
  bmassh_rec header{};
  bom_alt_xref_rec xref{};
  if (run.settings.bom_supersession != 0 && bom_superseding_find(product, &header, &xref, static_cast<int>(day))) {
    alternative_key_text(a.superseding_bom, header.assembly_key);
    // Setting 1 asks the operator. With another non-zero setting bom_kind stays 0, and the
    // superseding BOM found is handed on to bom_alternatives below.
    if (run.settings.bom_supersession == 1) {
      const std::string name = field_text(header.assembly_key + 2, 20), variant = field_text(header.assembly_key, 2);
      allowkey(fkey::abandon, fkey::accept, 0);
      const int key = poplist(fmsg("bom_superseded", trimmed_right(product).c_str(), name.c_str(), variant.c_str(), 0),
                              fmsg("list_19", 0), 0);
      allowkey(0);
      // Accepting settles on the superseding BOM and skips the alternatives. Any other key drops
      // it, so that bom_alternatives starts without one.
      if (key == fkey::accept)
        a.bom_kind = 'S';
      else
        a.superseding_bom[0] = '\0';
    }
  }
  if (a.bom_kind != 'S') {
    int is_master = 0;
    a.bom_kind = bom_alternatives(product, a.chosen_bom, &is_master, &header, &xref, a.superseding_bom, 0);
    // Zero means the choice was abandoned; the caller then shows the form again.
    if (a.bom_kind == 0) return false;
  }
  // Without ws_installed no route is chosen, and route_kind keeps the 0 set above.
  if (!run.settings.ws_installed) return true;
  char default_route[23] = "";
  // The cross reference's default route is proposed for a BOM other than a superseding one; for
  // 'S' the proposal stays empty.
  if (a.bom_kind != 'S' && !blank(xref.default_route, 22)) alternative_key_text(default_route, xref.default_route);
  a.route_kind = route_alternative_choose(product, a.chosen_route, 8, static_cast<int>(day),
                                          run.settings.route_supersession, a.superseding_route, default_route);
  return a.route_kind != 0;
}

// The status the run's requisitions get; false when the operator
// abandoned it (the form is entered again).
// In direct mode the purchase schedule of the planned purchase is asked
// with it (and its supplier settled); both are kept with the answers, since
// the record is read again before it is raised.
bool raise_form_requisition_status(mr_raise_run& run) {
  // Seeded with the status from the last round, so that coming back to the form does not lose it.
  char status[2] = {run.answers.requisition_status, '\0'};
  mr_raise_answers& a = run.answers;
  if (run.direct) {
    // The entry works on a copy, which leaves run.record as it was read; the schedule number is
    // picked out of the copy afterwards.
    mr_planned_record planned = run.record;
    std::snprintf(a.schedule_supplier, sizeof a.schedule_supplier, "%s",
                  field_text(planned.supplier, sizeof planned.supplier).c_str());
    if (!pq_status_entry(status, &planned, a.schedule_supplier)) return false;
    std::snprintf(a.schedule_number, sizeof a.schedule_number, "%.10s", planned.schedule_number);
    // Set only after the entry was completed; an abandoned entry has returned before this.
    a.schedule_entered = true;
  } else if (!pq_status_entry(status)) {
    return false;
  }
  a.requisition_status = status[0];
  return true;
}

}  // namespace

// Checks and settles the answers in one pass. On a refusal it returns the message and names the
// field; on success it returns null, with kinds, cutoff_day and the lower-case answers set for the
// run.
const char* mr_raise_answers_check(mr_raise_run& run, const char** field) {
  mr_raise_answers& a = run.answers;
  if (const char* fault = raise_form_kinds(run, field)) return fault;
  if (!raise_form_one_of(a.load_routes, "YyNn")) {
    *field = "load_routes";
    return "load_routes_invalid";
  }
  if (!blank(a.cutoff_date)) {
    const long day = datchk(a.cutoff_date);
    // Today itself is accepted; an unreadable date or an earlier day is refused. A blank cut-off
    // skips this test.
    if (day <= 0 || day < run.today) {
      *field = "cutoff_date";
      return "cutoff_date_invalid";
    }
  }
  if (!raise_form_one_of(a.order_date, "RrTt")) {
    *field = "order_date";
    return "order_date_invalid";
  }
  if (!raise_form_one_of(a.background, "YyNn")) {
    *field = "background";
    return "background_invalid";
  }
  // A blank answer counts as y and is filled in before the check, which would refuse an empty one.
  if (blank(a.no_due_date)) std::snprintf(a.no_due_date, sizeof a.no_due_date, "y");
  if (!raise_form_one_of(a.no_due_date, "yn")) {
    *field = "no_due_date";
    return "due_date_invalid";
  }
  *field = "load_bom_supers";
  // The field is named before each of these two checks, as each can refuse just one, and cleared
  // once both have passed.
  if (const char* fault = raise_form_supersession(a.load_bom_supers, &run.settings.bom_supersession,
                                                  "bom_super_invalid"))
    return fault;
  *field = "load_route_supers";
  if (const char* fault = raise_form_supersession(a.load_route_supers, &run.settings.route_supersession,
                                                  "route_super_invalid"))
    return fault;
  *field = nullptr;
  // Later steps compare with lower case: po_rows_fill_header tests order_date for 'r', so an "R"
  // left as typed would be taken as today's date.
  for (char* answer : {a.kind_choice, a.load_routes, a.order_date, a.background}) raise_form_lower(answer);
  // A blank cut-off becomes day 999999, so that the run always has a day number to compare with.
  a.cutoff_day = blank(a.cutoff_date) ? 999999 : datchk(a.cutoff_date);
  return nullptr;
}

bool mr_raise_selection(mr_raise_run& run) {
  std::vector<raise_form_field> fields = raise_form_fields(run);
  // The form input takes a flat list of name, buffer and picture for each field, closed by a 0. It
  // is built once, and the buffers keep the answers between rounds.
  std::vector<screen_detail::Arg> args;
  for (const raise_form_field& f : fields) {
    args.push_back(screen_detail::to_arg(f.name));
    args.push_back(screen_detail::to_arg(f.buffer));
    args.push_back(screen_detail::to_arg(f.picture));
  }
  args.push_back(screen_detail::to_arg(0));
  // F8 is offered for a single planned works order with DA0492 on; in other runs the key is
  // refused like any unknown one.
  const bool choices = run.direct && UsingDA0492() && run.record.type == 'W';
  int start = 1;
  for (;;) {
    if (choices) {
      fkeys(fmsg("list_189", 0), 0);
      setkeys(fkey::abandon, 1, fkey::f8, 1, fkey::accept, 1, 0);
    } else {
      fkeys(fmsg("list_19", 0), 0);
      setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    }
    WRecordSourceLocation("GET", __FILE__, __LINE__);
    getfield_list(run.form, start, 1, args);
    const int key = *Getgotkey();
    if (key == fkey::abandon) {
      fkeys("", 0);
      return false;
    }
    // Other keys ring the bell and return to the form before any answer is checked.
    if (key != fkey::accept && !(choices && key == fkey::f8)) {
      bell();
      continue;
    }
    const char* field = nullptr;
    if (const char* fault = mr_raise_answers_check(run, &field)) {
      fpopmsg(fault, 0);
      // The next round starts on the field that was refused.
      start = raise_form_field_number(fields, field ? field : "");
      continue;
    }
    // F8 passes the same check as accept, and once the choices are made it completes the form as
    // well. An abandoned choice returns to the form.
    if (key == fkey::f8 && !raise_form_choose_bom_and_route(run)) continue;
    // Asked after the check, because only then is it known whether requisitions are among the
    // kinds.
    if ((run.answers.kinds & mr_kind::requisition) && !raise_form_requisition_status(run)) continue;
    fkeys("", 0);
    return true;
  }
}
