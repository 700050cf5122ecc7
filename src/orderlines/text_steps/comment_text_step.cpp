// The comment text step of a comment line.
#include "src/orderlines/text_steps/comment_text_step.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_fetch.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/lines/oi_std_comment.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/detail_steps/line_section_keys.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/sections/order_sections_codes.h"

namespace {

// The null type is excluded first because strchr also finds the end of the string, so a line
// without a type would otherwise match any list.
bool fetched_as(const line_ctx& line, const char* types) {
  const char type = line.summary.line_type[0];
  return line.reading == -1 && type != '\0' && std::strchr(types, type) != nullptr;
}

int refuse_change() {
  fpopmsg("cannot_change_line", 0);
  return -2;
}

// A stored line of another kind than a comment.
bool fetched_as_other_kind(const line_ctx& line) {
  const char type = line.summary.line_type[0];
  return line.reading == -1 && type != '\0' && type != ' ' && type != opdet_line_type::comment;
}

// The standard comment of the code in the product field, as comment lines.
int expand_standard_comment(order_ctx* order, line_ctx* line) {
  // Refused before the section is asked for and before a transaction begins, so nothing has to be
  // undone.
  if (fetched_as_other_kind(*line)) return refuse_change();
  // With sections the operator names the lines' section (and may open its
  // screen) before the row's transaction begins, so that none waits on him.
  const bool section_asked = oi_std_comment_section(order, line);
  // The comment lines written are the row's change: they are stored with
  // the order's header when the row ends, or none of them is.
  const bool began_here = !line_transaction_open();
  // began_here was read before this call, which makes a transaction open either way. A transaction
  // the caller had already opened is not aborted here.
  if (!line_transaction_begin()) return -2;
  const auto back_to_the_operator = [&] {
    if (began_here) line_transaction_abort();
    return -2;
  };
  *Geterrcode() = 0;
  oi_insert_std_comment(order, line, !section_asked);
  // The code was cleared just before the insert, so -2 can only come from the insert and not from
  // an earlier step.
  if (*Geterrcode() == -2) return back_to_the_operator();
  // A line that is not a comment after the insert counts as a failure. The abort comes before the
  // fetch, so that the line is not read back with changes about to be undone.
  if (line->line.line_type[0] != opdet_line_type::comment) {
    const int result = back_to_the_operator();
    oi_fetch_line(order, line);
    return result;
  }
  // Neither 1 nor -2: the comment form was not used, and the transaction is left open for the end
  // of the row.
  return -99;
}

// Only small n and p, a blank or a null pass; a capital N is refused.
bool attach_to_valid(const char flag) { return flag == ' ' || flag == '\0' || flag == 'n' || flag == 'p'; }

// The form's input until F1, F2, F6, F9 or F13; the key.
int comment_input(const char* form, line_ctx* line, int resume) {
  opdet_rec& l = line->line;
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f6, 1, fkey::accept, 1, fkey::f13, 1, 0);
  for (;;) {
    // DA0431 is tested first, so with both switches on the second field is the attachment and the
    // section is not offered.
    if (UsingDA0431())
      getfield(form, resume, 1, "comment", l.description2, "S40", "attach_comment_to",
               line->line_ext.attach_comment_to, "S1", 0);
    else if (UsingDA0277())
      getfield(form, resume, 1, "comment", l.description2, "S40", "section", line->section, "S10", 0);
    else
      getfield(form, resume, 1, "comment", l.description2, "S40", 0);
    const int key = *Getfnkey();
    // Only F9 is held back by a wrong value, which puts the cursor on field 2; F1 can still leave
    // with it.
    if (key == fkey::accept && UsingDA0431() && !attach_to_valid(line->line_ext.attach_comment_to[0])) {
      fpopmsg("invalid_attach_to", 0);
      resume = 2;
      continue;
    }
    if (key == fkey::abandon || key == fkey::lookup || key == fkey::f6 || key == fkey::accept || key == fkey::f13)
      return key;
  }
}

// The section keys; true when the form is to be shown again.
bool comment_text_step_section_key(order_ctx* order, line_ctx* line, int key) {
  if (key == fkey::lookup) {
    line_section_lookup(order, line);
    return true;
  }
  // F6 moves to the next section and then shares the section screen with F13, which stays on the
  // current one.
  if (key == fkey::f6) line_next_section(order, line);
  if (key == fkey::f6 || key == fkey::f13) {
    line_section_screen(order, line);
    return true;
  }
  // F1 is dealt with by the caller and the other keys above, so only F9 gets this far.
  if (!order->sections) return false;
  if (!section_exists(order->files->opsect, line->section, order->header->order_no)) {
    line_section_screen(order, line);
    return true;
  }
  // A blank section is exempt from the format check, but it has already had to pass the existence
  // check above.
  if (!blank_text(line->section, 10) &&
      !section_code_matches(order->section_format, order->section_chars, line->section)) {
    fpopmsg("os_bad_section", 0);
    return true;
  }
  return false;
}

void show_on_row(const line_ctx& line) {
  const opdet_rec& l = line.line;
  const std::string lineno = UsingDA0282() ? std::string(l.lineno, sizeof l.lineno) : "";
  const std::string section = UsingDA0277() ? fit_text(line.section, 10) : "";
  putarray(oi_line_form(), "description2", line.row, l.description2, "lineno", line.row, lineno.c_str(), "section",
           line.row, section.c_str(), 0);
}

}  // namespace

// Returns 1 when the comment is taken, -2 when the line is refused or abandoned, and -99 when a
// standard comment was expanded instead.
int linestep_comment_text(order_ctx* order, line_ctx* line, stock_context*) {
  opdet_rec& l = line->line;
  fkeys(fmsg(UsingDA0277() ? "f1_f2_f6_f9_f13" : "f1_f9", 0), 0);
  // A filled product field is read as a standard comment code, except when the first analysis code
  // starts with "Fully back".
  if (!blank_text(l.product, 20) && std::strncmp(l.analysis_code_1, "Fully back", 10) != 0)
    return expand_standard_comment(order, line);
  // A stored line of type P or S may turn into a comment only on a standard order or a quotation.
  if (fetched_as(*line, "PS") && !(order->mode & (order_mode::standard_order | order_mode::quotation)))
    return refuse_change();
  // A stored comment keeps its text for editing. For other lines description2 is emptied, so that
  // an old description is not offered as the comment.
  if (!fetched_as(*line, "C")) set_row_text(l.description2, "");

  const char* form = UsingDA0431() ? "comments_1" : "comments";
  int resume = 1;
  for (;;) {
    openform(form);
    // Fetched only for a line not yet stored and on the first showing, so that coming back from a
    // section screen does not overwrite what was typed.
    if (UsingDA0431() && line->reading != -1 && resume == 1)
      getinitval(form, "attach_comment_to", line->line_ext.attach_comment_to,
                 sizeof line->line_ext.attach_comment_to);
    const int key = comment_input(form, line, resume);
    if (key == fkey::abandon) {
      closform(form);
      return -2;
    }
    if (UsingDA0277()) std::memcpy(l.crsd, order->header->date_required, sizeof l.crsd);
    // Without DA0277 there is no section to settle and the first input ends the loop. With it, the
    // form is closed and opened again at field 2 until the section is accepted.
    if (!UsingDA0277() || !comment_text_step_section_key(order, line, key)) break;
    resume = 2;
    closform(form);
  }
  closform(form);
  show_on_row(*line);
  return 1;
}
