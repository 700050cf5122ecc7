// One fixed-asset template printed on a spool file: where it comes from (a
// purchase-ledger invoice, a sales-ledger invoice or a sales order) and its
// asset values; once used, the depreciation and values of its asset as they
// now stand.
#pragma once

#include "src/assets/fixed_assets/fa_files.h"

// The form handle is the template form that shows the depreciation life.
// 1 when printed; 0 when no spool file could be made (told in a pop-up).
int fa_template_print(const char* form, const fatemp_rec& row, const fatempa_xstruct& extension,
                      const fa_context& context);
