// The receiving-project fields of the stock settings and the expense codes
// of the cost elements.
#include "src/stock/cost_elements.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/core/values/strings.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/mrp/bmmat_table.h"
#include "src/stock/rows/stock_table.h"

// Supplies the posting codes of stock movements: it blanks the receiving-project fields, fills
// blank element codes from system keys, and looks up the expense group held in an item's row
// extension. CostElementAccounts relies on CostElementTotalOnly to decide whether elements besides
// material carry a code at all. The lookups keep nothing between calls except ItemExpenseGroup's
// static result.
void ClearProjectPostingFields(stock_settings_rec* settings) {
  for (char* field : {settings->receiving_project, settings->material_head, settings->overhead_head,
                      settings->labour_head, settings->outwork_head, settings->material_account,
                      settings->overhead_account, settings->labour_account, settings->outwork_account})
    field[0] = '\0';
}

bool CostElementTotalOnly() { return trimmed_right(SysKeyValue("BMPRMATBRK", "10")) == "TOTAL"; }

void CostElementAccounts(char* material, char* overhead, char* labour, char* outwork) {
  const auto fill = [](char* code, const char* key) {
    // A code already given is kept; the buffer must hold 22 bytes, since up to 21 characters and
    // the NUL are written.
    if (trimmed_right(code).empty()) std::snprintf(code, 22, "%.21s", SysKeyValue(key, "10"));
  };
  fill(material, "STPRMATEXP");
  if (CostElementTotalOnly()) {
    // Codes the caller passed in are dropped here too, so nothing can post to an element
    // separately.
    overhead[0] = labour[0] = outwork[0] = '\0';
    return;
  }
  fill(overhead, "STPROVREXP");
  fill(labour, "STPRLABEXP");
  fill(outwork, "STPROUTEXP");
}

const char* ItemExpenseGroup(const char* type, const char* key) {
  static char group[12];
  group[0] = '\0';
  const char kind = type ? type[0] : '\0';
  char read_key[121];
  if (kind == 'P' || kind == 'p') {
    std::snprintf(read_key, sizeof read_key, "%-22.22s", key ? key : "");
    stock_rec stock{};
    stock_xstruct extension{};
    FXSelect(stock_file, 832);
    if (FileReadx(stock_file, 1, -1, "D", 1, read_key, 0, &stock, &extension, 0, 0, sizeof extension))
      std::snprintf(group, sizeof group, "%.11s", extension.material_category);
  } else if (kind == 'S') {
    // Skips the two warehouse characters: "01BOLT" reads "BOLT" padded to 20. A null key, or one
    // of two characters or fewer, reads a blank key.
    std::snprintf(read_key, sizeof read_key, "%-20.20s", key && std::strlen(key) > 2 ? key + 2 : "");
    bmmat_rec material{};
    char extension[kBmmatExtensionSize] = {};
    FXSelect(bmmat_file, bmmatpr_file);
    if (FileReadx(bmmat_file, 1, -1, "D", 1, read_key, 0, &material, extension, 0, 0, sizeof extension))
      std::snprintf(group, sizeof group, "%.11s", extension + kBmmatExpenseGroupOffset);
  }
  return group;
}
