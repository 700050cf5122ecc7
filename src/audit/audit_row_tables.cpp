// Row-image tables of audited tables.
#include "src/audit/audit_row_tables.h"

#include <cstdlib>
#include <string>

#include "platform/core/dbi.h"
#include "platform/core/dictionary.h"
#include "platform/core/dictionary_rows.h"
#include "platform/core/messages.h"
#include "platform/core/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/audit_rows.h"
#include "src/datafile/dict_tables.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/table_description.h"

namespace {

constexpr int kImageKeyLength = 13;  // reference (12) and letter

void show(const char* key, const std::string& table) {
  datafile_outside_calls().pop_lines({fmsg(key, table.c_str(), 0)}, false);
}

std::string image_file_of(const std::string& file) {
  std::string name = file;
  if (!name.empty()) name.back() = 'a';
  return name;
}

}  // namespace

int AuditDefsEnsure(const char* table_name20) {
  const std::string name = trimmed_right(table_name20);
  const int saved = *Geterrcode();
  DbTable* table = db_describe(name.c_str(), nullptr);
  int status = -1;
  if (table != nullptr) {
    dictionary::TableDefinition image;
    image.name = name + "a";
    image.file = image_file_of(table->file);
    image.directory_key = table->directory_key;
    image.description = ("Audit rows of " + name).substr(0, 60);
    image.kind = 'A';
    image.record_length = table->record_length + AUDIT_IMAGE_HEAD;
    image.columns = {{"audit_key", 1, 0, kImageKeyLength},
                     {"audit_row", 1, kImageKeyLength, image.record_length - kImageKeyLength}};
    image.keys = {{"by_audit_key", {"audit_key"}, true}};
    db_undescribe(table);
    status = image.name.size() <= 20 ? dictionary::define_table(image) : -1;
  }
  *Geterrcode() = saved;
  if (status >= 0) return 1;
  show("audit_create_failed", name);
  return 0;
}

int AuditRowTableEnsure(const char* table_name20) {
  const std::string name = trimmed_right(table_name20);
  const int saved = *Geterrcode();
  DbTable* table = db_describe(name.c_str(), nullptr);
  const std::string image_file = table ? image_file_of(table->file) : std::string();
  if (table) db_undescribe(table);
  dbtable_rec found{};
  if (image_file.empty() ||
      FindTableDef(DbtHandle(), image_file.c_str(), nullptr, reinterpret_cast<char*>(&found)) != 1) {
    show("audit_row_bad_def", name);
    *Geterrcode() = saved;
    return 0;
  }
  const std::string image_name = dictionary::get_text(found.name, sizeof found.name);
  DbTable* image = db_describe(image_name.c_str(), nullptr);
  int status = image ? 0 : -1;
  if (image) {
    int handle = dbi_open(image->path.c_str(), 0, 0, 0);
    if (handle < 0) {
      const int length = std::atoi(dictionary::get_text(found.record_length, sizeof found.record_length).c_str());
      dbi_gencreate(image->path.c_str(), image_name.c_str(), 1, length, 0, 0, 0, kImageKeyLength, 0, 0);
      handle = dbi_open(image->path.c_str(), 0, 0, 0);
    }
    status = handle;
    if (handle >= 0) dbi_close(handle, 0);
    db_undescribe(image);
  }
  *Geterrcode() = saved;
  if (status >= 0) return 1;
  show("audit_row_failed", name);
  return 0;
}
