// Print outputs: the streams rows are written to, processing a row through
// its events, sorted outputs, the finish of the run, and the statements
// that events run (`print', `header', `trailer', `retain', `need',
// `newpage').
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/output/log_internal.h"
#include "platform/core/output/report_fields.h"
#include "platform/core/output/xml_output.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/value.h"
#include "src/qel/eval/value_heap.h"
#include "src/qel/eval/variables.h"
#include "src/qel/input/row_file.h"
#include "src/qel/output/db_printing.h"
#include "src/qel/output/forms.h"
#include "src/qel/output/output.h"
#include "src/qel/output/streams.h"
#include "src/qel/output/transfer.h"
#include "src/qel/run/run_log.h"
#include "src/qel/run/value_dump.h"
#include "src/qel/state.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

// Rows enter through ou_write, which finds or makes the stream for an output variable and its
// destination, then either runs the row's events at once or stores the row until output_finish
// sorts and replays it. Statements run by those events take no stream argument: they reach it
// through current_stream in the shared output_run, and all but ou_print fail when none is set.
// output_setup has to run before the first write because it clears that shared state.
// output_finish raises the closing events, closes and frees streams and destinations, and clears
// the state again.
constexpr const char* kStreamsSource = "src/qel/output/streams.cpp";

// Only the first trailer event counts. Its height is the larger of the declared rows and its
// subform's lines, plus the header and trailer counts, a negative one taken as 0: 2 declared rows,
// a subform of 5 lines and counts of 1 and -1 give 6.
int streams_trailer_size(const out_stream& s) {
  const output_decl& decl = *s.decl;
  const event_decl* trailer = nullptr;
  for (const event_decl* e = decl.events; e && !trailer; e = e->next) {
    if (e->kind == EV_TRAILER) trailer = e;
  }
  if (!trailer) return 0;
  int rows = decl.trailer_rows;
  if (auto sub = s.subforms.find(trailer); sub != s.subforms.end()) rows = std::max(rows, sub->second->lines);
  return rows + std::max(decl.trailer_header_count, 0) + std::max(decl.trailer_trailer_count, 0);
}

// The subforms of the events that name a form; an event whose form has
// no such subform prints without one.
void streams_resolve_forms(out_stream& s) {
  for (const event_decl* e = s.decl->events; e; e = e->next) {
    if (!e->form) continue;
    const subform_desc* sub = find_subform(e->form, e->subform, s.xml);
    if (!sub) continue;
    s.subforms[e] = sub;
    db_printing_form(s, *e);
  }
}

// Names and titles are compared as pointers, so callers must pass interned strings; equal text at
// another address would make a second destination. A file's title is null.
out_dest* streams_find_dest(int kind, const char* name, const char* title) {
  output_run& run = output_state();
  for (out_dest* d : run.dests) {
    if (d->kind == kind && d->name == name && d->title == title) return d;
  }
  auto* d = new out_dest;
  d->kind = kind;
  d->name = name;
  d->title = title;
  run.dests.push_back(d);
  return d;
}

const char* streams_constant(const tree_node* node) { return node ? node->left.text : nullptr; }

out_stream& streams_find(sym_entry* variable, const output_decl& decl, const tree_node* paper) {
  output_run& run = output_state();
  const char* given = paper ? streams_constant(paper->left.node) : nullptr;
  // A constant named in the write statement wins over the declaration, and "normal" stands in when
  // neither gives a name.
  const char* name = given ? given : decl.destination_kind ? decl.paper : decl.destination;
  name = intern(name ? name : "normal");
  // Mapping comes before the lookup, so two paper types that end up with the same name and title
  // share one destination.
  if (decl.destination_kind != 0) name = map_paper_type(name);
  const char* title = nullptr;
  if (decl.destination_kind != 0) {
    const char* given_title = paper ? streams_constant(paper->right.node) : nullptr;
    title = given_title ? given_title : decl.title;
    title = intern(title ? title : "Report Output");
  }
  out_dest* dest = streams_find_dest(decl.destination_kind, name, title);
  // One variable written to two destinations gets two streams, each with its own row count, page
  // states and sort file.
  for (out_stream* s : run.streams) {
    if (s->variable == variable && s->dest == dest) return *s;
  }
  auto* s = new out_stream;
  s->decl = &decl;
  s->variable = variable;
  s->dest = dest;
  s->xml = XML(1) != 0 && decl.destination_kind != 0;
  db_printing_stream(*s);
  streams_resolve_forms(*s);
  s->before_previous = rval_new_fixed(variable->base.type);
  // This reads the subforms map, so it must follow streams_resolve_forms; earlier, the trailer
  // would be sized from its declared rows alone.
  s->trailer_size = streams_trailer_size(*s);
  run.streams.push_back(s);
  return *s;
}

void streams_process_row(out_stream& s) {
  ++s.rows;
  if (s.rows % 10 == 0) {
    char count[24];
    std::snprintf(count, sizeof count, "%5ld", s.rows);
    progress("Records written", count);
  }
  open_destination(s);
  if (db_printing_on(s)) output_state().print_number = s.job;
  // The count was raised above, so the first row is row 1. It raises EV_FIRST, while later rows
  // first raise EV_AFTER to end what the previous row had open.
  const bool first = s.rows == 1;
  raise_event(s, first ? EV_FIRST : EV_AFTER, first);
  raise_event(s, EV_BEFORE, first);
  raise_event(s, EV_ROW, false);
  sym_entry* row = s.variable;
  // The order matters: old must be saved before current overwrites it. After rows A and B,
  // before_previous holds A and old holds B, ready for row C.
  rval_copy(s.before_previous, row->old, row->base.type);
  rval_copy(row->old, row->current, row->base.type);
}

bool streams_is_sorted(const output_decl& decl) { return decl.order_sort || (decl.order && !decl.order_is); }

// A sorted output's rows, kept in its record-value file, sorted by the
// order list and processed one by one as if written in that order. The
// sort leaves the file at its first sorted row, which after an odd number
// of merge passes lies in the file's second region, not at its start.
void streams_replay_sorted(out_stream& s) {
  rvalfile* file = s.sort_file;
  s.sort_file = nullptr;
  rf_sort(file, s.decl->order);
  rf_start(file);
  sym_entry* row = s.variable;
  // Writing left the last written row in old; without this the first sorted row would be compared
  // with it as its predecessor.
  rval_tonull(row->current, row->base.type);
  rval_tonull(row->old, row->base.type);
  const long rows = s.rows;
  // Storing the rows already counted them. From zero, streams_process_row sees the first sorted
  // row as row 1 and raises EV_FIRST; the full count is put back after the loop.
  s.rows = 0;
  value_heap* heap = current_heap();
  while (!rf_eof(file)) {
    // Heap values made for one row are released before the next, so a long replay does not pile
    // them up.
    heap_mark_rec* mark = heap_mark(heap);
    rf_read(file, row->current);
    streams_process_row(s);
    heap_release(heap, mark);
  }
  s.rows = rows;
  rf_close(file);
}

out_stream& streams_current(const char* statement) {
  out_stream* s = output_state().current_stream;
  if (!s) s_badcase(kStreamsSource, __LINE__, statement);
  return *s;
}

// A count that as_int cannot deliver, or a negative one such as -3, becomes 0 instead of an error.
int streams_count(const val& count) {
  std::int32_t n = 0;
  if (!as_int(count, &n) || n < 0) return 0;
  return n;
}

void streams_body_only(const char* statement) {
  if (streams_current(statement).in_page_event) {
    qel_runtime_error(0, "cannot use `%s' in header or trailer events", statement);
  }
}

// A value printed into a form field: translated and formatted as the
// field says (left as it is for XML forms, which carry the format), at
// every place the field occurs.
void streams_print_field(out_stream& s, const char* name, print_item item) {
  const subform_desc* sub = state_in_use(s).subform;
  const form_field* field = sub ? find_field(*sub, name) : nullptr;
  // A field that is absent from the running event's subform, or is not an output field, drops the
  // value silently.
  if (!field || !field->output) return;
  if (!item.null) {
    // Trailing blanks are ignored in the comparison. Each pair works on the text the one before it
    // left, so A to B followed by B to C turns A into C.
    for (const auto& [from, to] : field->translations) {
      std::string cut = item.text;
      cut.erase(cut.find_last_not_of(' ') + 1);
      if (cut == from) item.text = to;
    }
    if (!s.xml) {
      item.text = fmtfld(format_is_yesno(field->format) ? yntran(item.text) : item.text, field->format, field->width);
    }
  }
  item.field = field->name;
  item.format = field->format;
  item.width = field->width;
  item.type = field->type;
  for (const form_field* at = field; at; at = at->next_occurrence) {
    // A row or column that is not positive becomes -1: the current line, or right after the item
    // placed before.
    place_item(s, at->row > 0 ? at->row : -1, at->column > 0 ? at->column : -1, item);
  }
}

}  // namespace

output_run& output_state() {
  thread_local output_run run;
  return run;
}

void output_setup(const tree_node* outputs) {
  output_run& run = output_state();
  run = output_run{};
  run.tiretain = std::getenv("TIRETAIN") != nullptr;
  db_printing_setup(outputs);
  // With RWNEWTRN set, transfer tables are dropped here, before any row is written, because
  // transfer_write makes them only at the first row.
  if (!std::getenv("RWNEWTRN")) return;
  for (const tree_node* list = outputs; list; list = list->right.node) {
    const output_decl* decl = output_declaration(list->left.node);
    if (decl && decl->kind == 1) transfer_reset(decl->destination);
  }
}

int ou_write(sym_entry* output, const tree_node* write_statement) {
  const output_decl* decl = output_declaration_of(output);
  if (!decl || decl->kind == 2) s_badcase(kStreamsSource, __LINE__, "ou_write");
  if (decl->kind == 1) {
    transfer_write(output, decl->destination);
    rval_copy(output->old, output->current, output->base.type);
    return 1;
  }
  output_state().tiretain = std::getenv("TIRETAIN") != nullptr;
  out_stream& s = streams_find(output, *decl, write_statement->right.node);
  if (streams_is_sorted(*decl)) {
    // No event runs for a sorted row yet; it is only stored and counted until output_finish
    // replays it.
    if (!s.sort_file) s.sort_file = rf_open(output->base.type);
    rf_write(s.sort_file, output->current);
    ++s.rows;
  } else {
    streams_process_row(s);
  }
  // For a sorted output this is the only update of old at write time, as streams_process_row has
  // not run.
  rval_copy(output->old, output->current, output->base.type);
  return 1;
}

void output_finish() {
  output_run& run = output_state();
  // Streams exist only for outputs that were written to, so an output without rows raises no
  // closing events.
  for (out_stream* s : run.streams) {
    if (db_printing_on(*s)) run.print_number = s->job;
    if (s->sort_file) streams_replay_sorted(*s);
    // The closing events' values are a record of their own.
    if (db_printing_on(*s)) ++s->rows;
    raise_event(*s, EV_AFTER, true);
    raise_event(*s, EV_LAST, true);
  }
  // Closing waits for a second pass because streams can share a destination: closing it after the
  // first stream's events would cut off the others. For the same reason destinations are deleted
  // only after this loop.
  for (out_stream* s : run.streams) {
    if (s->dest->open && on_paper(*s)) {
      page_break(*s, true);
      db_printing_close(*s);
    }
    close_destination(*s->dest);
    db_printing_discard(*s->dest);
    rval_free_fixed(s->before_previous, s->variable->base.type);
    delete s;
  }
  for (out_dest* d : run.dests) delete d;
  db_printing_finish();
  run = output_run{};
  forms_reset();
  // This comes last because a table that fails to close ends the run, and by then the print
  // outputs are closed.
  transfer_finish();
}

void ou_print(const tree_node* print_statement, int event) {
  const val value = ev_expr(print_statement->right.node);
  out_stream* s = output_state().current_stream;
  // Outside an event there is no page to lay out, so the value goes straight to standard output.
  if (!s || event < 0) {
    prval(stdout, value);
    std::fputc('\n', stdout);
    // What the report prints is its output: a line that cannot be written
    // ends the run rather than let it end as done.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      qel_runtime_error(0, "cannot write to the standard output");
    }
    return;
  }
  const tree_node* position = print_statement->left.node;
  print_item item;
  item.source_line = print_statement->at.line;
  item.event = event;
  item.from = output_state().current_event;
  if (value.type->code == T_VOID || val_isnull(value)) {
    item.null = true;
  } else {
    // Strings keep their trailing blanks, while other types are turned into text by the clip
    // operator. A null leaves the text empty and is marked by its flag.
    const val text = value.type->code == T_STR ? value : ev_clip(O_CLIP, value);
    item.text = text.payload.text;
    item.width = static_cast<int>(item.text.size());
  }
  if (position->op == O_FIELD) {
    streams_print_field(*s, position->left.text, std::move(item));
    return;
  }
  if (position->op != O_ROWCOL) s_badcase(kStreamsSource, __LINE__, "ou_print");
  // A part that is absent, has no integer value or is below 1 gives -1, so row 0 with column 5
  // means column 5 of the current line.
  auto position_part = [](const tree_node* part) {
    std::int32_t n = 0;
    if (!part || !as_int(ev_expr(part), &n) || n < 1) return -1;
    return static_cast<int>(n);
  };
  const int row = position_part(position->left.node);
  const int column = position_part(position->right.node);
  item.row = row;
  place_item(*s, row, column, std::move(item));
}

void ou_headtrail(int statement_code, const val& count) {
  // The count goes to the page state during header and trailer events and to the body state
  // otherwise, so neither disturbs the other.
  page_state& ps = state_in_use(streams_current("ou_headtrail"));
  if (statement_code == O_HEADER) ps.skip_before = streams_count(count);
  else if (statement_code == O_TRAILER) ps.skip_after = streams_count(count);
  else s_badcase(kStreamsSource, __LINE__, "ou_headtrail");
}

void ou_retain(const val& count) {
  streams_body_only("retain");
  // The body state can be named directly, since the check above has ruled out header and trailer
  // events.
  streams_current("retain").body.retain = streams_count(count);
}

void ou_need(const val& count) {
  streams_body_only("need");
  // The request is queued among the printed items, with the lines needed carried in width, so it
  // keeps its place in the event's output.
  print_item item;
  item.kind = ITEM_NEED;
  item.width = streams_count(count);
  place_item(streams_current("need"), -1, -1, std::move(item));
}

void ou_newpage() {
  streams_body_only("newpage");
  // Queued like a printed value, the break keeps its position between the items placed before and
  // after it.
  print_item item;
  item.kind = ITEM_NEWPAGE;
  place_item(streams_current("newpage"), -1, -1, std::move(item));
}

}  // namespace qel
