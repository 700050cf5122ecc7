// The extension information of each table, built from its definition on
// first use and released at the end of the run; selection of extension tables.
#include <memory>
#include <string>

#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "src/datafile/extensions/extdef.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/directory/primary_key.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/company_answers.h"

namespace {

// Nulling each pointer after the delete lets a later Fxi call build the information afresh, and
// makes a second release harmless.
void release_extensions() {
  for (FileRunState& state : filedef_state) {
    delete state.extensions;
    state.extensions = nullptr;
  }
}

}  // namespace

// Pointers obtained from Fxi before this call dangle afterwards; clearing the marks makes
// FileExtensionsDefined ask the definition again.
void FileExtensionsForget() {
  release_extensions();
  for (FileRunState& state : filedef_state) state.extensions_mark = 0;
}

int FileExtensionsDefined(int file) {
  CheckFileNo(file, "FileExtensionsDefined");
  char& mark = filedef_state[file].extensions_mark;
  // Zero means not asked yet, so a table without extensions is remembered as 'N' and not asked
  // again.
  if (mark == 0) mark = FileExtensionDef(file, nullptr) ? 'Y' : 'N';
  return mark == 'Y';
}

struct Fxi* Fxi(int file) {
  CheckFileNo(file, "Fxi");
  FileRunState& state = filedef_state[file];
  if (state.extensions) return state.extensions;
  // The lookups below may change the status code, so the caller's value is kept and put back after
  // the build.
  const int status = *Geterrcode();
  static bool release_registered = false;
  if (!release_registered) onfinish(1, release_extensions);
  release_registered = true;
  auto fxi = std::make_unique<FxInfo>();
  fxi->file = file;
  FileExtensionDef(file, fxi.get());
  // In row-key mode active_count includes the table itself: a count of 1 needs no base key, a
  // count of 2 does.
  if ((!fxi->row_key && fxi->active_count > 0) || fxi->active_count > 1) {
    int offset = 0, length = 0;
    PrimaryKeyProperties(FileDbt(file), &offset, &length, nullptr);
    fxi->base_key_offset = offset;
    fxi->base_key_length = length;
  }
  // Ownership passes to the run state, where release_extensions frees it.
  state.extensions = fxi.release();
  *Geterrcode() = status;
  return state.extensions;
}

std::string FXExtensionKeyOf(int extension_file, const std::string& base_key) {
  int length = 0;
  PrimaryKeyProperties(FileDbt(extension_file), nullptr, &length, nullptr);
  return FXExtensionKey(base_key, length);
}

std::string FXExtensionRowKey(int file, int extension_file, const char* base_row) {
  return FXExtensionKeyOf(extension_file, FXBaseKey(Fxi(file), base_row));
}

int FXActiveCount(int file) {
  if (!FileExtensionsDefined(file)) return 0;
  const FxInfo* fxi = Fxi(file);
  return fxi->row_key ? fxi->active_count - 1 : fxi->active_count;
}

// Selections add up over successive calls until cleared. A table named by number is selected
// whether or not it is active; -1 takes active entries only.
int FXSelect(int file, int extension_file) {
  FxInfo* fxi = Fxi(file);
  for (FxEntry& entry : fxi->entries)
    if (extension_file == -1 ? entry.active != 0 : entry.file == extension_file) entry.selected = 1;
  return 1;
}

void FXClearSelection(FxInfo* fxi) {
  for (FxEntry& entry : fxi->entries)
    if (!entry.sticky) entry.selected = 0;
}
