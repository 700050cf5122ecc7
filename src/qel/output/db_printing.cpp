// Printing to the database: the report-language side of the report
// definitions, which calls the store make in which order, with which names
// and numbers.
#include "src/qel/output/db_printing.h"

#include <cstdio>
#include <string>

#include "platform/core/output/report_definitions.h"
#include "platform/core/output/spool_queue.h"
#include "platform/globals/globals.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/output/streams.h"
#include "src/qel/run/run_log.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

constexpr std::size_t kReportNameLength = 36;
constexpr const char* kDbApplication = "rw";
constexpr const char* kDbProgram = "report_writer";
constexpr const char* kDefaultPrintForm = "qel_vdf_form";

const char* db_output_name(const out_stream& s) { return s.variable->base.name; }

}  // namespace

void db_printing_setup(const tree_node* outputs) {
  output_run& run = output_state();
  run.db_printing = DB_PRINTING() != 0;
  if (!run.db_printing) return;
  std::string report = std::string(run_settings().report_name) + "_" + Getc_appid();
  if (report.size() > kReportNameLength) report.resize(kReportNameLength);
  run.db_report = intern(report.c_str());
  int job = -1;
  int groups[2] = {0, 0};  // the run's before-group and after-group counters
  for (const tree_node* list = outputs; list; list = list->right.node) {
    const output_decl* decl = output_declaration(list->left.node);
    if (!decl || decl->kind != 0 || decl->destination_kind == 0) continue;
    const char* title = decl->title ? decl->title : run.db_report;
    const char control = UpdateReportControlFile(run.db_report, title, "");
    if (control == '\0') qel_fatal(1, "cannot update the report control table for `%s'", run.db_report);
    if (control == 'L') continue;
    setQELReportJobno(list->left.node->left.symbol->base.name, ++job);
    for (const event_decl* e = decl->events; e; e = e->next) {
      if ((e->kind != EV_BEFORE && e->kind != EV_AFTER) || !e->statements || !e->key) continue;
      setQELGroup(e->kind, e->key->at.line, e->key->at.column, ++groups[e->kind == EV_BEFORE ? 0 : 1]);
    }
  }
}

void db_printing_stream(out_stream& s) {
  output_run& run = output_state();
  if (!run.db_printing || !on_paper(s)) return;
  s.job = getQELReportJobno(db_output_name(s));
  run.previous_job = run.job;
  run.job = s.job;
}

bool db_printing_on(const out_stream& s) { return output_state().db_printing && on_paper(s) && s.job >= 0; }

void db_printing_value(const out_stream& s, const print_item& item) {
  if (!db_printing_on(s)) return;
  const output_run& run = output_state();
  const std::string text = item.null ? "" : item.text;
  const long record = s.rows + run.print_number;
  const event_decl* e = item.from;
  if (e && e->form && e->subform) {
    StoreQELValue(Get_module(), Getc_appid(), e->form, e->subform, item.field ? item.field : "", 0, 0, record,
                  text.c_str(), item.source_line, s.dest->spool_number, 0);
    return;
  }
  const int group = e && e->key ? getQELGroup(item.event, e->key->at.line, e->key->at.column) : 0;
  const int row = item.row < 0 ? 1 : item.row;
  char subform[40];
  if (group > 0) std::snprintf(subform, sizeof subform, "%d_%d_%d", item.event, row, group);
  else std::snprintf(subform, sizeof subform, "%d_%d", item.event, row);
  const std::string form = std::string(kDefaultPrintForm) + "_" + db_output_name(s);
  StoreQELValue(kDbApplication, kDbProgram, form.c_str(), subform, item.field ? item.field : "", row,
                item.column < 0 ? 0 : item.column, record, text.c_str(), item.source_line, s.dest->spool_number,
                group);
}

void db_printing_close(const out_stream& s) {
  if (!db_printing_on(s)) return;
  const int status = GenerateRequiredReportDefinition(output_state().db_report, s.dest->title, s.dest->spool_number);
  if (status < 0) qel_fatal(1, "cannot write the report definition of `%s' (%d)", output_state().db_report, status);
  s.dest->discard = !run_settings().operator_present;
}

void db_printing_discard(const out_dest& d) {
  if (!d.discard) return;
  const std::string name = sp_getname(d.spool_number);
  if (spool_discard(name.c_str()) < 0) qel_fatal(1, "cannot discard the spool file `%s'", name.c_str());
}

void db_printing_finish() {
  if (output_state().db_printing) DBPrintCleanUp();
}

}  // namespace qel
