// The contract fields of an order line copied into its fixed-asset templates.
#include "src/orderlines/fa_templates/fa_templates_contract.h"

#include <cstdio>
#include <cstring>

#include "platform/core/fields.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/fa_templates/fa_templates_product.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/stock/rows/stock_key.h"

// Walks the template links of one order line and rewrites the extension of each linked template.
// Whether service contracts are installed is settled once, before the walk: with them the
// contract, model and serial numbers come from the line, without them only the product's model
// number is copied. A template that cannot be read or rewritten turns the result to 0, but the
// walk goes on and the others still take their fields.
int line_fa_templates_contract(const line_ctx* line) {
  const opdet_rec& row = line->line;
  const opdet_xstruct& line_ext = line->line_ext;
  const bool contracts = RBInstalled() != 0;
  char model[sizeof fatempa_xstruct::model_no] = {};
  if (!contracts) {
    char stock_key[23];
    set_stock_key(stock_key, row.warehouse, row.product);
    product_model_number(stock_key, model, sizeof model);
  }
  char line_key[fa_line_key_length + 1];
  std::snprintf(line_key, sizeof line_key, "%.14s", row.order_no);
  int done = -1;
  opdettp_rec link{};
  for (bool first = true; fa_link_read(line_key, first, &link); first = false) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.8s", link.template_no);
    fatemp_rec templ{};
    fatempa_xstruct ext{};
    if (!fa_template_read_locked(key, &templ, &ext)) {
      done = 0;
      continue;
    }
    if (contracts) {
      // The count stops at the field's size, so a contract number that fills the field without an
      // ending zero is not read past its end.
      const std::size_t contract = strnlen(line_ext.contract_number, sizeof line_ext.contract_number);
      copy_text(ext.contract, line_ext.contract_number, contract);
      copy_text(ext.system, line_ext.contract_number, contract);
      copy_text(ext.component, line_ext.contract_number, contract);
      copy_text(ext.model_no, line_ext.model_number, sizeof line_ext.model_number);
      copy_text(ext.serial_no, line_ext.serial_number, sizeof line_ext.serial_number);
    } else {
      copy_text(ext.model_no, model, sizeof model);
    }
    FXSelect(fatemp_file, fatempa_file);
    if (!FileRewritex(fatemp_file, fa_update_instance, -1, &templ, &ext, key, 0, sizeof ext)) done = 0;
    // Unlocked after a failed rewrite too, before the walk moves to the next link.
    FileUnlock(fatemp_file, fa_update_instance);
  }
  // The walk also stops when a link cannot be read, so the result stays -1 only if the links
  // really ended.
  if (!fa_links_ended()) done = 0;
  return done;
}
