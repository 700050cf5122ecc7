// The export file of a planning batch: its name and opening, and the export.
#include "src/release/planning_export/export_file.h"

#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/release/b2b/locked_read.h"
#include "src/release/planning_batches/customer_plan_defaults.h"
#include "src/release/planning_export/batch_texts.h"
#include "src/release/planning_export/export_columns.h"
#include "src/release/planning_export/export_record.h"
#include "src/release/planning_export/planning_rows.h"
#include "src/orderlines/row_status.h"
#include "src/release/transport/transport_quantities.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

constexpr const char* kExportFileForm = "main";

std::string export_file_trimmed_right(const char* text) {
  std::string value(text ? text : "");
  // For a text of blanks only, the search returns npos, and adding 1 wraps to 0, so the whole text
  // is erased.
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

// Row fields may fill their width without a terminator; reading stops at the width or at the first
// null byte, whichever comes first.
std::string export_file_fixed(const char* text, std::size_t width) {
  return export_file_trimmed_right(std::string(text, strnlen(text, width)).c_str());
}

// Opens the path for writing; an existing file only when overwriting is
// confirmed. Null when it was not opened (told when it failed).
FILE* open_export_file(const std::string& path, bool* refused) {
  *refused = false;
  // Length is checked before any open, so a path that is too long is neither looked for nor
  // created.
  if (static_cast<int>(path.size()) > max_export_path) {
    fpopmsg("path_too_long", path.c_str(), 0);
    return nullptr;
  }
  // topen maps the path itself: the path is handed on as the operator gave it.
  if (FILE* existing = topen(path.c_str(), "r", 0)) {
    tclose(existing);
    // The question comes before the open for writing, the step that would replace the file's
    // content. Declining sets refused and returns null without a message.
    if (!confirm("overwrite", fkey::accept)) {
      *refused = true;
      return nullptr;
    }
  }
  FILE* stream = topen(path.c_str(), "w", 0);
  if (!stream) fpopmsg("failed_to_open_file", path.c_str(), 0);
  return stream;
}

// "hhmm" of the first or second time of five characters in a window field.
std::string window_time(const char* times, int which) {
  // The field holds two times side by side, so "08:0013:00" gives "0800" for which 0 and "1300"
  // for which 1. The second is read only when the first five characters are present, as it would
  // otherwise start beyond the text.
  if (strnlen(times, 5) < 5 && which == 1) return "";
  const char* time = times + 5 * which;
  return export_time(std::string(time, strnlen(time, 5)).c_str());
}

// What one plan record needs besides the detail row.
struct ExportSources {
  // All members start cleared, so for an order planned as a whole the line rows stay empty rather
  // than undefined.
  ophead_rec header{};
  ophead_xstruct header_ext{};
  opdet_rec line{};
  opdet_xstruct line_ext{};
  opordtp_rec plan{};
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
};

// Two entries are logged: what was missing, and the key of the plan record left out because of it.
void log_missing(const char* message, const char* text, const char* key) {
  tplan_log_error(fmsg(message, text, 0));
  tplan_log_error(fmsg("missing_info", key, 0));
}

// What the rows of one plan record came to.
enum class Sources { read, missing, failed };

// A row that is not there leaves the record out (logged); a read that
// failed in any other way fails the export.
Sources source_absent(int file, const char* message, const char* text, const char* key) {
  // The answer depends on the last read of this file, so this has to be called straight after the
  // read that failed.
  if (!no_row_of(file, 1)) return Sources::failed;
  log_missing(message, text, key);
  return Sources::missing;
}

// Reads go from the order to its line, plan and customer, and stop at the first that fails. The
// header comes first because its planning level decides whether a line is needed and its customer
// number leads to the last read.
Sources read_sources(const optrnsd_rec& row, ExportSources& s) {
  char key[15];
  std::snprintf(key, sizeof key, "%-14.14s", row.key);
  // The detail key is ten characters of order number followed by four of line number.
  char order[11];
  std::snprintf(order, sizeof order, "%.10s", key);
  if (!read_order_planning(order, false, &s.header, &s.header_ext))
    return source_absent(ophead_file, "order_missing", order, key);
  if (s.header_ext.planning_level[0] == planning_level::by_line &&
      !read_line_planning(key, false, &s.line, &s.line_ext))
    return source_absent(opdet_file, "missing_order_line", key, key);
  char plan_key[121];
  std::snprintf(plan_key, sizeof plan_key, "%s", key);
  // The plan is keyed by all 14 characters, so a plan for a whole order is found under the order
  // number and a blank line part.
  if (!FileRead(opordtp_file, 1, "D", 1, plan_key, 0, &s.plan, 0)) return source_absent(opordtp_file, "missing_tplan", key, key);
  char customer[9];
  std::snprintf(customer, sizeof customer, "%.8s", s.header.customer);
  if (customer_transport_row(customer, &s.customer, &s.customer_ext) != 2)
    return source_absent(slcust_file_no, "customer_extension", customer, key);
  return Sources::read;
}

void set_plan_columns(const optrnsd_rec& row, const ExportSources& s, const std::string& reference,
                      const tpexpb_rec& batch, long window_end) {
  // With these blanks and the settings below, each column from 0 to 50 is set for every record, so
  // no value of the previous row remains. A new column has to be set here even when it is empty.
  csv_set(0, "");
  for (int column = 20; column <= 42; ++column) csv_set(column, "");
  csv_set(1, export_file_fixed(row.action, 1).c_str());
  csv_set(2, export_file_fixed(s.header.customer, 8).c_str());
  csv_set(3, reference.c_str());
  csv_set(16, "D");
  csv_set(4, export_file_fixed(s.header.address[0], 30).c_str());
  for (int line = 1; line <= 4; ++line) csv_set(10 + line, export_file_fixed(s.header.address[line], 30).c_str());
  csv_set(6, closed_weekdays(s.customer_ext, batch.plan_day, window_end).c_str());
  // Window 0 fills columns 7 and 8 with its start and end, window 1 fills columns 9 and 10.
  for (int window = 0; window < 2; ++window) {
    csv_set(7 + 2 * window, window_time(s.customer_ext.start_time_window, window).c_str());
    csv_set(8 + 2 * window, window_time(s.customer_ext.end_time_window, window).c_str());
  }
  csv_set(15, export_postcode(s.header, s.header_ext, s.customer).c_str());
  csv_set(50, export_file_fixed(s.customer.telephone, 30).c_str());
  // The first character of each filled entry is joined without gaps: "A", blank, "C" goes out as
  // "AC".
  std::string bans;
  for (int i = 0; i < 8; ++i)
    if (s.plan.banned_types[i][0] && s.plan.banned_types[i][0] != ' ') bans += s.plan.banned_types[i][0];
  csv_set(5, bans.c_str());
  csv_set(17, export_time(export_file_fixed(s.plan.bookin_time, 5).c_str()).c_str());
  char priority[4] = "";
  // A priority outside 1 to 9 is exported as an empty column.
  if (s.plan.priority >= 1 && s.plan.priority <= 9) std::snprintf(priority, sizeof priority, "%d", s.plan.priority);
  csv_set(43, priority);
  const char vehicle[2] = {s.plan.vehicle_type[0] == ' ' ? '\0' : s.plan.vehicle_type[0], '\0'};
  csv_set(44, vehicle);
  for (int slot = 0; slot < 2; ++slot) {
    char quantity[24];
    // Adding 0.5 before the cut rounds to the nearest whole number: 2.4 gives 2 and 2.5 gives 3.
    std::snprintf(quantity, sizeof quantity, "%i", static_cast<int>(row.quantities[slot] + 0.5));
    csv_set(18 + slot, quantity);
  }
  for (int info = 1; info <= 5; ++info) csv_set(44 + info, customer_info_value(info, s.customer).c_str());
}

// The plan names the batch; the order or line is in it ("1"). False when a
// row could not be read or written (logged).
bool mark_sent(const optrnsd_rec& row, const ExportSources& s, const tpexpb_rec& batch) {
  char key[15];
  std::snprintf(key, sizeof key, "%-14.14s", row.key);
  opordtp_rec plan{};
  // The plan in the sources was read without a lock, so it is read again locked; rewriting the
  // earlier copy could undo a change made in between.
  if (!read_locked_telling(opordtp_file, key, &plan, "tplan_locked", key)) {
    tplan_log_error(fmsg("tplan_write_error", key, 0));
    return false;
  }
  // The whole field is cleared first, so no byte of a former batch number stays behind the new
  // one.
  std::memset(plan.batch, 0, sizeof plan.batch);
  std::snprintf(plan.batch, sizeof plan.batch, "%.8s", batch.batch);
  const bool rewritten = FileRewrite(opordtp_file, 2, &plan) != 0;
  // Released before the result is tested, so a failed rewrite does not leave the plan locked.
  FileUnlock(opordtp_file, 2);
  if (!rewritten) {
    tplan_log_error(fmsg("tplan_write_error", key, 0));
    return false;
  }
  const bool by_line = s.header_ext.planning_level[0] == planning_level::by_line;
  // A line-planned item is addressed by the full 14 characters, an order by its first ten only.
  if (!set_item_planning_status(by_line ? key : std::string(key, 10).c_str(), planning_status::in_batch)) {
    tplan_log_error(fmsg("status_not_updated", key, 0));
    return false;
  }
  return true;
}

// An export that cannot stand: its file goes (no planner is to take a file
// the batch does not record as sent) and the operator is told.
int export_refused(TransactionScope& scope, const std::string& path, const char* message, const char* text) {
  // Callers close the stream before coming here, so the file is removed only after writing has
  // ended. The returned 0 lets them pass the refusal straight on.
  scope.fail(message);
  _unlink(path.c_str());
  fpopmsg(message, text, 0);
  return 0;
}

}  // namespace

std::string export_file_path(const char* directory, const char* name) {
  const std::string file = export_file_trimmed_right(name);
  if (file.empty() || file.find_first_not_of(' ') == std::string::npos) return "";
  const std::string folder = export_file_trimmed_right(directory);
  // Directory "out" and name "00000012" give "out/00000012.csv"; "out/" gives the same without a
  // second slash, and no directory gives the bare file name.
  if (folder.empty()) return file + ".csv";
  if (folder.back() == '/') return folder + file + ".csv";
  return folder + "/" + file + ".csv";
}

int export_file_screen(const tpexpb_rec& batch, std::string* path, FILE** stream) {
  // The sizes match the S32 and S8 fields of the form plus a terminator, and have to change
  // together with them.
  char directory[33], name[9];
  const char* setting = SysKeyValue("OPTPLNEXP", "10");
  // The setting's directory and the batch number are only proposals; what the operator types
  // replaces them and stays in place when the screen is asked again.
  std::snprintf(directory, sizeof directory, "%s", setting ? setting : "");
  std::snprintf(name, sizeof name, "%.8s", batch.batch);
  show_batch_plan_fields(kExportFileForm, batch);
  fkeys(fmsg("list_19", 0), 0);
  setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
  for (int first = 1;; first = 0) {
    getfield(kExportFileForm, 1, first, "filepath", directory, "S32", "filename", name, "S8", 0);
    if (*Getfnkey() == fkey::abandon) return 0;
    if (*Getfnkey() != fkey::accept) continue;
    const std::string wanted = export_file_path(directory, name);
    if (wanted.empty()) {
      fpopmsg("no_filename", 0);
      continue;
    }
    bool refused = false;
    // An open that was declined or failed leads back to the fields. Path and stream are set only
    // on success, and the open stream then passes to the caller, whose export closes it.
    if (FILE* opened = open_export_file(wanted, &refused)) {
      *path = wanted;
      *stream = opened;
      return 1;
    }
  }
}

int export_planning_batch(tpexpb_rec& batch, FILE* stream, const std::string& path) {
  const long window_end = batch.plan_day + SysKeyInt("OPTPLLOGWD", "11");
  const int max_order = max_order_reference_length();
  const std::string batch_number = export_file_fixed(batch.batch, 8);
  // Opened before the first plan is marked, so the marks on the plans and the batch's new status
  // are committed together at the end or not at all.
  TransactionScope scope;
  csv_write_heading(stream);
  const char batch_status = batch.status[0];
  int records = 0;
  const char* failure = nullptr;  // the message of a row that could not be read or marked
  // Returning true goes on to the next row and false stops the walk. The reason for a stop is kept
  // in failure, because the file can be closed and removed only after the walk.
  const bool walked = for_each_batch_detail(batch.batch, [&](const optrnsd_rec& row) {
    char order[11], line[5];
    std::snprintf(order, sizeof order, "%.10s", row.key);
    std::snprintf(line, sizeof line, "%.4s", row.key + 10);
    const std::string reference = order_reference(order, line, max_order);
    // A withdrawn row needs nothing but its reference, so its order is not read and may already be
    // gone. It still counts as a record.
    if (row.action[0] == detail_action::withdrawn) {
      csv_write_deletion(stream, reference.c_str());
      ++records;
      return true;
    }
    ExportSources sources;
    const Sources found = read_sources(row, sources);
    if (found == Sources::failed) failure = "batch_read_error";
    // A missing row is already logged and only leaves this record out, while a failed read stops
    // the whole export.
    if (found != Sources::read) return found == Sources::missing;
    const bool by_line = sources.header_ext.planning_level[0] == planning_level::by_line;
    const char item_status = by_line ? sources.line_ext.planning_status[0] : sources.header_ext.planning_status[0];
    // A batch in status not_in_batch exports only items whose own status is in_batch; a batch to
    // be replanned exports its items whatever their status.
    const bool wanted = (batch_status == planning_status::not_in_batch && item_status == planning_status::in_batch) ||
                        batch_status == planning_status::replan;
    if (!wanted) return true;
    // Ten characters of order and four of line can reach 14, beyond the limit of 12. Such a row is
    // logged and left unmarked, and the export goes on.
    if (static_cast<int>(reference.size()) > max_export_reference) {
      tplan_log_error(fmsg("order_ref_too_long", reference.c_str(), 0));
      return true;
    }
    set_plan_columns(row, sources, reference, batch, window_end);
    // Marking follows a successful write, so an item whose record was not written is neither
    // counted nor recorded as sent.
    if (!csv_write_record(stream)) return true;
    ++records;
    if (!mark_sent(row, sources, batch)) failure = "batch_write_error";
    return failure == nullptr;
  });
  // The walk can also fail by itself, without the row function having named a reason.
  if (!walked && !failure) failure = "batch_read_error";
  // The error flag has to be read while the stream is still open. The close is a separate step, so
  // it happens even after a write error, and its own result counts because buffered data may fail
  // only then.
  const bool written = std::ferror(stream) == 0;
  const bool closed = tclose(stream) == 0;
  if (!written || !closed) return export_refused(scope, path, "export_write_failed", nullptr);
  if (failure) return export_refused(scope, path, failure, batch_number.c_str());
  // Reached when every row was skipped or the batch has none; a file holding only a heading is not
  // kept.
  if (records == 0) return export_refused(scope, path, "nothing_exported", batch_number.c_str());
  batch.status[0] = planning_status::in_batch;
  batch.status[1] = '\0';
  const bool rewritten = FileRewrite(tpexpb_file, 2, &batch) != 0;
  FileUnlock(tpexpb_file, 2);
  if (!rewritten) return export_refused(scope, path, "batch_write_error", batch_number.c_str());
  // The commit comes last, when the file is complete and closed. If it fails, the marks do not
  // stand, so the file is removed as well.
  if (!scope.commit()) {
    _unlink(path.c_str());
    fpopmsg("batch_write_error", batch_number.c_str(), 0);
    return 0;
  }
  return 1;
}
