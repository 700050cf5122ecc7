// Raising the events of a print output: which events of a kind run for a
// row, with which view of the rows, and running one of them.
#include <vector>

#include "platform/core/output/log_internal.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/value.h"
#include "src/qel/eval/value_heap.h"
#include "src/qel/eval/variables.h"
#include "src/qel/output/streams.h"
#include "src/qel/run/exec.h"

namespace qel {
namespace {

constexpr const char* kEventsSource = "src/qel/output/events.cpp";

// Keeps the order of the declaration list, which events_raise_group relies on to decide which
// groups a break reaches.
std::vector<const event_decl*> events_of_kind(const out_stream& s, int kind) {
  std::vector<const event_decl*> found;
  for (const event_decl* e = s.decl->events; e; e = e->next) {
    if (e->kind == kind) found.push_back(e);
  }
  return found;
}

// Runs one event's statements and prints what they placed. With the
// previous-row view the row variable reads as the previous row, and its
// previous row as the one before.
void events_run_one(out_stream& s, const event_decl& e, bool previous_view) {
  output_run& run = output_state();
  // Saved because this function nests: flush_event may break the page, which raises trailer and
  // header events through here before the outer event is done.
  out_stream* outer = run.current_stream;
  const event_decl* outer_event = run.current_event;
  run.current_stream = &s;
  run.current_event = &e;
  page_state& ps = state_in_use(s);
  ps.line = 1;
  if (!run.tiretain) ps.retain = 0;
  ps.skip_before = 0;
  ps.skip_after = 0;
  const auto sub = s.subforms.find(&e);
  // An event without a subform gets null here, and the layout then prints no background for it.
  ps.subform = sub == s.subforms.end() ? nullptr : sub->second;
  sym_entry* row = s.variable;
  rval* current = row->current;
  rval* old = row->old;
  // With rows A, B and C read and C current, the statements see B as the row and A as its previous
  // row.
  if (previous_view) {
    row->current = old;
    row->old = s.before_previous;
  }
  exec_stmt(e.statements, e.kind);
  // The view must be undone before flush_event. A page event raised there picks its own view, and
  // shifting an already shifted row would read one row too far back.
  row->current = current;
  row->old = old;
  flush_event(s);
  run.current_stream = outer;
  run.current_event = outer_event;
}

// Both key values are read on the value heap and released again, so the result is taken before the
// release.
bool events_key_changed(const event_decl& e) {
  value_heap* heap = current_heap();
  heap_mark_rec* mark = heap_mark(heap);
  const bool changed = val_differs(var_value(e.key), var_old_value(e.key)) != 0;
  heap_release(heap, mark);
  return changed;
}

// The first pass finds the changed keys, the second runs the events. With three groups of which
// only the second changed, and not forced, EV_BEFORE runs the second and third, while EV_AFTER
// runs the first and second. A forced EV_AFTER with no change runs them all.
void events_raise_group(out_stream& s, int event, bool forced) {
  output_run& run = output_state();
  const std::vector<const event_decl*> list = events_of_kind(s, event);
  std::vector<bool> changed(list.size());
  int break_at = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    changed[i] = events_key_changed(*list[i]);
    if (!changed[i]) continue;
    if (event == EV_BEFORE && break_at < 0) break_at = static_cast<int>(i);
    if (event == EV_AFTER) break_at = static_cast<int>(i);
  }
  // Until the first value is printed, a need that does not fit then breaks the page at once
  // instead of before the next event's output.
  if (break_at >= 0 && event == EV_BEFORE) run.break_on_need = true;
  if (break_at < 0 && !forced) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int at = static_cast<int>(i);
    if (event == EV_BEFORE) {
      if (!forced && !changed[i] && at < break_at) continue;
      run.header_previous = false;
      run.trailer_previous = false;
      events_run_one(s, *list[i], false);
      continue;
    }
    // Set again for each event, because flush_event clears header_previous at an event's last
    // line, so that a header after it reads the current row. It does so only while raising is
    // false, which keeps nested page events from clearing it.
    run.after_group_running = true;
    run.header_previous = true;
    run.trailer_previous = true;
    run.raising = false;
    events_run_one(s, *list[i], true);
    run.after_group_running = false;
    if (at == break_at) break;
  }
}

}  // namespace

void raise_event(out_stream& s, int event, bool forced) {
  output_run& run = output_state();
  if (event < 0 || event > EV_TRAILER) s_badcase(kEventsSource, __LINE__, "raise_event");
  // While an after-group event runs, a page break inside it must keep the previous-row view, so
  // the flag is left alone then.
  if (!run.after_group_running) run.header_previous = false;
  run.raising = true;
  // With tiretain set, events_run_one no longer clears the retained count, so it is cleared here,
  // once per raised event.
  if (run.tiretain && event != EV_FIRST) s.body.retain = 0;
  if (event == EV_BEFORE || event == EV_AFTER) {
    events_raise_group(s, event, forced);
  } else {
    if (event == EV_ROW) {
      run.trailer_previous = false;
      run.header_previous = false;
    }
    const std::vector<const event_decl*> list = events_of_kind(s, event);
    const bool previous_view = event == EV_LAST || (event == EV_HEADER && run.header_previous) ||
                               (event == EV_TRAILER && run.trailer_previous);
    // Outside the group kinds just the first declared event of a kind runs.
    if (!list.empty()) events_run_one(s, *list.front(), previous_view);
  }
  run.raising = false;
}

}  // namespace qel
