// Printing to the database: closing a spool generates its report
// definition: the view list of the forms printed, then the values read
// back section by section, then the definition written in one go.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/core/output/report_definitions.h"
#include "platform/core/output/report_views.h"
#include "platform/core/values/dates.h"
#include "src/qel/diagnostics.h"
#include "src/qel/output/db_printing.h"
#include "src/qel/output/streams.h"
#include "src/qel/run/run_log.h"

namespace qel {
namespace {

// Turns the values stored for a spool into a report definition. db_printing_close runs the steps
// in a fixed order: the view list, the title, the stored values grouped into sections, the removal
// of unused fields and the final write. The helpers share the report name, section buffer and
// section counter in output_state, while the view list itself is kept by the library between
// calls. last_spool_job stops the same spool from being handled twice in a row.
constexpr const char* kCloseApplication = "rw";
constexpr const char* kCloseProgram = "report_writer";
constexpr const char* kCloseTitleForm = "qel_vdf_title_form";
constexpr const char* kCloseTitleField = "title";
constexpr std::size_t kCloseNameWidth = 20;

// Fields of the report-definition library that no view lists.
bool close_control_field(const std::string& name) {
  // The group test compares the 14 characters of the bracketed name, so a name with more text
  // after the bracket matches too.
  return name == "[rpt_sp_parent_lineno]" || name == "[rpt_sp_print_lineno]" || name == "[rpt_sp_line_type]" ||
         name.compare(0, 14, "[rpt_sp_group]") == 0;
}

bool close_skipped_form(const std::string& full) {
  return full == "ur_report_writer_qel_vdf_form" || full == "rw_report_writer_system_log";
}

// Copies at most 20 characters and adds no terminator: a 25-character name loses its last five,
// and a shorter one ends at the zeros the caller's record was filled with.
void close_put(char* at, const std::string& text) {
  std::memcpy(at, text.data(), std::min(text.size(), kCloseNameWidth));
}

// A section of the view list for every subform of the definition's forms.
void close_view_sections(const char* report, int job) {
  output_run& run = output_state();
  std::string previous;
  // Forms, subforms and fields are numbered from 1, hence the inclusive bounds.
  for (int f = 1; f <= getFormCount(); ++f) {
    const std::string full = getFormName(f);
    if (close_skipped_form(full)) continue;
    for (int sf = 1; sf <= getSubformCount(full.c_str()); ++sf) {
      const std::string sub = getSubformName(full.c_str(), sf);
      std::string application, program, form;
      if (!getFormParts(full.c_str(), sub.c_str(), application, program, form)) continue;
      const std::string short_name = getShortFormName(full.c_str());
      // Neighbouring entries with the same short name need only one dbp_dbi_create.
      if (short_name != previous) dbp_dbi_create(application.c_str(), program.c_str(), form.c_str());
      previous = short_name;
      char record[report_section_record_size] = {};
      // The counter is raised before use and is the same one analysis_finish passes to the subform
      // map.
      const std::string key = report_section_key(report, ++run.db_sections);
      // The copy stops one byte short of the form name, so at least one zero separates the key
      // from it.
      std::memcpy(record, key.data(), std::min(key.size(), std::size_t{report_section_form_at - 1}));
      close_put(record + report_section_form_at, form);
      close_put(record + report_section_subform_at, sub);
      SetSectionType(application.c_str(), program.c_str(), form.c_str(), sub.c_str(),
                     GetQELEventType(form.c_str(), sub.c_str()), record);
      // These blanks are set after SetSectionType has had the record, so they replace anything it
      // put at these two places.
      record[181] = ' ';
      record[178] = ' ';
      InitialiseSectionInfo(report, record, run.db_section.data(), job);
      for (int i = 1; i <= getFieldCount(full.c_str(), sub.c_str()); ++i) {
        const std::string name = getFieldName(full.c_str(), sub.c_str(), i);
        if (close_control_field(name)) continue;
        doAddFieldToViewList(application.c_str(), program.c_str(), form.c_str(), sub.c_str(), name.c_str(),
                             getFieldType(full.c_str(), sub.c_str(), i),
                             getFieldAlignment(full.c_str(), sub.c_str(), i), job);
      }
    }
  }
}

// Keeps in the view list only the subforms printed under the job.
void close_mark_printed(int job) {
  for (int f = 1; f <= getFormCount(); ++f) {
    const std::string full = getFormName(f);
    const std::string short_name = getShortFormName(full.c_str());
    for (int sf = 1; sf <= getSubformCount(full.c_str()); ++sf) {
      const std::string sub = getSubformName(full.c_str(), sf);
      const int printed = getPrintSubformCount(short_name.c_str(), job);
      for (int i = 1; i <= printed; ++i) {
        if (getPrintSubformName(short_name.c_str(), job, i) != sub) continue;
        // One match is enough to mark the subform. The removal after the loops must wait until the
        // marks for all forms are set.
        setSubformViewTempMarker(short_name.c_str(), sub.c_str());
        break;
      }
    }
  }
  removeFormsFromReportViewList();
}

void close_build_view_list(bool uses_forms, const char* report, int spool_job, int job) {
  // A stream that printed on a named form skips both trimming steps. Otherwise redundant forms go
  // first, before sections are built from the forms that remain.
  if (!uses_forms) RemoveRedundantForms(spool_job);
  close_view_sections(report, job);
  if (!uses_forms) close_mark_printed(job);
}

// The record number takes part, so two printings of one subform become two sections.
bool close_same_section(const report_value& a, const report_value& b) {
  return a.application == b.application && a.program == b.program && a.form == b.form && a.subform == b.subform &&
         a.record == b.record;
}

void close_write_section(const report_value* open, const std::set<std::string>& fields, const char* report) {
  // Null means that no section was started: this is the first value, or the spool kept none.
  if (!open) return;
  UpdateSubFormNoOfFields(static_cast<int>(fields.size()));
  DoWriteDBLevelInfo(report);
  DoWriteDBPrintBufferToDB();
}

// Reads the values kept for the spool back into the definition's sections.
void close_read_values(const char* report, int spool_job, int job) {
  report_value value, open;
  bool any = false;
  std::set<std::string> fields;
  for (bool first = true; GetNextQELValue(value, first, spool_job); first = false) {
    // A section ends where the key changes, so values of one section must arrive next to each
    // other; a section that came back later would be written again.
    if (!any || !close_same_section(open, value)) {
      close_write_section(any ? &open : nullptr, fields, report);
      DoInitDBPrintBuffer(value);
      open = value;
      any = true;
      fields.clear();
    }
    const std::string full = value.application + "_" + value.program + "_" + value.form;
    std::string field = value.field;
    char type = 'S';
    // A value stored without a field name is looked up by its source line and position. It keeps
    // type 'S', because only a name stored with the value has its type read from the form.
    if (field.empty()) {
      field = GetQELFieldXRef(value.form.c_str(), value.subform.c_str(), value.source_line, value.row, value.column);
    } else if (const int i = getFieldIndex(full.c_str(), value.subform.c_str(), field.c_str()); i > 0) {
      type = getFieldType(full.c_str(), value.subform.c_str(), i);
    }
    const bool found = !field.empty() && getFieldIndex(full.c_str(), value.subform.c_str(), field.c_str()) > 0;
    // A date that datchk rejects is stored as empty text.
    if (found && type == 'D' && datchk(value.text.c_str()) < 0) value.text.clear();
    addToDBPrintBuffer(field.c_str(), value);
    if (!field.empty()) fields.insert(field);
    // A value whose field the form lacks is still in the buffer, and its name, if it has one,
    // counts towards the section; it only gets no view list entry.
    if (!found) continue;
    markUsedField(full.c_str(), value.subform.c_str(), field.c_str());
    doAddFieldToViewList(value.application.c_str(), value.program.c_str(), value.form.c_str(),
                         value.subform.c_str(), field.c_str(), type, 'R', job);
    // A numeric field brings a second entry with it: amount also adds amount_vdf_dp.
    if (type == 'N')
      doAddFieldToViewList(value.application.c_str(), value.program.c_str(), value.form.c_str(),
                           value.subform.c_str(), (field + "_vdf_dp").c_str(), 'N', 'R', job);
  }
  // The loop writes a section when the next one starts, so the last one is written here.
  close_write_section(any ? &open : nullptr, fields, report);
}

}  // namespace

void db_printing_close(const out_stream& s) {
  if (!db_printing_on(s)) return;
  output_run& run = output_state();
  const int spool_job = s.dest->spool_number;
  if (spool_job == run.last_spool_job) return;
  run.last_spool_job = spool_job;
  const rpt_spool_def* def = findRPTSpoolDef(-1, 0, spool_job);
  // The spool's registered definition supplies the job and title; the stream and its destination
  // serve if none is found.
  const int job = def ? def->job : s.job;
  const std::string title = def ? def->title : s.dest->title;
  close_build_view_list(s.db_forms, run.db_report, spool_job, job);
  addQELReportTitle(run.db_report, kCloseApplication, kCloseProgram, kCloseTitleForm, kCloseTitleField,
                    title.c_str());
  close_read_values(run.db_report, spool_job, job);
  InitialiseReport(1);
  // analysis_finish sets this flag, so it stays false when no print on a default form was
  // analysed.
  if (run.db_fields) {
    RemoveUnusedFields();
    RemoveViewListUnusedFields();
  }
  const int status = GenerateRequiredReportDefinition(run.db_report, title.c_str(), spool_job, job);
  if (status < 0) qel_fatal(1, "cannot write the report definition of `%s' (%d)", run.db_report, status);
  // Without an operator present the spool is marked here, and db_printing_discard acts on the mark
  // later.
  s.dest->discard = !run_settings().operator_present;
}

}  // namespace qel
