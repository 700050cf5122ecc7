// Tables, system keys and modules of other companies.
#include "src/datafile/companies/company_access.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/access/key_buffer.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Reaches the tables, system keys and module settings of other companies. A company code is
// resolved to a path, the table there is opened, and the caller gets the handle or a value read
// through it. System keys are read into the one shared row behind Getsyrec, so a value has to be
// used or copied before the next read replaces it. Module checks work from a company's directory
// row and may open its sysdir.m as well. The company group is loaded once and then answered from
// memory.
constexpr int kReadMode = 0;
constexpr int kReport = -1;
constexpr std::size_t kGroupPrefixChars = 8;  // "POPLCOMP"

// Shows the message only when report is -1; with other values the caller learns of the failure
// from the return value alone.
void pop_up(int report, const char* key, const char* first, const char* second = nullptr) {
  if (report == kReport) datafile_outside_calls().pop_lines({fmsg(key, first, second, 0)}, false);
}

// The key is padded with zero bytes to the full width of key_name, and a longer name is cut so
// that the last byte stays zero.
std::string company_access_key_of(const char* name) {
  std::string key(sizeof(sysdir_rec::key_name), '\0');
  std::memcpy(key.data(), name, strnlen(name, key.size() - 1));
  return key;
}

// Reads a system key through a sysdir.m handle into the shared system row.
bool read_key_row(int handle, const char* name) {
  const std::string key = company_access_key_of(name);
  // A sysdir.m that cannot be read is no key missing: the run ends naming it.
  return row_or_stop(dbi_read(handle, readmode::exact, key.c_str(), 1, lockflag::none, Getsyrec(),
                              static_cast<int>(SYSREC_SIZE)),
                     "sysdir.m");
}

const char* row_value() { return reinterpret_cast<const sysdir_rec*>(Getsyrec())->value; }

bool is_current(const char* company) {
  return company == nullptr || *company == '\0' || std::strcmp(company, Get_wdname()) == 0;
}

// The module test comes before the open, so a company without the module gets the refusal message
// and not the one for a missing table. The result is the handle, or -1.
int open_table_of_company(const char* company, const char* table_name, int report,
                          int (*has_module)(const workdir_rec*), const char* refusal) {
  static int handle = -1;
  handle = -1;
  workdir_rec row{};
  if (!ReadComp(company, &row) || !has_module(&row)) {
    pop_up(report, refusal, company);
    return -1;
  }
  if (CompanyAOpen(company, nullptr, table_name, kReadMode, &handle, 0, 0) < 0) {
    pop_up(report, "file_missing_from_co", company, table_name);
    return -1;
  }
  return handle;
}

}  // namespace

// With abort_flag 1 a failure ends the run; otherwise the negative status is returned and also
// left in the status code. A path that does not resolve returns before *handle is written, so
// callers set it to -1 beforehand.
int CompanyAOpen(const char* company, CompanyCheck check, const char* table_name, int mode,
                 int* handle, int abort_flag, int raw_flag) {
  char code[COMPANY_CODE_SIZE];
  copy_company_code(code, company);
  char path[COMPANY_PATH_SIZE];
  if (!ResolveCompanyPath(code, nullptr, 0, path, check, table_name)) {
    if (abort_flag == 1) aborterr(fmsg("missing_company", code, 0));
    return *Geterrcode() = dbstatus::error;
  }
  const bool foreign = !is_current(company);
  // The foreign mark covers just the open and is taken off before a failure is handled, so
  // aborterr does not run with it on.
  if (foreign) ForeignCompanyOn();
  // A raw open bypasses AOpen, and its result is both the handle and the status.
  int status = raw_flag ? *handle = dbi_open(path, mode, 1, 0)
                        : AOpen(path, nullptr, mode, handle, 0, 0);
  ForeignCompanyOff();
  if (status < 0) {
    if (abort_flag == 1) aborterr(fmsg("file_missing_from_co", code, table_name, 0));
    *handle = -1;
  }
  return *Geterrcode() = status;
}

// A failed open comes back as a negative status in place of a handle, so the caller finds out when
// it reads and not here.
TableHandle CompanyTableForRead(bool other_company, const char* company, const char* table_name, int file) {
  if (!other_company) return TableHandle(FileHandle(file, 1), false);
  int handle = -1;
  const int status = CompanyAOpen(company, nullptr, table_name, kReadMode, &handle, 0, 0);
  if (status >= 0) return TableHandle(handle);
  // A table that failed keeps its open's status, which its reads answer
  // again; a company that is not there (-1) has none of its tables.
  return TableHandle(status == dbstatus::error ? dbstatus::missing : status);
}

// Any mode other than 1 opens with mode 0.
int OpenCompanySysdir(const char* directory, int* handle, int mode) {
  char path[COMPANY_PATH_SIZE];
  evalpath(path, directory, FileName(0));
  *handle = -1;
  return AOpen(path, nullptr, mode == 1 ? 1 : 0, handle, 0, 0) >= 0 ? 1 : 0;
}

// Returns -1 when the key is found and 0 otherwise. Output needs room for the whole value field
// and a terminator, and is left untouched on 0.
int CompanyKeyValue(const char* company, const char* key_name, char* output, int report) {
  int handle = -1;
  if (CompanyAOpen(company, nullptr, FileName(0), kReadMode, &handle, 0, 0) < 0) {
    pop_up(report, "file_missing_from_co", company, FileName(0));
    return 0;
  }
  const bool found = read_key_row(handle, key_name);
  if (found) std::strcpy(output, field_text(row_value(), sizeof(sysdir_rec::value)).c_str());
  else pop_up(report, "company_key_missing", key_name, company);
  // Saved across the close, so the caller sees the status from before it.
  const int status = *Geterrcode();
  dbi_close(handle, 0);
  *Geterrcode() = status;
  return found ? -1 : 0;
}

// Two places must agree: the module is listed in the company's directory row, and the company's
// sysdir.m holds "YES" under the install key. The list is compared with the code as given, the key
// uses capitals: "op" is looked up as "OP_INSTAL".
int CompanyHasModule(const workdir_rec* company, const char* module) {
  if (company->module_list != 'Y') return 0;
  char codes[COMPANY_MODULES + 1][3];
  const int count = GetModules(company, codes, COMPANY_MODULES + 1);
  bool listed = false;
  for (int i = 0; i < count && !listed; ++i) listed = std::strcmp(codes[i], module) == 0;
  if (!listed) return 0;
  std::string node = field_text(company->node, sizeof company->node);
  std::string directory = field_text(company->path, sizeof company->path);
  // A company with a node is reached as node:directory, so node "n1" and path "/data" give
  // "n1:/data".
  if (!node.empty()) directory = node + ":" + directory;
  int handle = -1;
  if (!OpenCompanySysdir(directory.c_str(), &handle, kReadMode)) return 0;
  std::string key;
  for (const char* p = module; *p; ++p)
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  key += "_INSTAL";
  // The read has to come first, because it fills the shared row that row_value() looks at.
  const bool installed = read_key_row(handle, key.c_str()) && std::strcmp(row_value(), "YES") == 0;
  dbi_close(handle, 0);
  return installed ? 1 : 0;
}

int CompanyHasOP(const workdir_rec* company) { return CompanyHasModule(company, "op"); }
int CompanyHasSL(const workdir_rec* company) { return CompanyHasModule(company, "sl"); }
int CompanyHasST(const workdir_rec* company) { return CompanyHasModule(company, "st"); }

int OpenOPTableOfCompany(const char* company, const char* table_name, int report) {
  return open_table_of_company(company, table_name, report, CompanyHasOP, "invalid_company_sop");
}

int OpenSLTableOfCompany(const char* company, const char* table_name, int report) {
  return open_table_of_company(company, table_name, report, CompanyHasSL, "invalid_company_sl");
}

// Here the listed "po" code and group membership are enough; no install key is read, unlike in
// CompanyHasModule.
int POCompanyAllowed(const workdir_rec* company) {
  if (company->module_list != 'Y') return 0;
  char codes[COMPANY_MODULES + 1][3];
  const int count = GetModules(company, codes, COMPANY_MODULES + 1);
  for (int i = 0; i < count; ++i)
    if (std::strcmp(codes[i], "po") == 0)
      return InPOCompanyGroup(field_text(company->code, sizeof company->code).c_str()) ? 1 : 0;
  return 0;
}

// The first lookup of another company loads the group, and loaded is set before the open, so a
// failed open is not retried and the group stays empty for the run. The is_current test also
// answers null and empty codes, which keeps a null from reaching the string comparison below.
bool InPOCompanyGroup(const char* code) {
  static bool loaded = false;
  static std::vector<std::string> group;
  if (is_current(code)) return true;
  if (!loaded) {
    loaded = true;
    const int saved = *Geterrcode();
    int handle = -1;
    const std::string path = std::string(FilePrefix(0)) + FileName(0);
    if (AOpen(path.c_str(), nullptr, kReadMode, &handle, 0, 0) >= 0) {
      char key[ROW_KEY_CHARS + 1] = "POPLCOMP";
      sysdir_rec row{};
      // Positions on "POPLCOMP", then reads the members after it; a failed
      // table reads nothing more (its failure is kept for the commands).
      const int positioned = dbi_read(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
      // A missing "POPLCOMP" row still leaves a place to read on from. The loop ends at the first
      // key with a different start: "POPLCOMP01" is taken, "POPLCOMQ" stops it.
      while ((positioned >= 0 || positioned == dbstatus::missing) &&
             dbi_read(handle, readmode::next, key, 1, lockflag::none, &row, static_cast<int>(sizeof row)) >= 0 &&
             std::strncmp(row.key_name, "POPLCOMP", kGroupPrefixChars) == 0)
        group.push_back(field_text(row.value, sizeof row.value));
      dbi_close(handle, 0);
    }
    *Geterrcode() = saved;
  }
  for (const std::string& member : group)
    if (member == code) return true;
  return false;
}

// Returns -1 when a company was chosen and 0 when not. The browse works on a copy, so the caller's
// code changes only after a choice; it then needs room for COMPANY_CODE_SIZE characters.
int BrowseCompanies(char* code, CompanyCheck select) {
  char chosen[COMPANY_CODE_SIZE];
  copy_company_code(chosen, code);
  if (!datafile_outside_calls().browse_companies(chosen, select)) return 0;
  if (code) std::strcpy(code, chosen);
  return -1;
}

// Needs STMULTCOMP and OPTRCOST on and OPAMENDCST off; any other combination gives false.
bool MultiCompanyCosting(int report) {
  if (SysKeyYes("STMULTCOMP", "00") && SysKeyYes("OPTRCOST", "10") &&
      !SysKeyYes("OPAMENDCST", "10"))
    return true;
  pop_up(report, "invalid_combination", nullptr);
  return false;
}
