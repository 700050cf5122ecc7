// The receiving-project fields of the stock settings.
#include "src/stock/cost_elements.h"

#include <initializer_list>

void ClearProjectPostingFields(stock_settings_rec* settings) {
  for (char* field : {settings->receiving_project, settings->material_head, settings->overhead_head,
                      settings->labour_head, settings->outwork_head, settings->material_account,
                      settings->overhead_account, settings->labour_account, settings->outwork_account})
    field[0] = '\0';
}
