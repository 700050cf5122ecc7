// The receiving-project fields of the stock settings and the expense codes
// of the cost elements.
#include "src/stock/cost_elements.h"

#include <cstdio>
#include <initializer_list>

#include "platform/core/strings.h"
#include "src/datafile/syskeys.h"

void ClearProjectPostingFields(stock_settings_rec* settings) {
  for (char* field : {settings->receiving_project, settings->material_head, settings->overhead_head,
                      settings->labour_head, settings->outwork_head, settings->material_account,
                      settings->overhead_account, settings->labour_account, settings->outwork_account})
    field[0] = '\0';
}

bool CostElementTotalOnly() { return trimmed_right(SysKeyValue("BMPRMATBRK", "10")) == "TOTAL"; }

void CostElementAccounts(char* material, char* overhead, char* labour, char* outwork) {
  const auto fill = [](char* code, const char* key) {
    if (trimmed_right(code).empty()) std::snprintf(code, 22, "%.21s", SysKeyValue(key, "10"));
  };
  fill(material, "STPRMATEXP");
  if (CostElementTotalOnly()) {
    overhead[0] = labour[0] = outwork[0] = '\0';
    return;
  }
  fill(overhead, "STPROVREXP");
  fill(labour, "STPRLABEXP");
  fill(outwork, "STPROUTEXP");
}
