// An event on a subform written as one XML form: the subform's fixed texts,
// then every value the event placed, each a field at its line and column.
#include <algorithm>

#include "platform/core/output/xml_output.h"
#include "platform/globals/globals.h"
#include "src/qel/output/db_printing.h"
#include "src/qel/output/forms.h"
#include "src/qel/output/streams.h"

namespace qel {
namespace {

void xml_forms_start(out_stream& s, const subform_desc& subform) {
  xform(s.dest->file, subform.lines, subform.name);
  for (const form_fixed_text& f : subform.fixed) xfixed(s.dest->file, f.line - 1, f.column - 1, f.text);
}

}  // namespace

void xml_subform_output(out_stream& s, const subform_desc& subform, std::list<print_line>& queue) {
  output_run& run = output_state();
  bool broken = false;
  // The form is written as one piece, so a subform taller than the space left moves to a new page
  // before anything is written.
  if (on_paper(s) && lines_left(s) + 1 < subform.lines) {
    page_break(s, false);
    broken = true;
  }
  bool written = false;
  for (print_line& line : queue) {
    for (const print_item& item : line.items) {
      if (item.kind == ITEM_VALUE) {
        // Opening waits for the first value, so a need met earlier can still break the page
        // outside the form.
        if (!written) xml_forms_start(s, subform);
        written = true;
        const std::string format = item.null ? Get_strfmt() : item.format;
        xfield(s.dest->file, item.field ? item.field : "", format, line.number - 1, std::max(item.column, 1) - 1,
               item.width, item.type ? item.type : 'S',
               item.null && db_printing_on(s) ? std::string() : item_text(item));
        continue;
      }
      if (item.kind == ITEM_NEED && item.width <= lines_left(s) + 1) continue;
      // Inside an open form, or after a break already made here, the break is only noted as
      // pending.
      if (written || broken || !on_paper(s)) run.pending_break = true;
      else page_break(s, false);
    }
  }
  queue.clear();
  // Without values the form still opens, giving xformend a form to close.
  if (!written) xml_forms_start(s, subform);
  xformend(s.dest->file);
}

}  // namespace qel
