// Writing and reading the code of a purchase line.
#include "src/purchasing/coding/line_code_write.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/coding/code_segments.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/coding_rows.h"
#include "src/purchasing/coding/nonrec_vat.h"
#include "src/purchasing/commitments/commitment_period.h"
#include "src/purchasing/settings/po_settings.h"
#include "platform/core/storage/dbi.h"

namespace {

using po_coding::coding_instance;

// Size of the code field with its terminator. It also bounds the copy into the caller's buffer in
// po_nl_code_get, so that buffer must hold this many bytes.
constexpr std::size_t code_size = sizeof(ponlcode_rec::nominal_code);

bool line_code_write_empty(const char* text) { return !text || text[0] == '\0'; }

// A new first coding of the line with the code; the rest is the caller's.
ponlcode_rec first_coding(char type, const char* reference, const char* segment_text, char* code) {
  ponlcode_rec row{};
  const std::string key = po_coding::coding_key(po_coding::line_prefix(reference, type), 0);
  // The key text is laid over the row from its type field onward, so this copy fills the type
  // letter, the reference and the sequence number together and relies on those fields standing
  // side by side.
  std::memcpy(row.type, key.data(), ponlcode_key_length);
  // The segment goes into the caller's code first, so the row below copies the completed code.
  fill_code_segment(1, code, segment_text);
  std::snprintf(row.nominal_code, code_size, "%s", code);
  return row;
}

}  // namespace

int po_nl_code_write(const char* reference, char* code, double value, const char* analysis,
                     const char* segment_text, int decimals, int skip_check, char type, double legal_amount,
                     const char* project, const char* exprev, char* vat_code) {
  ScopedApp app("po", "line_nl_code");
  po_nl_context& context = po_nl_context_of_run();
  char period[5] = "";
  commitment_period(load_po_settings(), period);
  // With projects, either a project or an expense code is enough to pass with an empty code; both
  // blank is refused.
  if (line_code_write_empty(code) && !skip_check && (!context.projects || (line_code_write_empty(project) && line_code_write_empty(exprev)))) {
    fpopmsg("enter_code", 0);
    return 0;
  }
  const std::string prefix = po_coding::line_prefix(reference, type);
  const std::string key = po_coding::coding_key(prefix, 0);
  ponlcode_rec row{};
  *Geterrcode() = dbstatus::ok;
  // With the whole key as prefix the first search can find nothing but row 000000; the second,
  // over the line's prefix, looks for a coding after it. This comes before the code check, so a
  // split line returns -1 unchecked.
  if (po_coding::first_with_prefix(key, key, &row) && po_coding::next_with_prefix(key, prefix, &row)) return -1;
  // Codings that cannot be read are not taken for a line of one coding:
  // its rewrite would overwrite the first share of a split line.
  if (!row_read(*Geterrcode(), ("the codings of " + prefix).c_str())) return 0;
  // Checked before the coding is locked, so a refused code leaves nothing held.
  if (!po_nl_code_check(code, analysis, segment_text, skip_check, project)) return 0;
  ponlcode_xstruct extension{};
  // Reads the row afresh, since the searches above have used the same buffer. The result also
  // decides below between rewriting the coding and adding it.
  const bool exists = po_coding::read_locked(key, &row, &extension);
  // Held past the bound (the document failed with it) or unreadable: not a
  // coding to write anew.
  if (!exists && !row_read(*Geterrcode(), ("the coding " + key).c_str())) return 0;
  // Without this test a coding held elsewhere would pass for a missing one and be written as new.
  if (!exists && *Geterrcode() == dbstatus::locked) return 0;
  if (!exists) {
    row = ponlcode_rec{};
    extension = ponlcode_xstruct{};
    std::memcpy(row.type, key.data(), ponlcode_key_length);
  }
  std::snprintf(row.nominal_code, code_size, "%s", code);
  row.value = vemoround(value, decimals, 0);
  row.base_value = po_nl_base_value(value, decimals);
  // Without both switches the extension goes back with the VAT amounts it was read with, or zeros
  // on a new coding.
  if (UsingDA0370And0361()) {
    double recoverable = 0;
    extension.non_recov_vat = vemoround(nonrec_vat_amount(vat_code, value, &recoverable), decimals, 0);
    extension.recovvat = vemoround(recoverable, decimals, 0);
  }
  // The writes stop at the first failure: coding, legal-paper record, then project row. A blank
  // project writes no project row.
  const bool written =
      po_coding::write_row(&row, &extension, exists) && po_coding::write_legal_row(key, legal_amount, exists) &&
      (!context.projects || line_code_write_empty(project) || po_coding::put_project_row(key, project, exprev, period));
  // The context outlives this call, so the flag is put back to 0 whether or not the writes
  // succeeded.
  context.codes.direct_posting_check = 0;
  FileUnlock(ponlcode_file, coding_instance);
  return written ? -1 : 0;
}

const char* po_nl_code_get(const char* reference, const char* category, const char* analysis,
                           const char* segment_text, char* code, char type, char* project_out, char* exprev_out) {
  static char result[code_size];
  const std::string prefix = po_coding::line_prefix(reference, type);
  const std::string key = po_coding::coding_key(prefix, 0);
  ponlcode_rec row{};
  // Just row 000000 is looked for. Without it the default is built on the caller's code, a null
  // one counting as empty. Here and for a split line the project outputs stay untouched, so the
  // caller must set them beforehand.
  if (!po_coding::first_with_prefix(key, key, &row)) {
    std::snprintf(result, sizeof result, "%s", code ? code : "");
    po_nl_default_code(result, category, analysis, segment_text);
  } else if (ponlcode_rec next{}; po_coding::next_with_prefix(key, prefix, &next)) {
    std::snprintf(result, sizeof result, "%.16s", fmsg("many", 0));
  } else {
    std::snprintf(result, sizeof result, "%s", row.nominal_code);
    ponlext_rec link{};
    if (po_nl_context_of_run().projects && po_coding::read_project_row(key, &link)) {
      if (project_out) std::snprintf(project_out, sizeof link.project, "%s", link.project);
      if (exprev_out) std::snprintf(exprev_out, sizeof link.exprev, "%s", link.exprev);
    }
  }
  // Copied last, because the default above still reads the caller's code.
  if (code) std::snprintf(code, code_size, "%s", result);
  return result;
}

// Adds without looking for an existing row 000000; the caller must know that the line has none.
void po_nl_code_add(char type, const char* reference, const char* segment_text, char* code, double value,
                    double nonrec_vat, int decimals) {
  ponlcode_rec row = first_coding(type, reference, segment_text, code);
  ponlcode_xstruct extension{};
  row.value = value;
  if (UsingDA0370()) {
    row.value = vemoround(value, decimals, 0);
    extension.non_recov_vat = vemoround(nonrec_vat, decimals, 0);
  }
  // With 2 decimals a value of 10.456 gives a row value of 10.46, while the recoverable VAT keeps
  // 10.456.
  if (UsingDA0370And0361()) extension.recovvat = value;
  row.base_value = po_nl_base_value(row.value, decimals);
  // A coding that cannot be written fails the caller's document.
  if (!po_coding::write_row(&row, &extension, false)) return;
}

void po_nl_code_add_direct(char type, const char* segment_text, char* code, double value, const char* reference,
                           const char* retention) {
  ponlcode_rec row = first_coding(type, reference, segment_text, code);
  ponlcode_xstruct extension{};
  row.value = value;
  // Byte 3 is skipped: "A12", a null and "FULL" give code A12 and type FULL. The text must
  // therefore reach past its fourth byte.
  if (retention) {
    std::snprintf(extension.retention_code, sizeof extension.retention_code, "%.3s", retention);
    std::snprintf(extension.retention_type, sizeof extension.retention_type, "%.10s", retention + 4);
  }
  FXSelect(ponlcode_file, ponlcodg_file);
  // Written directly to the table and not through write_row, so a failure has to be reported here.
  if (!FileWritex(ponlcode_file, coding_instance, -1, &row, &extension, 1, unsigned(ponlcode_size),
                  unsigned(ponlcode_xstruct_size)))
    dbi_failx("a coding line could not be written");
}
