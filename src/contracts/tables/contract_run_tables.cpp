// Dictionary definitions of the contract tables kept beside the charge runs:
// invoice history, posting rules, the warning log, price-increase runs and
// renewal letters.
#include "src/contracts/tables/contract_columns.h"
#include "src/contracts/tables/contract_run_rows.h"

namespace {

using contract_columns::day;
using contract_columns::text;

// Registers the layouts of six tables with the dictionary as its namespace-scope objects are
// constructed. A definition gives the row length, the columns by byte offset and a key made of
// column names, so a change to a row struct must be repeated here by hand. Reserved bytes of the
// structs have no column.
const dictionary::Registration rbihist_definition({
    rbihist_file, "rb_inv_history", "rbihist.m", "RBFILESDD", "Contract invoice history", 'S',
    sizeof(rbihist_rec), {text("invoice", 0, 10), day("invoice_date", 20)},
    {{"rbihist_key", {"invoice"}, true}},
    {}});

// The length is 46 (11 + 33 + 2), not sizeof(rbgar_rec), because the struct's last two bytes come
// from the extension table. criterion covers three texts of 11 as one column.
const dictionary::Registration rbgar_definition({
    rbgar_file, "rbgar", "rbgar.m", "RBFILESDD", "Ledger posting rules", 'S', rbgar_row_length,
    {text("gl_rule_code", 0, 11), text("criterion", 11, 33), text("spread_method", 44, 2)},
    {{"rbgar_key", {"gl_rule_code"}, true}},
    {}});

const dictionary::Registration rbwlog_definition({
    rbwlog_file, "rb_warning_log", "rbwlog.m", "RBFILESDD", "Charge run warning log", 'S', sizeof(rbwlog_rec),
    {text("run_number", 0, 10), text("warning_sequence", 10, 6)},
    {{"rbwlog_key", {"run_number", "warning_sequence"}, true}},
    {}});

// The key parts add up to 61 bytes; the ending zero makes 62.
const dictionary::Registration rbpcinc_definition({
    rbpcinc_file, "rbpcinc", "rbpcinc.m", "RBFILESDD", "Price category increase runs", 'S', sizeof(rbpcinc_rec),
    {text("increase_run", 0, 10), text("contract_number", 10, 15), text("coverage_group", 25, 10),
     text("charge_number", 35, 10), text("price_category", 45, 10), text("effective_from", 55, 6)},
    {{"rbpcinc_key",
      {"increase_run", "contract_number", "coverage_group", "charge_number", "price_category", "effective_from"},
      true}},
    {}});

// The band starts at byte 61, where the category increase key has its ending zero, and ends at 64,
// followed by this key's own zero.
const dictionary::Registration rbpbinc_definition({
    rbpbinc_file, "rbpbinc", "rbpbinc.m", "RBFILESDD", "Price band increase runs", 'S', sizeof(rbpbinc_rec),
    {text("increase_run", 0, 10), text("contract_number", 10, 15), text("coverage_group", 25, 10),
     text("charge_number", 35, 10), text("price_category", 45, 10), text("effective_from", 55, 6),
     text("price_band", 61, 3)},
    {{"rbpbinc_key",
      {"increase_run", "contract_number", "coverage_group", "charge_number", "price_category", "effective_from",
       "price_band"},
      true}},
    {}});

// letter_code leaves out its zero at byte 10, so description starts at 11.
const dictionary::Registration rbrlett_definition({
    rbrlett_file, "rbrlett", "rbrlett.m", "RBFILESDD", "Renewal letters", 'S', sizeof(rbrlett_rec),
    {text("letter_code", 0, 10), text("description", 11, 41)},
    {{"rbrlett_key", {"letter_code"}, true}},
    {}});

}  // namespace
