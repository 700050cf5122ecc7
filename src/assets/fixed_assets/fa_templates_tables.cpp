// Dictionary definitions of the link rows between order lines and their
// fixed-asset templates, of the template rows and of the default templates.
#include "src/assets/fixed_assets/fa_templates_tables.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/fixed_assets/fa_held_row_wait.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"

namespace {

// Defines the tables for order-line links and default templates, and gives the order lines their
// access to link and template rows. The definitions are registered during static initialisation. A
// walk over a line's links starts with fa_link_read and first true, goes on with first false, and
// after a false result asks fa_links_ended whether the links ran out or a read failed. Walk, link
// writes and template reads share fa_update_instance, and their outcome is passed on through the
// status code.
dictionary::ColumnDef text_column(const char* name, std::size_t offset, std::size_t width) {
  return {name, 1, static_cast<int>(offset), static_cast<int>(width)};
}

}  // namespace

const dictionary::TableDefinition opdettp_definition{
    opdettp_file,
    "sop_line_fa_template",
    "opdettp.m",
    "OPFILESDD",
    "Sales Order Lines and their Fixed-Asset Templates",
    'S',
    static_cast<int>(sizeof(opdettp_rec)),
    {text_column("line_key", offsetof(opdettp_rec, line_key), fa_line_key_length),
     text_column("template_no", offsetof(opdettp_rec, template_no), fa_template_no_length)},
    {{"by_line_template", {"line_key", "template_no"}, true}},
    {}};

const dictionary::TableDefinition fadeftp_definition{
    fadeftp_file,
    "fa_default_template",
    "fadeftp.m",
    "FAFILESDD",
    "Fixed-Asset Default Templates",
    'S',
    static_cast<int>(sizeof(fadeftp_rec)),
    {text_column("codes", offsetof(fadeftp_rec, codes), sizeof(fadeftp_rec::codes))},
    {{"by_codes", {"codes"}, true}},
    {}};

// The definitions must stay above the registrations: objects of one source file are constructed in
// order of appearance, and each registration refers to its definition.
static const dictionary::Registration opdettp_registration(opdettp_definition);
static const dictionary::Registration fadeftp_registration(fadeftp_definition);

bool fa_link_read(const char* line_key, bool first, opdettp_rec* link) {
  char key[121];
  // The key holds the 14-character line key without a template number, so the walk starts at the
  // line's lowest template number.
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  const bool read = first ? FileReadFrom(opdettp_file, fa_update_instance, 1, key, link) != 0
                          : FileRead(opdettp_file, fa_update_instance, "N", 1, key, lockflag::none, link, 0) != 0;
  if (!read) return false;
  // The read can run on into the next line's rows; this comparison ends the walk there. link then
  // holds the other line's row. The caller's own text is compared, not the padded key, so line_key
  // must carry all 14 characters.
  return std::strncmp(link->line_key, line_key, fa_line_key_length) == 0;
}

bool fa_links_ended() {
  // A status of zero or more means the row read belonged to another line. Ask before any further
  // table access changes the status.
  const int status = *Geterrcode();
  return status >= 0 || dbstatus::no_row(status);
}

bool fa_link_write(const char* line_key, const char* template_no) {
  opdettp_rec link{};
  char text[fa_line_key_length + fa_template_no_length + 1];
  std::snprintf(text, sizeof text, "%-14.14s%-8.8s", line_key, template_no);
  // 14 + 8 characters and the NUL make 23 bytes, which fill both fields and the first byte of end.
  std::memcpy(&link, text, sizeof text);
  return FileWrite(opdettp_file, fa_update_instance, &link, 0) != 0;
}

bool fa_template_read_locked(char* key, fatemp_rec* row, fatempa_xstruct* ext) {
  LockWait wait(std::string("template ") + key);
  for (;;) {
    FXSelect(fatemp_file, fatempa_file);
    if (FileReadx(fatemp_file, fa_update_instance, -1, "D", 1, key, lockflag::lock, row, ext, 0, 0, sizeof *ext))
      return true;
    // Only a held row is tried again; any other status ends the read at once.
    if (*Geterrcode() != dbstatus::locked || !fa_template_row_held(wait, key)) return false;
  }
}

bool fa_template_row_held(LockWait& wait, const char* key) {
  if (fa_held_row_wait(wait, "order_temp_locked", key)) return true;
  *Geterrcode() = dbstatus::locked;
  // The locked status was set again just before, so the caller finds it whatever the wait left
  // behind.
  return false;
}
