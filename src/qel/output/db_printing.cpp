// Printing to the database: the report-language side of the report
// definitions, which calls the store make in which order, with which names
// and numbers.
#include "src/qel/output/db_printing.h"

#include <cstdio>
#include <string>

#include "platform/core/output/report_definitions.h"
#include "platform/core/output/report_views.h"
#include "platform/core/output/spool_queue.h"
#include "platform/globals/globals.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/output/forms.h"
#include "src/qel/output/streams.h"
#include "src/qel/run/run_log.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

// Connects a running report program to the library that builds report definitions.
// db_printing_setup must come first: it names the report, gives the outputs job numbers and has
// their events analysed. A stream then looks up its job, forms and spools are registered as they
// come into use, and printed items are stored as values for db_printing_close to read back. The
// storing functions test db_printing_on first, so they do nothing for a stream that is not on
// paper or has no job.
constexpr std::size_t kReportNameLength = 36;
constexpr const char* kDbApplication = "rw";
constexpr const char* kDbProgram = "report_writer";
constexpr const char* kDefaultPrintForm = "qel_vdf_form";
constexpr const char* kBlankForm = "rpt_blank_form";
constexpr const char* kBlankSubform = "rpt_blank_subform";

const char* db_output_name(const out_stream& s) { return s.variable->base.name; }

// The title an output's report definition carries.
const char* db_title(const output_decl& decl) { return decl.title ? decl.title : output_state().db_report; }

char db_control(const char* title) {
  const char control = UpdateReportControlFile(output_state().db_report, title, "");
  // A zero character means the control table could not be updated; other characters go back to the
  // caller, where setup leaves out an output that gets 'L'.
  if (control == '\0') qel_fatal(1, "cannot update the report control table for `%s'", output_state().db_report);
  return control;
}

// Module ap, application gl and form invoice give ap_gl_invoice.
std::string db_full_form(const char* form) { return std::string(Get_module()) + "_" + Getc_appid() + "_" + form; }

}  // namespace

void db_printing_setup(const tree_node* outputs) {
  output_run& run = output_state();
  run.db_printing = DB_PRINTING() != 0;
  if (!run.db_printing) return;
  run.db_fields = false;
  std::string report = std::string(run_settings().report_name) + "_" + Getc_appid();
  // The limit covers the report name, the underscore and the application together, so a
  // 40-character result loses its last four.
  if (report.size() > kReportNameLength) report.resize(kReportNameLength);
  // The local string ends with this function, while db_report is used until the streams close, so
  // the text is interned.
  run.db_report = intern(report.c_str());
  InitialiseViewList();
  InitialiseRPTSpoolDef();
  int job = -1;
  const char* previous = nullptr;
  int groups[2] = {0, 0};  // the run's before-group and after-group counters
  for (const tree_node* list = outputs; list; list = list->right.node) {
    const output_decl* decl = output_declaration(list->left.node);
    if (!decl || decl->kind != 0 || decl->destination_kind == 0) continue;
    const char* name = list->left.node->left.symbol->base.name;
    const char control = db_control(db_title(*decl));
    // Tested before the job number is raised, so a skipped output uses none up.
    if (control == 'L') continue;
    // The names are compared as pointers, so neighbouring entries share a job only if they share
    // the same string: a, a, b become jobs 0, 0, 1.
    if (job < 0 || name != previous) ++job;
    previous = name;
    setQELReportJobno(name, job);
    addRPTSpoolDef(job, run.db_report, db_title(*decl), 0, control, 0);
    for (const event_decl* e = decl->events; e; e = e->next) {
      int group = 0;
      if ((e->kind == EV_BEFORE || e->kind == EV_AFTER) && e->statements && e->key) {
        // Before and after events count separately, and the counters run on across outputs, so a
        // group number is not reused within its kind. Events without a key or statements keep
        // group 0.
        group = ++groups[e->kind == EV_BEFORE ? 0 : 1];
        // The key's line and column identify the group; db_printing_value looks it up with the
        // same pair.
        setQELGroup(e->kind, e->key->at.line, e->key->at.column, group);
      }
      db_analyse_event(*e, name, group, job);
    }
  }
}

void db_printing_stream(out_stream& s) {
  output_run& run = output_state();
  if (!run.db_printing || !on_paper(s)) return;
  // A negative job number makes db_printing_on false, and the later calls then pass the stream by.
  s.job = getQELReportJobno(db_output_name(s));
  if (s.job >= 0) findRPTSpoolDef(s.job, 0, 0);
}

bool db_printing_on(const out_stream& s) { return output_state().db_printing && on_paper(s) && s.job >= 0; }

void db_printing_form(out_stream& s, const event_decl& e) {
  if (!db_printing_on(s)) return;
  // Makes db_printing_close leave the view list untrimmed for this stream.
  s.db_forms = true;
  const char* module = Get_module();
  const char* application = Getc_appid();
  const std::string full = db_full_form(e.form);
  for (const subform_desc& sub : form_subforms(e.form, s.xml)) {
    const int lines = sub.lines;
    report_form_subform(full.c_str(), sub.name, static_cast<int>(sub.fields.size()), lines);
    AddRPTViewTable(GetTableReference(module, application, e.form, sub.name), module, application, e.form, sub.name,
                    s.job);
    // A subform without a positive record size keeps its view table but lists no fields.
    if (getDBPRecordSize(full.c_str(), sub.name) <= 0) continue;
    for (const form_field& f : sub.fields) addFieldToViewList(full.c_str(), sub.name, f.name, f.type, 'L', s.job);
  }
}

void db_printing_spool_open(const out_stream& s) {
  if (!db_printing_on(s)) return;
  const char* title = db_title(*s.decl);
  // Setup registered the job with spool number 0, as the real number is known only once the spool
  // is open.
  addRPTSpoolDef(s.job, output_state().db_report, title, s.dest->spool_number, db_control(title), -1);
}

void db_printing_value(const out_stream& s, const print_item& item) {
  if (!db_printing_on(s)) return;
  const output_run& run = output_state();
  const std::string text = item.null ? "" : item.text;
  // Values of one subform that share this number are read back as one section.
  const long record = s.rows + run.print_number;
  const event_decl* e = item.from;
  // On a named form the form itself gives the layout, so row and column are stored as 0.
  if (e && e->form && e->subform) {
    StoreQELValue(Get_module(), Getc_appid(), e->form, e->subform, item.field ? item.field : "", 0, 0, record,
                  text.c_str(), item.source_line, s.dest->spool_number, 0);
    addFormPrintMap(e->form, e->subform, run.print_number);
    return;
  }
  const int group = e && e->key ? getQELGroup(item.event, e->key->at.line, e->key->at.column) : 0;
  // An item without a row counts as row 1. Event 3 on row 5 in group 2 then gives subform 3_5_2,
  // or 3_5 without a group.
  const int row = item.row < 0 ? 1 : item.row;
  char subform[40];
  if (group > 0) std::snprintf(subform, sizeof subform, "%d_%d_%d", item.event, row, group);
  else std::snprintf(subform, sizeof subform, "%d_%d", item.event, row);
  // Has to give the same name as the print form in db_analyse_event, or the stored values would
  // not meet the analysed form.
  const std::string form = std::string(kDefaultPrintForm) + "_" + db_output_name(s);
  StoreQELValue(kDbApplication, kDbProgram, form.c_str(), subform, item.field ? item.field : "", row,
                item.column < 0 ? 0 : item.column, record, text.c_str(), item.source_line, s.dest->spool_number,
                group);
  addFormPrintMap(form.c_str(), subform, run.print_number);
}

void db_printing_text_only_line(const out_stream& s, const event_decl* e) {
  if (!db_printing_on(s) || !e || !e->form || !e->subform) return;
  const output_run& run = output_state();
  const std::string full = db_full_form(e->form);
  if (!TextOnlyForm(full.c_str(), e->subform)) return;
  // If this print has already stored something for the subform, no filler is needed; otherwise a
  // single blank makes the text-only subform appear in the definition.
  if (isSubformInFormPrintMap(e->form, e->subform, run.print_number, full.c_str())) return;
  StoreQELValue(Get_module(), Getc_appid(), e->form, e->subform, "", 0, 0, s.rows + run.print_number, " ", 0,
                s.dest->spool_number, 0);
  addFormPrintMap(e->form, e->subform, run.print_number);
}

void db_printing_skipped_lines(const out_stream& s, int lines) {
  if (!db_printing_on(s) || lines <= 0) return;
  // The number of lines is part of the name, so three skipped lines store one blank value under
  // rpt_blank_subform3.
  const std::string subform = kBlankSubform + std::to_string(lines);
  StoreQELValue(kDbApplication, kDbProgram, kBlankForm, subform.c_str(), " ", 0, 0,
                s.rows + output_state().print_number, " ", 0, 0, 0);
}

void db_printing_discard(out_dest& d) {
  // Outputs that print to one destination share its spool: it is discarded
  // once, after the first of them closes.
  if (!d.discard) return;
  d.discard = false;
  const std::string name = sp_getname(d.spool_number);
  if (spool_discard(name.c_str()) < 0) qel_fatal(1, "cannot discard the spool file `%s'", name.c_str());
}

void db_printing_finish() {
  // Setup starts the library's lists only when this flag is set, so there is nothing to clean up
  // without it.
  if (output_state().db_printing) DBPrintCleanUp();
}

}  // namespace qel
