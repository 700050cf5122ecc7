// The posting-type menu and the cash book's posting method.
#include "src/salesledger/posting_method.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/pricing/periods/periods.h"
#include "src/tax/intphase.h"

namespace {

// True when the path lies inside the company's work directory (system key
// "WORKDD", else the run's work directory).
bool inside_work_directory(const std::string& path) {
  namespace fs = std::filesystem;
  std::string directory = system_directory("WORKDD");
  if (directory.empty()) directory = work_directory();
  std::error_code error;
  // Resolving both paths first removes ".." steps and symbolic links, so the comparison sees real
  // locations. The weak form also accepts a file that does not exist yet.
  const fs::path root = fs::weakly_canonical(fs::absolute(directory), error);
  if (error || root.empty()) return false;
  const fs::path file = fs::weakly_canonical(fs::absolute(path), error);
  if (error) return false;
  // The closing slash keeps a sibling out: with the root "/data/work", the path "/data/work2/x"
  // does not match "/data/work/".
  const std::string root_text = root.string() + "/";
  return file.string().compare(0, root_text.size(), root_text) == 0;
}

// Empties the work file: closed, removed and opened again for writing.
bool restart_work_file(const char* name, FILE** work_file) {
  const std::string path = rmc(name ? name : "");
  // The check comes before the close and the removal, so a refused name leaves the open work file
  // as it was.
  if (path.empty() || !inside_work_directory(path)) return false;
  if (*work_file) tclose(*work_file);
  *work_file = nullptr;
  // The result is not needed: if the file was absent or stays, opening with "w" still gives an
  // empty one.
  _unlink(path.c_str());
  *work_file = topen(path.c_str(), "w", 0);
  return *work_file != nullptr;
}

}  // namespace

void posting_type_menu(char* choice) {
  static const char* const types[5] = {"invoices", "cash", "journals", "refunds", "reg_invoices"};
  openform("main");
  for (int option = 1; option <= 5; ++option) {
    char text[31];
    std::snprintf(text, sizeof text, "%.30s", fmsg(types[option - 1], 0));
    // The option number is the position in types plus one, so the order of that array decides what
    // the returned number means.
    putarray("main", "type", option, text, 0);
  }
  if (intphase_check()) {
    // The keys are given in pairs ended by 0. The intphase_check branch enables one key more and
    // shows its own key text.
    setkeys(fkey::abandon, 1, fkey::accept, 1, 10, 1, 0);
    fkeys(fmsg("bat_enq_plus_print", 0), 0);
  } else {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    fkeys(join_msgs("1", "9", nullptr), 0);
  }
  WRecordSourceLocation("MENU", "posting_type_menu", 1);
  std::snprintf(choice, 2, "%s", fmt_int(menu(5, 1, 0), 1));
}

int cb_posting_method(const char* date, const char* work_file_name, char* period, char* year, FILE** work_file,
                      int restart, int check_date) {
  ScopedApp app("sl", "cb_posting_method");
  // This check comes before the form is opened, so a refused date needs no closing. Without it,
  // the period and year are shown as the caller passed them.
  if (check_date && !period_of_date(date, period, year)) return 0;
  openform("post_method_cb");
  putfield("post_method_cb", "year", year, "period", period, "tran_date", date, 0);
  char method[2] = "";
  getinitval("post_method_cb", "batch_or_item", method, sizeof method);
  setkeys(fkey::accept, 1, 0);
  // The question is repeated until the answer is B or I; a blank or another letter asks again.
  do {
    WRecordSourceLocation("GETFIELD", "cb_posting_method", 1);
    getfield("post_method_cb", 1, 1, "batch_or_item", method, "U1", 0);
  } while (method[0] != 'B' && method[0] != 'I');
  closform("post_method_cb");
  if (method[0] != 'B') return 0;
  // A failed restart still returns -1 for batch posting, so the caller has to look at the status
  // code before writing to the work file. Without restart the code is not touched.
  if (restart) *Geterrcode() = restart_work_file(work_file_name, work_file) ? 0 : -1;
  return -1;
}
