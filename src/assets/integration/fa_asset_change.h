// Disposal and adjustment of an existing asset from a template, when the
// sales invoice or order line that carries the template is posted. The
// asset, the template marked used and the history, change-audit and
// capital-allowance rows stand or fall together (in the caller's
// transaction when one is open); the disposals list and the log entries
// follow the commit.
#pragma once

#include <cstdio>

#include "src/assets/fixed_assets/fa_settings.h"

// posted_row: the sales-ledger invoice row (ledger "sl": its invoice number
// at byte 14 names it in messages) or the order-line key (ledger "op": the
// order number at its start, and the "_op" messages). 1 when the asset was
// changed, else 0 with the message shown.
int fa_asset_dispose(const char* template_no, const char* posted_row, const fa_context& context, const char* ledger,
                     FILE* log);
int fa_asset_adjust(const char* template_no, const char* posted_row, const fa_context& context, const char* ledger,
                    FILE* log);
