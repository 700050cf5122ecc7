// The layout of a print output: the values `print` places on the lines of
// an event, printing the queued lines (over the event's subform text when
// it has one) at the end of the event, and the page breaks with their
// header and trailer events.
#include <algorithm>
#include <cstring>

#include "platform/core/output/xml_output.h"
#include "platform/globals/globals.h"
#include "src/qel/output/db_printing.h"
#include "src/qel/output/forms.h"
#include "src/qel/output/streams.h"

namespace qel {
namespace {

constexpr const char kOverflowText[] = "**OVFL**";
constexpr int kMarkWidth = 8;

// XML forms for paper: each printed value is a field of a form, no lines
// of text.
bool layout_xml(const out_stream& s) { return s.xml && on_paper(s); }

// Prints the background from the print column: the rest of its line, or
// `gap' characters (blanks past its end) when gap >= 0. The characters
// written.
int layout_background(out_stream& s, int column, int gap) {
  const page_state& ps = state_in_use(s);
  const std::string* text = nullptr;
  const int index = ps.line - ps.skip_before;
  if (ps.subform && index >= 1 && index <= static_cast<int>(ps.subform->background.size())) {
    text = &ps.subform->background[static_cast<std::size_t>(index - 1)];
  }
  const std::size_t from = static_cast<std::size_t>(column - 1);
  if (gap < 0) {
    if (!text || from >= text->size()) return 0;
    write_text(s, text->data() + from, text->size() - from);
    return static_cast<int>(text->size() - from);
  }
  std::string filler(static_cast<std::size_t>(gap), ' ');
  if (text && from < text->size()) {
    const std::size_t shown = std::min(filler.size(), text->size() - from);
    filler.replace(0, shown, *text, from, shown);
  }
  write_text(s, filler.data(), filler.size());
  return gap;
}

// What a value item prints: a null prints "**NULL**", or nothing when the
// output prints to the database.
const std::string& layout_printed_text(const out_stream& s, const print_item& item) {
  static const std::string nothing;
  return item.null && db_printing_on(s) ? nothing : item_text(item);
}

// A `need' that does not fit and `newpage': end the line, then break now
// (a need) or before the next event's output.
void layout_item_break(out_stream& s, int& column) {
  output_run& run = output_state();
  if (column > 1) advance_lines(s, 1);
  if (run.break_on_need) page_break(s, false);
  else run.pending_break = true;
  column = 1;
}

// The string format of a line's XML fields, with its third character "X".
std::string layout_line_format() {
  std::string format = Get_strfmt();
  if (format.size() > 2) format[2] = 'X';
  return format;
}

void layout_print_items(out_stream& s, print_line& line) {
  output_run& run = output_state();
  const bool xml = layout_xml(s);
  bool form_open = false;
  int column = 1;
  for (auto it = line.items.begin(); it != line.items.end(); ++it) {
    const print_item& item = *it;
    if (item.kind == ITEM_VALUE) {
      run.break_on_need = false;
      if (xml) {
        if (!form_open) xform(s.dest->file, 1, nullptr);
        form_open = true;
        db_printing_value(s, item);
        xfield(s.dest->file, item.field ? item.field : "", item.format.empty() ? layout_line_format() : item.format,
               0, std::max(item.column, 1) - 1, item.width, item.type ? item.type : 'S', layout_printed_text(s, item));
        continue;
      }
      if (item.column > column) {
        layout_background(s, column, item.column - column);
        column = item.column;
      }
      const auto next = std::next(it);
      if (next != line.items.end() && next->column > 0 && next->column < column + item.width) {
        write_text(s, kOverflowText, kMarkWidth);
        column += kMarkWidth;
        continue;
      }
      const std::string& text = layout_printed_text(s, item);
      db_printing_value(s, item);
      write_text(s, text.data(), text.size());
      column += static_cast<int>(text.size());
      continue;
    }
    if (!on_paper(s)) continue;
    if (item.kind == ITEM_NEED) {
      run.break_on_need = true;
      if (lines_left(s) >= item.width - 1) continue;
      page_state& ps = state_in_use(s);
      const int kept = ps.line;
      layout_item_break(s, column);
      ps.line = kept;
      continue;
    }
    layout_item_break(s, column);
  }
  if (form_open) {
    ++state_in_use(s).line;
    ++s.dest->line;
    xformend(s.dest->file);
    return;
  }
  if (!xml) column += layout_background(s, column, -1);
  if (column > 1) advance_lines(s, 1);
}

// Prints the queue's next line (the background's line alone when the
// queue holds none numbered 1) and moves every queued line up by one.
void layout_print_one(out_stream& s) {
  page_state& ps = state_in_use(s);
  if (!ps.queue.empty() && ps.queue.front().number == 1) {
    print_line line = std::move(ps.queue.front());
    ps.queue.pop_front();
    ps.current = nullptr;
    layout_print_items(s, line);
  } else {
    if (ps.queue.empty()) db_printing_text_only_line(s, output_state().current_event);
    if (!layout_xml(s)) layout_background(s, 1, -1);
    advance_lines(s, 1);
  }
  for (print_line& l : ps.queue) --l.number;
}

void layout_trailer_and_new_page(out_stream& s) {
  s.in_page_event = true;
  raise_event(s, EV_TRAILER, true);
  new_page(*s.dest);
  s.in_page_event = false;
}

print_line& layout_line(page_state& ps, int row) {
  if (row < 0) {
    if (ps.current) return *ps.current;
    row = 1;
  }
  auto at = ps.queue.begin();
  while (at != ps.queue.end() && at->number < row) ++at;
  if (at == ps.queue.end() || at->number != row) {
    at = ps.queue.insert(at, print_line{});
    at->number = row;
    at->last_placed = at->items.end();
  }
  ps.current = &*at;
  return *at;
}

}  // namespace

const std::string& item_text(const print_item& item) {
  static const std::string null_text = "**NULL**";
  return item.null ? null_text : item.text;
}

int lines_left(const out_stream& s) {
  const int bottom = std::max(s.decl->bottom, 0);
  return s.dest->page_length - s.trailer_size - bottom - s.dest->line;
}

void place_item(out_stream& s, int row, int column, print_item item) {
  print_line& line = layout_line(state_in_use(s), row);
  item.column = column;
  auto at = line.items.end();
  if (column < 0 || item.kind != ITEM_VALUE) {
    if (line.last_placed != line.items.end()) at = std::next(line.last_placed);
  } else {
    at = std::find_if(line.items.begin(), line.items.end(),
                      [column](const print_item& other) { return other.column > column; });
  }
  if (item.kind != ITEM_VALUE) at = line.items.end();
  line.last_placed = line.items.insert(at, std::move(item));
}

void flush_event(out_stream& s) {
  output_run& run = output_state();
  page_state& ps = state_in_use(s);
  int c = ps.skip_before;
  int d = ps.skip_after;
  if (run.pending_break) page_break(s, false);
  int e = ps.queue.empty() ? 0 : ps.queue.back().number;
  if (ps.subform) e = std::max(e, static_cast<int>(ps.subform->background.size()));
  int n = e - std::min(ps.retain, e);
  while (c + n + d != 0) {
    if (on_paper(s) && !s.in_page_event) {
      if (lines_left(s) == -1) {
        layout_trailer_and_new_page(s);
        run.pending_break = false;
      }
      if (s.dest->line == 1) page_header(s);
    }
    if (c > 0) {
      advance_lines(s, c);
      c = 0;
    } else if (n == 0) {
      advance_lines(s, d);
      db_printing_skipped_lines(s, d);
      break;
    } else if (layout_xml(s) && ps.subform) {
      xml_subform_output(s, *ps.subform, ps.queue);
      ps.current = nullptr;
      s.dest->line += n;
      n = 0;
    } else {
      if (n == 1 && run.after_group_running && !run.raising) run.header_previous = false;
      layout_print_one(s);
      --n;
    }
  }
  if (!run.tiretain) ps.retain = 0;
  ps.skip_before = 0;
  ps.skip_after = 0;
  ps.subform = nullptr;
}

void page_header(out_stream& s) {
  s.in_page_event = true;
  advance_lines(s, std::max(s.decl->top, 0));
  raise_event(s, EV_HEADER, true);
  if (lines_left(s) < 0) s.dest->line %= s.dest->page_length;
  s.in_page_event = false;
}

void page_break(out_stream& s, bool final_break) {
  output_state().pending_break = false;
  if (s.trailer_size > 0) advance_lines(s, lines_left(s));
  layout_trailer_and_new_page(s);
  if (!final_break) page_header(s);
}

}  // namespace qel
