// The data directory of a table by file number.
#include "src/datafile/directory/file_prefix.h"

#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "src/datafile/companies/company_paths.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_directory.h"

// Works out the directory for a file number from its filedef entry and returns it in one static
// text; FileInit and the number check come first because the number indexes the array directly,
// and the error code is put back so that the lookups leave it unchanged.
const char* FilePrefix(int file) {
  FileInit();
  CheckFileNo(file, "FilePrefix");
  static std::string prefix;
  const FileDef& entry = filedef[file];
  const int saved = *Geterrcode();
  switch (entry.dir) {
    case FileDir::none:
      prefix.clear();
      break;
    case FileDir::master:
      prefix = Get_mdpath();
      break;
    case FileDir::key: {
      const char* company = CompanySelectedForOpening();
      if (*company) {
        char path[COMPANY_PATH_SIZE];
        char code[COMPANY_CODE_SIZE];
        copy_company_code(code, company);
        if (!CompanyDirPath(code, entry.key_dir, path))
          aborterr((std::string("Failed to obtain path for company ") + company).c_str());
        prefix = path;
      } else {
        prefix = SysKeyValue(entry.key_dir, "00");
      }
      break;
    }
  }
  *Geterrcode() = saved;
  // An empty prefix stays empty, so the bare table name remains the path; /data becomes /data/ and
  // /data/ is kept.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  return prefix.c_str();
}
