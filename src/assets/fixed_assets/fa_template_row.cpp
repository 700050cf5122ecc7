// The definition of the fixed-asset template table and the look-up that
// keeps two pending templates off one asset number.
#include "src/assets/fixed_assets/fa_template_row.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"

namespace {

// Offset and width describe the bytes of fatemp_rec directly, so a change to the structure must be
// followed in the column list.
dictionary::ColumnDef text(const char* name, std::size_t offset, std::size_t width) {
  return {name, 1, static_cast<int>(offset), static_cast<int>(width)};
}

dictionary::ColumnDef amount(const char* name, std::size_t offset) {
  return {name, 5, static_cast<int>(offset), 8, 2};
}

std::vector<dictionary::ColumnDef> template_columns() {
  std::vector<dictionary::ColumnDef> columns{
      text("template_no", offsetof(fatemp_rec, template_no), 10),
      text("lineno", offsetof(fatemp_rec, lineno), 8),
      text("order_no", offsetof(fatemp_rec, order_no), 12),
      text("customer", offsetof(fatemp_rec, customer), 10),
      text("status", offsetof(fatemp_rec, status), 2),
      text("template_status", offsetof(fatemp_rec, template_status), 2),
      text("reference", offsetof(fatemp_rec, reference), 12),
      text("nlcat", offsetof(fatemp_rec, nlcat), 14),
      text("asset_no", offsetof(fatemp_rec, asset_no), 14),  // key 3: the number and add-on, no end byte
      text("alpha", offsetof(fatemp_rec, alpha), 10),
      text("description", offsetof(fatemp_rec, description), 22),
      text("code", offsetof(fatemp_rec, code), 4)};
  // The codes lie 12 bytes apart, so "anal3" starts 24 bytes into the array. This step and the 40
  // bytes of the memo lines must equal the size of one array element.
  for (int i = 0; i < fa_analysis_codes; ++i)
    columns.push_back(text(("anal" + std::to_string(i + 1)).c_str(), offsetof(fatemp_rec, anal) + 12 * i, 12));
  for (int i = 0; i < fa_memo_lines; ++i)
    columns.push_back(text(("memo" + std::to_string(i + 1)).c_str(), offsetof(fatemp_rec, memo) + 40 * i, 40));
  columns.push_back(text("tdat", offsetof(fatemp_rec, tdat), 10));
  columns.push_back(text("tper", offsetof(fatemp_rec, tper), 6));
  columns.push_back(text("nlpost_yes_no", offsetof(fatemp_rec, nlpost_yes_no), 2));
  columns.push_back(DICTIONARY_FIELD("link_state", 3, fatemp_rec, link_state));
  columns.push_back(amount("cap", offsetof(fatemp_rec, cap)));
  columns.push_back(amount("wdv", offsetof(fatemp_rec, wdv)));
  columns.push_back(amount("rval", offsetof(fatemp_rec, rval)));
  columns.push_back(amount("insure", offsetof(fatemp_rec, insure)));
  return columns;
}

}  // namespace

// The look-ups below name a key by its place in this list, and by_asset_no is key 3, so the order
// must stay. That key is not unique: several templates may carry one asset number.
const dictionary::TableDefinition fatemp_definition{
    fatemp_file,
    "fa_template",
    "fatemp.m",
    "FAFILESDD",
    "Fixed-Asset Templates",
    'S',
    static_cast<int>(sizeof(fatemp_rec)),
    template_columns(),
    {{"by_template_no", {"template_no"}, true},
     {"by_invoice_no", {"order_no"}, false},
     {"by_asset_no", {"asset_no"}, false}},
    {}};

// Stands after the definition because objects of one source file are built in order, and the
// registration needs a finished definition.
static const dictionary::Registration fatemp_registration(fatemp_definition);

// Instance apart from the template entry's own handle and position.
constexpr int kLookUpInstance = 3;

// A null, empty or blank number matches no row, so a template not yet numbered excludes nothing.
// Otherwise the first 8 characters are padded to the 10 of the column: "T00012" is compared as
// "T00012" and four blanks.
static bool same_template(const fatemp_rec& row, const char* number) {
  if (number == nullptr || *number == '\0' || *number == ' ') return false;
  char own[11];
  std::snprintf(own, sizeof own, "%-10.8s", number);
  return std::strncmp(row.template_no, own, 10) == 0;
}

FaLookUp fa_template_asset_in_use(const char* asset_no, const char* except) {
  const int handle = FileHandle(fatemp_file, kLookUpInstance);
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", asset_no);  // the field's end bytes are zero
  fatemp_rec row{};
  // Only a missing row means the number is free. Any other error is reported as failed, so the
  // caller can refuse instead of taking the number as unused.
  if (!HandleFileRead(fatemp_file, handle, "D", 3, key, lockflag::none, &row, 0))
    return dbstatus::no_row(*Geterrcode()) ? FaLookUp::absent : FaLookUp::failed;
  // A used template no longer holds its number, and the excepted one is the caller's own.
  return row.template_status[0] != '1' && !same_template(row, except) ? FaLookUp::found : FaLookUp::absent;
}

// Walks all templates of one asset number, since a used or ordinary template may come before the
// pending disposal that is looked for.
FaLookUp fa_disposal_template_exists(const char* asset_no, const char* except) {
  char wanted[121];
  std::snprintf(wanted, sizeof wanted, "%-14.14s", asset_no);
  char key[121];
  // The wanted number is kept apart from the key handed to the reads, so the comparison in the
  // loop has a fixed value.
  std::memcpy(key, wanted, sizeof key);
  fatemp_rec row{};
  fatempa_xstruct ext{};
  const char* mode = "D";
  for (;;) {
    FXSelect(fatemp_file, fatempa_file);
    if (!FileReadx(fatemp_file, kLookUpInstance, -1, mode, 3, key, lockflag::none, &row, &ext, 0, 0, sizeof ext))
      return dbstatus::no_row(*Geterrcode()) ? FaLookUp::absent : FaLookUp::failed;
    // The walk follows key order, so the first row with another asset number ends it.
    if (std::strncmp(row.asset_no, wanted, 14) != 0) return FaLookUp::absent;
    if (ext.template_type[0] == 'D' && row.template_status[0] != '1' && !same_template(row, except))
      return FaLookUp::found;
    // The first read goes directly to the key; later ones step to the next row from there.
    mode = "N";
  }
}
