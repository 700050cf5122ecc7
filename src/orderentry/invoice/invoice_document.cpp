// The header of invoice entry's document read with the extension tables
// the document kind and the features select.
#include "src/orderentry/invoice/invoice_document.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

namespace {

// Numbers of the extension tables that can be joined to the header row; the features and the
// document kind decide which are selected.
constexpr int opheadt_file = 252;
constexpr int opheadg_file = 207;
constexpr int opheadc_file = 262;
constexpr int opheadf_file = 634;
constexpr int opheadus_file = 1015;
constexpr int ophdlot_file = 1001;
constexpr int invoice_document_opheadn_file = 663;
constexpr int invoice_document_ophdrpc_file = 1026;

}  // namespace

int invoice_header_handle() { return FileHandle(ophead_file, invoice_header_instance); }
int invoice_customer_handle() { return FileHandle(slcust_file_no, invoice_update_instance); }
int invoice_line_handle() { return FileHandle(opdet_file, invoice_update_instance); }

// Must run before each header read or rewrite, with the document's own mode, as the deletion does
// before it stores a header marked "9".
void select_invoice_header_extensions(unsigned mode) {
  const bool credit = mode & order_mode::credit_note;
  if (LegalPaperIndia()) FXSelect(ophead_file, opheadt_file);
  FXSelect(ophead_file, opheadg_file);
  FXSelect(ophead_file, opheadc_file);
  // With DA0476 alone a credit note goes without this table; DA0263 selects it for either kind.
  if (UsingProject("DA0263") || (UsingProject("DA0476") && !credit)) FXSelect(ophead_file, opheadf_file);
  FXSelect(ophead_file, opheadus_file);
  if (UsingProject("DA0740")) FXSelect(ophead_file, ophdlot_file);
  FXSelect(ophead_file, invoice_document_opheadn_file);
  if (UsingProject("DA0820")) FXSelect(ophead_file, invoice_document_ophdrpc_file);
}

// Both records are cleared before the read, so after a failure, a lock held elsewhere included,
// the caller no longer has the earlier header.
int read_invoice_header(unsigned mode, const char* key, bool lock, ophead_rec* header, ophead_xstruct* extension) {
  char read_key[121];
  // Cuts or pads the key with blanks to ten characters: "A123" is looked up as "A123" and six
  // blanks.
  std::snprintf(read_key, sizeof read_key, "%-10.10s", key);
  *header = ophead_rec{};
  *extension = ophead_xstruct{};
  select_invoice_header_extensions(mode);
  if (FileReadx(ophead_file, invoice_header_instance, -1, "D", 1, read_key, lock ? 1 : 0, header, extension, 0, 0,
                sizeof *extension))
    return 0;
  // A code of 0 or above after a failed read is replaced by the general error, so that it cannot
  // pass for a header found.
  return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
}
