// Opening and closing tables by file number, and in other companies.
#include "src/datafile/access/file_open.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension_route.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/access/operation_hooks.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/table_extensions_route.h"
#include "src/datafile/access/tracked_handles.h"

namespace {

// Keeps one handle for each table and instance in filedef_state and opens it on demand. Opens and
// closes by file number pass through FileOpenClose, which checks the numbers; the routines above
// it add the trace, the message and the extension tables. For another company, company_open
// selects its directories before the opens and clears the selection afterwards.
constexpr int kOpen = 1;
constexpr int kClose = 2;
constexpr std::size_t kCompanyCodeChars = 8;

int foreign_company = 0;
char company_for_opening[kCompanyCodeChars + 1] = "";

int open_instance(int file, int instance, int cform_style) {
  // A reference into the directory, so the open calls below write the new handle straight into its
  // slot.
  int& slot = filedef_state[file].handles[instance];
  // An open slot is answered as it stands, whatever company or mode it was opened for.
  if (slot >= 0) return *Geterrcode() = slot;
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  const int mode = InstanceOpenMode(instance);
  const bool cd = filedef[file].cd != 0;
  if (cd) cform_style ? cdopen(path.c_str(), mode, &slot) : cdopenr(path.c_str(), mode, &slot);
  else cform_style ? copen(path.c_str(), mode, &slot) : copenr(path.c_str(), mode, &slot);
  // Kept before TrackHandle runs, so that the open's own status decides the result.
  const int status = *Geterrcode();
  if (status >= 0) TrackHandle(file, instance, slot, 0);
  else slot = -1;
  return status < 0 ? status : slot;
}

int close_all() {
  // Close statuses are combined bit by bit: 0 only if all are 0, negative if one is. The value
  // need not be a status that a close gave, as -2 and -3 combine to -1.
  int result = 0;
  for (FileRunState& state : filedef_state)
    for (int handle : state.handles)
      if (handle >= 0) result |= dbi_close(handle, 0);
  return result;
}

// FileOpen with the base table on the given instance, or everything on
// instance 0 for -1.
int open_with_extensions(int file, int instance, int message_flag) {
  const int base = instance < 0 ? 0 : instance;
  int status = FileOpenInstance(file, base, message_flag);
  if (status >= 0) {
    for (int extension : LiveExtensionFiles(file)) {
      // With instance 1 the base table goes on 1 and its extensions on 2; with -1 they all go on
      // 0.
      int opened = FileOpenInstance(extension, instance < 0 ? 0 : 2, message_flag);
      if (opened < 0) {
        status = opened;
        break;
      }
    }
  }
  // Closes the base instance and all instances of the live extensions, including those open before
  // this call. The failure is kept in status because the close sets the status code anew.
  if (status < 0) FileClose(file, base);
  return *Geterrcode() = status;
}

int company_open(const char* company, int file, int instance, int message_flag) {
  // A handle already in the slot would be reused by open_instance, so it is closed first to make
  // the open take the other company's path.
  if (IsOtherCompany(company)) FileClose(file, instance < 0 ? 0 : instance);
  SelectCompanyForOpening(company);
  const int status = open_with_extensions(file, instance, message_flag);
  EndCompanyForOpening();
  return *Geterrcode() = status;
}

}  // namespace

int FileOpenClose(int file, int instance, int action, int cform_style) {
  // A negative file number passes only with a close, and the instance must be in range even then.
  if (file >= FILEDEF_COUNT || (file < 0 && action != kClose) || instance < 0 ||
      instance >= FILE_INSTANCES)
    aborterr(fmsg("invalid_call_file", 0));
  FileInit();
  int result = -1;
  if (action == kOpen) result = open_instance(file, instance, cform_style);
  else if (action == kClose && file < 0) result = close_all();
  else if (action == kClose) {
    const int handle = filedef_state[file].handles[instance];
    // Closing a slot that is not open counts as success, which lets FileClose go through all
    // instances.
    result = handle >= 0 ? dbi_close(handle, 0) : 0;
  }
  return *Geterrcode() = result;
}

int FileHandle(int file, int instance) {
  // Asked once, on the first call; the answer holds for the rest of the run.
  static const int currency_codes = CurrencyCodeTables();
  if (file == 66 && currency_codes) return -1;
  return FileOpenClose(file, instance, kOpen, 1);
}

int FileOpenInstance(int file, int instance, int message_flag) {
  // Only 1 picks the c-form open, while any non-zero flag shows the message: 2 gives the other
  // open and still tells the user.
  const int result = FileOpenClose(file, instance, kOpen, message_flag == 1 ? 1 : 0);
  TraceOperation(file, result, "O", nullptr, 0, nullptr, 0, nullptr, result);
  if (result < 0 && message_flag != 0) {
    const std::string description = FileDescription(file, "");
    datafile_tell("file_not_available", {description});
  }
  return *Geterrcode() = result;
}

int FileCloseInstance(int file, int instance) {
  // Read before the close so that the trace can show the handle. The range is checked here because
  // the slot is indexed before FileOpenClose judges the numbers.
  const int handle = file >= 0 && file < FILEDEF_COUNT && instance >= 0 && instance < FILE_INSTANCES
                         ? filedef_state[file].handles[instance]
                         : -1;
  const int result = FileOpenClose(file, instance, kClose, 0);
  TraceOperation(file, handle, "L", nullptr, 0, nullptr, 0, nullptr, result);
  return *Geterrcode() = result;
}

int FileCloseAll() { return FileOpenClose(-1, 0, kClose, 0); }

int FileOpen(int file, int instance, int message_flag) {
  return open_with_extensions(file, instance, message_flag);
}

int FileOpenInstanceZero(int file, int message_flag) {
  return open_with_extensions(file, -1, message_flag);
}

int FileClose(int file, int instance) {
  int status = FileCloseInstance(file, instance);
  for (int extension : LiveExtensionFiles(file))
    for (int each = 0; each < FILE_INSTANCES; ++each) status |= FileCloseInstance(extension, each);
  ExtensionOperationEnd(file);
  return *Geterrcode() = status;
}

int CompanyFileOpen(const char* company, int file, int instance, int message_flag) {
  return company_open(company, file, instance, message_flag);
}

int CompanyFileOpenZero(const char* company, int file, int message_flag) {
  return company_open(company, file, -1, message_flag);
}

void ForeignCompanyOn() { foreign_company = 1; }
void ForeignCompanyOff() { foreign_company = 0; }
int ForeignCompany() { return foreign_company; }
const char* CompanySelectedForOpening() { return company_for_opening; }

int IsOtherCompany(const char* company) {
  // Codes that agree in their first eight characters count as the same company.
  return !blank(company) && std::strncmp(company, Get_wdname(), kCompanyCodeChars) != 0;
}

int SelectCompanyForOpening(const char* company) {
  if (!IsOtherCompany(company)) return 0;
  std::snprintf(company_for_opening, sizeof company_for_opening, "%.8s", company);
  ForeignCompanyOn();
  return 1;
}

void EndCompanyForOpening() {
  ForeignCompanyOff();
  company_for_opening[0] = '\0';
}
