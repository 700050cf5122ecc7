// Archive sets of a module: settings, the operator's choice of set, file
// names, the table of each code and whether a set is complete.
#include "src/audit/archive/module_archive.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/utilities.h"

namespace {

// Finds and checks the set of archive files a module's enquiries read. ArchiveSettings takes
// directory and set name from the system keys, and AskArchiveSet lets the operator supply them
// when none is named or the mode demands it. Both build paths with ArchiveFileName, whose single
// buffer holds just the latest name. Completeness is tested by listing the codes a module needs,
// mapping each to its table through kCodeTables and trying to open the file as that table.
constexpr int kSetNameLimit = 8;
constexpr int kSwitchLength = 31;
constexpr const char* kForm = "archive_set";

// Both an empty name and "*" mean that no particular set is chosen; the pointer itself must not be
// null.
bool named(const char* set_name) { return set_name[0] != '\0' && std::strcmp(set_name, "*") != 0; }

// Ends the run with the message filled with the key's name, under the
// module's "archive" messages.
[[noreturn]] void archive_fault(const char* module, const char* message_key, const std::string& key) {
  setapp(lower_text(module).c_str(), "archive", 10);
  aborterr(fmsg(message_key, key.c_str(), 0));
}

struct CodeTable {
  const char* code;
  const char* table;
  int condition;  // 0 none, 1 MasterOrDA0459, 2 not MasterOrDA0459, 3 "PR_INSTAL" "YES"
};

// Looked up from the top by ArchiveTableName, which takes the first entry whose code matches and
// whose condition holds. Codes "e", "m" and "t" name a table only when MasterOrDA0459 is true and
// "x" only when it is false, so the same code can be valid on one installation and unknown on
// another.
constexpr CodeTable kCodeTables[] = {
    {"o", "sop_order_header", 0},    {"l", "sop_order_detail", 0},    {"h", "works_order", 0},
    {"11", "works_order_pr", 0},     {"d", "works_order_line", 0},    {"12", "works_order_linepr", 0},
    {"c", "works_order_cct_re", 0},  {"p", "works_operation", 0},     {"13", "works_operation_pr", 0},
    {"s8", "works_op_sc", 0},        {"s9", "works_op_mat_sc", 0},    {"e", "works_op_desc_tl", 1},
    {"m", "works_op_material_", 1},  {"t", "works_op_tool_tl", 1},    {"x", "works_op_desc", 2},
    {"4", "works_order_cost", 0},    {"14", "works_cost_line", 0},    {"2", "pop_order_header", 0},
    {"b", "pop_order_detail", 0},    {"k", "pop_invoice_batch", 0},   {"i", "pop_invoice_header", 0},
    {"j", "pop_invoice_detail", 0},  {"3", "pop_receipt", 0},         {"8", "pop_receipt2", 0},
    {"v", "pop_order_head_lp", 0},   {"w", "pop_order_det_lp", 0},    {"n", "pop_nominal_code", 0},
    {"q", "pop_nom_code_ext", 3},    {"s", "sop_order_det_pr", 3},
};

bool condition_holds(int condition) {
  switch (condition) {
    case 1: return MasterOrDA0459() != 0;
    case 2: return MasterOrDA0459() == 0;
    case 3: return SysKeyYes("PR_INSTAL", "10") != 0;
    default: return true;
  }
}

// The codes of the files a module's set needs, in the order they are checked.
std::vector<const char*> needed_codes(const std::string& module) {
  if (module == "OP") return {"o", "l"};
  if (module == "WO") {
    if (SysKeyYes("BMCCTREFS", "10")) return {"h", "d", "c"};
    return {"h", "d"};
  }
  if (module == "WS") return {"h", "d"};
  if (module == "PO") {
    std::vector<const char*> codes{"2", "b", "i", "j", "k", "n"};
    // Code "q" is asked for under the same switch that condition 3 tests in kCodeTables; if the
    // two differed, the code would have no table and the set could not be complete.
    if (SysKeyYes("PR_INSTAL", "10")) codes.push_back("q");
    codes.push_back(UsingDA0262Or0526Or0615() ? "8" : "3");
    return codes;
  }
  return {};
}

// The checks of F9: the first fault's message, or null.
const char* set_fault(const char* module, const char* directory, const char* set_name, int mode) {
  // The name is tested before a path is built from it, and the opening of the module's files comes
  // last, for mode 1 alone.
  if (!named(set_name) || !ArchiveSetNameUsable(set_name)) return "set_name_invalid";
  if (!valfile(ArchiveFileName(directory, set_name, "t"), "t")) return "file_name_invalid";
  if (mode == 1 && !ArchiveSetComplete(module, directory, set_name)) return "set_not_found";
  return nullptr;
}

}  // namespace

int ArchiveSetNameUsable(const char* set_name) {
  const std::string name = set_name ? set_name : "";
  // A slash or ".." could make the joined path leave the archive directory. A single dot is
  // allowed: "a.b" passes and "a..b" does not.
  return !name.empty() && name.size() <= static_cast<std::size_t>(kSetNameLimit) &&
                 name.find('/') == std::string::npos && name.find("..") == std::string::npos
             ? -1
             : 0;
}

int ArchiveSettings(const char* module, char* directory, char* set_name) {
  const std::string mod = upper_text(module);
  directory[0] = '\0';
  set_name[0] = '\0';
  // Without the switch key both texts stay empty and nothing else is checked.
  if (!SysKeyExists((mod + "ARCHIVE").c_str())) return 0;
  const std::string archive_switch =
      trimmed_right(std::string(SysKeyValue((mod + "ARCHIVE").c_str(), "10")).substr(0, kSwitchLength));
  // The size is one less than the buffer to keep a byte for the slash: at most 31 characters, the
  // slash and the NUL fill the 33 bytes.
  std::snprintf(directory, ARCHIVE_DIRECTORY_SIZE - 1, "%s",
                trimmed_right(SysKeyValue((mod + "ARCHDD").c_str(), "10")).c_str());
  AddPathSlash(directory);
  const std::string set = trimmed_right(SysKeyValue((mod + "ARCHSET").c_str(), "10"));
  // The length is tested before the copy, which would otherwise cut a nine-character name to eight
  // and so point to a different set.
  if (set.size() > static_cast<std::size_t>(kSetNameLimit)) archive_fault(module, "archive_set_error", mod + "ARCHSET");
  std::snprintf(set_name, ARCHIVE_SET_NAME_SIZE, "%s", set.c_str());
  if (named(set_name) &&
      (!ArchiveSetNameUsable(set_name) || !valfile(ArchiveFileName(directory, set_name, "t"), "t")))
    archive_fault(module, "file_name_error", mod + "ARCHSET");
  // Directory and set are filled, and their faults end the run, even when the switch is not "YES";
  // only the answer depends on it.
  return archive_switch == "YES" ? -1 : 0;
}

int AskArchiveSet(const char* module, char* directory, char* set_name, int mode) {
  // A set already named skips the form. The accept key is stored as well, so code that looks at
  // the got-key sees the same result as after F9.
  if (named(set_name) && mode != -1) {
    *Getgotkey() = fkey::accept;
    return -1;
  }
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  setapp(lower_text(module).c_str(), "archive", 10);
  openform(kForm);
  if (mode != -1) getinitval(kForm, "set_name", set_name, ARCHIVE_SET_NAME_SIZE);
  int start = 1;
  *Getgotkey() = 0;
  while (*Getgotkey() != fkey::abandon && *Getgotkey() != fkey::accept) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    fkeys(fmsg("list_19", 0), 0);
    WRecordSourceLocation("GETFIELD", "archive", 499);
    getfield(kForm, start, 1, "directory", directory, "S30", "set_name", set_name, "S8", 0);
    setkeys(0);
    fkeys(0);
    // The entered texts are trimmed and given their slash before set_fault, because the file name
    // is made by plain joining.
    if (*Getgotkey() == fkey::accept) {
      std::snprintf(directory, ARCHIVE_DIRECTORY_SIZE - 1, "%s", trimmed_right(directory).c_str());
      AddPathSlash(directory);
      std::snprintf(set_name, ARCHIVE_SET_NAME_SIZE, "%s", trimmed_right(set_name).c_str());
      if (const char* fault = set_fault(module, directory, set_name, mode)) {
        fpopmsg(fault, set_name, 0);
        // Field 2 is the set name. Clearing the key keeps the loop running, since the accept key
        // still stored would end it.
        start = 2;
        *Getgotkey() = 0;
      }
    }
  }
  closform(kForm);
  restapp(saved);
  return *Getgotkey() == fkey::accept ? -1 : 0;
}

const char* ArchiveFileName(const char* directory, const char* set_name, const char* code) {
  static std::string name;
  // For directory "/arch/", set "jan" and code "h" the result is "/arch/janah". Null arguments
  // count as empty. The pointer must be used before the next call.
  name = std::string(directory ? directory : "") + (set_name ? set_name : "") + "a" + (code ? code : "");
  return name.c_str();
}

const char* ArchiveTableName(const char* code) {
  for (const CodeTable& entry : kCodeTables)
    if (std::strcmp(entry.code, code ? code : "") == 0 && condition_holds(entry.condition)) return entry.table;
  return nullptr;
}

// A code without a table under the present switches counts as missing, and no open is tried.
int ArchiveFileExists(const char* directory, const char* set_name, const char* code) {
  const char* table = ArchiveTableName(code);
  if (!table) return 0;
  int handle = -1;
  const int status = AOpen(ArchiveFileName(directory, set_name, code), table, 0, &handle, 0, 0);
  if (status >= 0 && handle >= 0) {
    dbi_close(handle, 0);
    return -1;
  }
  // The open failed, but a table held by someone else is there all the same, so it counts as
  // existing. The error code must be read before another storage call can replace it.
  return *Geterrcode() == dbstatus::table_held ? -1 : 0;
}

int ArchiveSetComplete(const char* module, const char* directory, const char* set_name) {
  for (const char* code : needed_codes(upper_text(module)))
    if (!ArchiveFileExists(directory, set_name, code)) return 0;
  return -1;
}
