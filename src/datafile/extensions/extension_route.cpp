// The plain row operations of tables whose rows go through the x-struct forms.
#include "src/datafile/extensions/extension_route.h"

#include <string>

#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/key_buffer.h"
#include "src/datafile/access/tracked_handles.h"

namespace {

bool has_rolled_columns(const FxInfo* fxi) { return !fxi->rolled_base.empty(); }

// The key of the handle's current row that finds its extension rows, or
// empty when the table has no active extension tables or no current row.
std::string current_row_key(int file, int handle) {
  if (FXActiveCount(file) <= 0) return {};
  const char* current = HandleCurrentRow(handle, nullptr);
  return current ? FXBaseKey(Fxi(file), current) : std::string();
}

}  // namespace

int ExtensionRouted(int file) {
  if (!FileExtensionsDefined(file)) return 0;
  const FxInfo* fxi = Fxi(file);
  return fxi->row_key || has_rolled_columns(fxi);
}

int ExtensionDeleteRouted(int file) { return FileExtensionsDefined(file) && FXActiveCount(file) > 0; }

int ExtensionRead(int file, int handle, const char* mode, int key_no, char* key, int lock, void* record,
                  int clrdwn) {
  FxInfo* fxi = Fxi(file);
  if (!fxi->row_key) return readx(file, handle, mode, key_no, key, lock, record, nullptr, clrdwn, 0, 0);
  if (key || mode[0] != 'D') return readx(file, handle, mode, key_no, key, lock, nullptr, record, clrdwn, 0, 0);
  // An exact read without a key: the key function builds it from the record.
  KeyBuffer built(FXRecordKey(fxi, static_cast<char*>(record), key_no).c_str());
  return readx(file, handle, mode, key_no, built.text, lock, nullptr, record, clrdwn, 0, 0);
}

int ExtensionRewrite(int file, int handle, void* record) {
  const std::string key = current_row_key(file, handle);
  const char* key_text = key.empty() ? nullptr : key.c_str();
  if (Fxi(file)->row_key) return rewritex(file, handle, nullptr, record, key_text, 0, 0);
  return rewritex(file, handle, record, nullptr, key_text, 0, 0);
}

int ExtensionWrite(int file, int handle, void* record, int write_flag) {
  if (Fxi(file)->row_key) return writex(file, handle, nullptr, record, write_flag, 0, 0);
  return writex(file, handle, record, nullptr, write_flag, 0, 0);
}

int ExtensionDelete(int file, int handle) {
  const std::string key = current_row_key(file, handle);
  return deletex(file, handle, key.empty() ? nullptr : key.c_str(), 1);
}

void ExtensionOperationEnd(int file) {
  if (FileExtensionsDefined(file)) FXClearSelection(Fxi(file));
}
