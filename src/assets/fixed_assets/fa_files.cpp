// The tables of the fixed-asset integration and their small display routines.
#include "src/assets/fixed_assets/fa_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/assets/fixed_assets/fa_nominal_categories.h"
#include "src/assets/fixed_assets/fa_held_row_wait.h"
#include "src/assets/upper_calls.h"
#include "src/common/general_text.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Opens, reads, writes and closes the integration's tables and turns row fields into short texts
// for messages and forms. Paths are made by putting the file name straight after the directory, so
// the directory must bring its own separator. Keys are blank-padded to a fixed width before a
// read. Several routines leave a status in *Geterrcode() for the caller to examine after a 0. The
// closing routines set each handle to -1, so closing a second time does nothing.
constexpr int fa_read_mode = 0;

// Every routine that shows a message or opens a table works under the
// integration's own messages and forms.
class FaApp : public ScopedApp {
 public:
  FaApp() : ScopedApp("fa", "fa_integration") {}
};

// The file opened and the name shown are separate arguments because they can differ: the asset
// master opens "famast.m" but is named "famast" in the message.
int fa_table_open(int* handle, int mode, const char* directory, const char* file, const char* named,
                  const char* message, int complain) {
  FaApp app;
  const std::string path = std::string(directory ? directory : "") + file;
  // Without complain the open is a c-form one: the handle variable is reset
  // when the table closes, and one already open is only repositioned.
  const int status = AOpen(path.c_str(), nullptr, mode, handle, 0, complain ? 0 : 1);
  // Both the status and the handle must be non-negative before the table counts as open.
  if (status >= 0 && *handle >= 0) return 1;
  if (complain) {
    char text[300];
    std::snprintf(text, sizeof text, "%s [%s%s] Error: (%d)", fmsg(message, nullptr), directory ? directory : "",
                  named, status);
    poplist(text, nullptr);
  }
  return 0;
}

// A single lookup that opens the table, reads one row without a lock and closes again. When the
// open fails it returns before *Geterrcode() is set here.
int fa_path_read(const std::string& path, const char* code, void* row, int length) {
  int handle = -1;
  if (AOpen(path.c_str(), nullptr, fa_read_mode, &handle, 1, 0) < 0 || handle < 0) return 0;
  char key[121];
  // Cuts or pads the code to exactly eight characters: "AB" becomes "AB" and six blanks.
  std::snprintf(key, sizeof key, "%-*.*s", 8, 8, code);
  const int status = ARead(handle, 1, key, 1, 0, row, length);
  // The close status is reported only when the read succeeded, so a read failure is not hidden by
  // it. The result depends on the read alone.
  const int closed = dbi_close(handle, 0);
  *Geterrcode() = status < 0 ? status : closed;
  return status >= 0 ? 1 : 0;
}

}  // namespace

int fa_integration_active(const fa_context& context, const char* ledger) {
  int active = 1;
  // Without DA0476 the ledger "sl" matches neither test and stays active, as does a ledger such as
  // "op".
  if (UsingDA0476() && std::strcmp(ledger, "sl") == 0)
    active = std::strcmp(context.sl_integration, "YES") == 0;
  else if (std::strcmp(ledger, "pl") == 0)
    active = std::strcmp(context.pl_integration, "YES") == 0;
  // Tested last so that a run in progress overrides a "YES". The message also appears when the
  // ledger's own setting has already answered no.
  if (std::strcmp(context.fa_status, "NOMA") == 0) {
    FaApp app;
    tell_after_transaction_list("noma_run");
    active = 0;
  }
  return active;
}

void fa_failure_notice() {
  FaApp app;
  tell_after_transaction_list("fa_failure");
}

void fa_failure_exit(const char* form) {
  // The notice is given first, while the form and the tables are still open.
  fa_failure_notice();
  closform(form);
  assets_upper_calls().close_all_tables();
}

int open_fa_template(int* handle, int mode, const char* directory, int complain) {
  return fa_table_open(handle, mode, directory, "fatemp.m", "fatemp.m", "open_error_template", complain);
}

int open_fa_master(int* handle, int mode, const char* directory, int complain) {
  return fa_table_open(handle, mode, directory, "famast.m", "famast", "open_error_famaster", complain);
}

int open_fa_files(fa_files* files, const fa_context& context) {
  FaApp app;
  const std::string dir = context.fa_dir;
  AOpen((dir + "famast.m").c_str(), nullptr, fa_read_mode, &files->master, 1, 0);
  int last = AOpen((dir + "fadep.m").c_str(), nullptr, fa_read_mode, &files->depcodes, 1, 0);
  if (context.nl_installed) last = AOpen((dir + "fanlcat.m").c_str(), nullptr, fa_read_mode, &files->nlcats, 1, 0);
  // The result speaks for the last open alone; how the earlier opens went is not part of it.
  return last;
}

void fa_close_files(fa_files* files) {
  for (int* handle : {&files->master, &files->depcodes, &files->nlcats}) {
    // A handle that is not open is skipped, so *Geterrcode() ends with the status of the last
    // handle really closed, or is untouched when none was open.
    if (*handle >= 0) *Geterrcode() = dbi_close(*handle, 0);
    *handle = -1;
  }
}

void fa_close_template(int* holder) {
  if (*holder >= 0) *Geterrcode() = dbi_close(*holder, 0);
  *holder = -1;
}

int fa_template_read(int handle, const char* number, fatemp_rec* row, int complain) {
  FaApp app;
  // The 8-character number, blank-padded to the width of the stored key.
  char key[121];
  // Two widths work together: the number is cut to 8 characters, then padded to 10, so "T1"
  // becomes "T1" and eight blanks.
  std::snprintf(key, sizeof key, "%-10.8s", number);
  // Another user's hold is waited for: with "template_locked" at a terminal
  // while no transaction is open, else a bounded while asking nothing.
  LockWait wait(std::string("template ") + key);
  int status = ARead(handle, 1, key, 1, 1, row, sizeof *row);
  // Only a locked status is retried. When the wait gives up, the status is still locked and falls
  // into the failure branch below.
  while (status == dbstatus::locked && fa_held_row_wait(wait, "template_locked", key))
    status = ARead(handle, 1, key, 1, 1, row, sizeof *row);
  if (status < 0) {
    if (complain) tell_after_transaction_list("read_err_temp");
    *Geterrcode() = status;
    // The row is cleared so that no caller works on a template left from an earlier read. The
    // status was stored after the message, so it is the last value put there; fa_template_unhold
    // relies on it to tell an absent row from a failure.
    std::memset(row, 0, sizeof *row);
    return 0;
  }
  return 1;
}

int fa_template_next(int handle, char* number_out, fatemp_rec* row, fatempa_xstruct* extension) {
  // Earlier locks go first, so that stepping through the templates does not collect a lock on each
  // one passed.
  dbi_unlock(handle, 0);
  const bool with_extension = UsingDA0476() != 0;
  // The key is taken from row itself, so row is input as well as output: it must hold the template
  // to step on from. The extension is read only with DA0476; otherwise its buffer is left alone.
  auto read_row = [&](const char* mode) {
    if (with_extension) FXSelect(fatemp_file, fatempa_file);
    char key[121];
    std::snprintf(key, sizeof key, "%.10s", row->template_no);
    return FileReadx(fatemp_file, -1, handle, mode, 1, key, 1, row, with_extension ? extension : nullptr, 0,
                     sizeof *row, with_extension ? sizeof *extension : 0) != 0;
  };
  bool found = read_row("N");
  // Past the last template: from the first again.
  if (!found && dbstatus::no_row(*Geterrcode())) found = read_row("F");
  // Also reached when the table is empty, as the read of the first row then fails too. A failure
  // other than "no row" does not start again from the first.
  if (!found) return 0;
  std::snprintf(number_out, 9, "%-8.8s", row->template_no);
  return 1;
}

int fa_template_write(int handle, const fatemp_rec* row) { return AWrite(handle, row, sizeof *row, 0) >= 0 ? 1 : 0; }

int fa_supplier_read(const char* code, plsupp_rec* row, const fa_context& context) {
  // Cleared here rather than after a failure, so the row is zeroed even when the table cannot be
  // opened.
  std::memset(row, 0, sizeof *row);
  return fa_path_read(std::string(context.pl_dir) + "plsupp.m", code, row, sizeof *row);
}

int fa_customer_read(const char* code, slcust_rec* row, const fa_context& context) {
  std::memset(row, 0, sizeof *row);
  return fa_path_read(std::string(context.sl_dir) + "slcust.m", code, row, sizeof *row);
}

int fa_depcode_life_show(const fatemp_rec* row, const char* form, char* out) {
  fadep_rec code{};
  // An unknown code leaves both out and the form field as they were.
  if (!fa_depcode_read(row->code, &code)) return 0;
  FaApp app;
  // Methods starting "SLL" or "RBL" give the life in whole periods, others as a percentage: a life
  // of 36 shows as "36" in the first case, one of 12.5 as "12.50" in the second.
  const bool in_periods = std::strncmp(code.method, "SLL", 3) == 0 || std::strncmp(code.method, "RBL", 3) == 0;
  char life[40];
  std::snprintf(life, sizeof life, in_periods ? "%.0f" : "%.2f", code.life);
  const std::string method = fit_text(code.method, 3);
  std::snprintf(out, 79, "%.78s", fmsg(in_periods ? "period_life" : "percent_life", method.c_str(), life, nullptr));
  putfield(form, "life", out, 0);
  return 1;
}

int fa_nlcat_posting_code(const char* directory, const char* category, char* code_out, char action) {
  const char* field = nullptr;
  fanlcat_rec row{};
  int handle = -1;
  const std::string path = std::string(directory ? directory : "") + "fanlcat.m";
  const int opened = AOpen(path.c_str(), nullptr, fa_read_mode, &handle, 1, 0);
  if (opened < 0 || handle < 0) return opened == dbstatus::missing ? 0 : -1;
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", category);
  const int status = ARead(handle, 1, key, 1, 0, &row, sizeof row);
  if (status >= 0) {
    // field points into the local row, not into the table, so it can still be used after the
    // close. An unknown action leaves it null, which ends in 0.
    if (action == 'n') field = row.additions_code;
    if (action == 'a') field = row.adjustments_code;
    if (action == 'd') field = row.disposals_code;
  }
  dbi_close(handle, 0);
  *Geterrcode() = status;
  // A category that is not on file is no error: field is still null and the next test answers 0.
  if (status < 0 && !dbstatus::no_row(status)) return -1;
  if (!field || blank(fit_text(field, 16).c_str())) return 0;
  // code_out is written only on this path; with 0 or -1 it keeps what the caller had in it.
  std::snprintf(code_out, 18, "%.17s", field);
  return 1;
}

void fa_template_status_text(char* out, const fatemp_rec* row) {
  // Only the first character counts, and anything but '0' gives "HISTORY", a zeroed row included.
  // out needs at least 9 bytes.
  std::strcpy(out, row->template_status[0] == '0' ? "TEMPLATE" : "HISTORY");
}

const char* fa_template_type_text(char type) {
  // Static so that the pointer returned outlives the call. An unknown type returns a literal and
  // leaves the earlier text in place.
  static std::string text;
  const char* key = type == 'N' ? "addition" : type == 'D' ? "disposal" : type == 'A' ? "adjustment" : nullptr;
  if (!key) return "";
  FaApp app;
  text = trimmed_right(fmsg(key, nullptr));
  return text.c_str();
}
