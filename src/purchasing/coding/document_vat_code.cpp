// The VAT code and VAT-inclusive flag of a purchase document line.
#include "src/purchasing/coding/document_vat_code.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/purchase_invoice_lines.h"
#include "src/purchasing/requisition_tables.h"
#include "src/tax/registers/vat_document.h"

namespace {

// Finds the VAT code and inclusive flag of a purchase document line from a key made of a type
// letter and a reference. The letter picks the table to read: invoice, order or requisition line.
// Codes of invoice and order lines count only if the VAT table has them, while a requisition's
// code is taken as stored. Whatever leaves the code blank, a missing line included, ends in the
// default from the system keys.
constexpr std::size_t invoice_vat_offset = 178;   // of poinvd.m
constexpr std::size_t requisition_vat_offset = 257;  // of poreqd.m
constexpr std::size_t requisition_inclusive_offset = 294;  // of its extension
constexpr int poreqdiv_file = 1211;
// The buffers must reach past the offsets above: the code ends at 257 + 3 = 260 of 316 bytes, the
// flag at 294 + 1 = 295 of 296.
constexpr std::size_t poreqd_size = 316;
constexpr std::size_t poreqd_xstruct_size = 296;

// Stops at the width or at an earlier terminator, so a column filled to its full width can be
// read. Trailing blanks are kept.
std::string field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

// The VAT code row with its extensions; false when the code is not on file.
// A table that fails ends the run here as in the line reads below: its line
// is not given the default code, whose VAT would then be stored for it.
bool read_vat_code(const std::string& code, cevat_rec* row, cevat_xstruct* extension) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code.c_str());
  FXSelect(cevat_file, -1);
  return file_row_or_stop(FileReadx(cevat_file, 1, -1, "D", 1, key, 0, row, extension, 0, unsigned(sizeof *row),
                                    unsigned(sizeof *extension)),
                          "cevat.m");
}

void put(char* vat_code_out, char* inclusive_out, const std::string& code, const std::string& inclusive) {
  std::snprintf(vat_code_out, 4, "%s", code.c_str());
  std::snprintf(inclusive_out, 2, "%s", inclusive.c_str());
}

}  // namespace

std::string po_invoice_line_vat_code(const char* reference) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", reference ? reference : "");
  char row[512] = {};
  if (!file_row_or_stop(FileRead(poinvd_file, 1, "D", 1, text, 0, row, 0), "poinvd.m")) return "";
  return field(row + invoice_vat_offset, 3);
}

void po_document_vat_code(const char* key, char* vat_code_out, char* inclusive_out) {
  // A null or empty key becomes a blank type, which matches no branch below and so gets the
  // default.
  const char type = key && key[0] ? key[0] : ' ';
  const std::string reference = key && key[0] ? trimmed_right(key + 1) : "";
  char text[121];
  std::snprintf(text, sizeof text, "%s", reference.c_str());
  std::string code, inclusive;
  cevat_rec vat{};
  cevat_xstruct vat_extension{};
  if (type == 'I' || type == 'S') {
    const std::string stored = po_invoice_line_vat_code(reference.c_str());
    // The VAT row is read only to prove that the code is on file; the flag comes from
    // vat_in_gross.
    if (!stored.empty() && read_vat_code(stored, &vat, &vat_extension)) {
      code = stored;
      inclusive = vat_in_gross(1, stored.c_str()) != 0 ? "y" : "n";
    }
  } else if (type == 'O' || type == 'T') {
    podet_rec row{};
    if (file_row_or_stop(FileRead(podet_file, 1, "D", 1, text, 0, &row, 0), "podet.m") && read_vat_code(field(row.vat_code, 3), &vat, &vat_extension)) {
      code = field(row.vat_code, 3);
      inclusive = field(vat_extension.inclusive, 1);
    }
  } else if (type == 'R') {
    char row[poreqd_size] = {};
    char extension[poreqd_xstruct_size] = {};
    FXSelect(poreqd_file, poreqdiv_file);
    if (file_row_or_stop(FileReadx(poreqd_file, 1, -1, "D", 1, text, 0, row, extension, 0, unsigned(poreqd_size),
                                   unsigned(poreqd_xstruct_size)),
                         "poreqd.m")) {
      code = field(row + requisition_vat_offset, 3);
      inclusive = field(extension + requisition_inclusive_offset, 1);
    }
  }
  // Code and flag are replaced together, so a requisition's own flag is not paired with the
  // default code when its code is blank.
  if (blank_text(code.c_str(), 3)) {
    code = field(SysKeyValue("POVATCODE", "10"), 3);
    inclusive = SysKeyYes("POINCPRICE", "10") ? "y" : "n";
  }
  put(vat_code_out, inclusive_out, code, inclusive);
}
