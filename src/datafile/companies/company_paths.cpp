// The resolved company: the last company whose paths were asked for, with
// the values of its eight directory keys read from its own sysdir.m.
#include "src/datafile/companies/company_paths.h"

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/companies/company_access.h"

namespace {

struct DirectoryKey {
  const char* prefix;  // first two letters of the tables that live there
  const char* key;
};
constexpr DirectoryKey kDirectoryKeys[] = {
    {"nl", "NLFILESDD"}, {"pl", "PLFILESDD"}, {"sl", "SLFILESDD"}, {"ce", "CEFILESDD"},
    {"po", "POFILESDD"}, {"op", "OPFILESDD"}, {"st", "STFILESDD"}, {"bm", "BMFILESDD"}};
constexpr int kDirectoryKeyCount = sizeof kDirectoryKeys / sizeof kDirectoryKeys[0];

struct ResolvedCompany {
  char code[COMPANY_CODE_SIZE] = "";
  bool known = false;
  std::string base_path;
  char directories[kDirectoryKeyCount][sizeof(sysdir_rec::value)] = {};
};

ResolvedCompany& resolved() {
  static ResolvedCompany company;
  return company;
}

// Reads the company's details and directory keys; false when it cannot.
bool resolve(const char* code, CompanyCheck check) {
  ResolvedCompany& company = resolved();
  company = ResolvedCompany{};  // a refused company leaves nothing of the last one
  if (check && std::strcmp(code, Get_wdname()) != 0) {
    workdir_rec row{};
    if (!ReadComp(code, &row) || !check(&row)) return false;
  }
  char base[COMPANY_PATH_SIZE];
  if (!CompanyDetails(code, base)) return false;
  int handle = -1;
  if (!OpenCompanySysdir(base, &handle, 0)) return false;
  std::memset(company.directories, 0, sizeof company.directories);
  // A missing key leaves its directory empty; a key that cannot be read is
  // no key missing (its tables would be looked for in the base directory):
  // the run ends naming the table.
  for (int i = 0; i < kDirectoryKeyCount; ++i)
    row_or_stop(t_rdsys(handle, kDirectoryKeys[i].key, company.directories[i], 0, 0), "sysdir.m");
  dbi_close(handle, 0);
  copy_company_code(company.code, code);
  company.base_path = base;
  company.known = true;
  return true;
}

}  // namespace

void copy_company_code(char* destination, const char* code) {
  std::memset(destination, 0, COMPANY_CODE_SIZE);
  if (code) std::strncpy(destination, code, COMPANY_CODE_SIZE - 2);
}

int ResolveCompanyPath(char* company, const char* name, int name_is_file, char* path,
                       CompanyCheck check, const char* table_name) {
  char code[COMPANY_CODE_SIZE];
  copy_company_code(code, company && *company ? company : Get_wdname());
  if (company && !*company) std::strcpy(company, code);
  const int saved = *Geterrcode();
  if (!resolved().known || std::strcmp(code, resolved().code) != 0) {
    if (!resolve(code, check)) {
      *Geterrcode() = dbstatus::error;
      return 0;
    }
  }
  *Geterrcode() = saved;
  const char* base = resolved().base_path.c_str();
  if (name && name_is_file) evalpath(path, base, name);
  else if (name) evalpath(path, base, CompanyDirOf(name));
  else evalpath(path, base, CompanyTableDir(table_name));
  return -1;
}

int CompanyDirPath(char* company, const char* directory_key, char* path) {
  return ResolveCompanyPath(company, directory_key, 0, path, nullptr, nullptr);
}

int CompanyFilePath(char* company, const char* file_name, char* path) {
  return ResolveCompanyPath(company, file_name, 1, path, nullptr, nullptr);
}

const char* CompanyTableDir(const char* table_name) {
  static std::string joined;
  joined = table_name ? table_name : "";
  for (int i = 0; i < kDirectoryKeyCount; ++i) {
    if (joined.compare(0, 2, kDirectoryKeys[i].prefix) == 0) {
      std::string directory = resolved().directories[i];
      if (!directory.empty() && directory.back() != '/') directory += '/';
      joined = directory + joined;
      break;
    }
  }
  return joined.c_str();
}

const char* CompanyDirOf(const char* directory_key) {
  for (int i = 0; i < kDirectoryKeyCount; ++i)
    if (directory_key && std::strcmp(directory_key, kDirectoryKeys[i].key) == 0)
      return resolved().directories[i];
  return "";
}
