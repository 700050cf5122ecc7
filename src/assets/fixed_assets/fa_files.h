// The tables of the fixed-asset integration: opening and closing the
// template table and the asset tables, reading and locking templates, the
// supplier and customer rows of the ledgers, and the small texts and form
// fields that the template entry and print show.
#pragma once

#include "src/assets/asset_master_table.h"
#include "src/assets/fixed_assets/fa_depreciation_codes.h"
#include "src/assets/fixed_assets/fa_settings.h"
#include "src/assets/fixed_assets/fa_template_row.h"

struct plsupp_rec;
struct slcust_rec;

// Handles of the asset master, the depreciation codes and (with the nominal
// ledger installed) the nominal categories; -1 when not open.
struct fa_files {
  int master = -1;
  int depcodes = -1;
  int nlcats = -1;
};

// 1 when the integration serves the ledger ("sl", "pl", "op" ...): "sl"
// with DA0476 needs FAISLINV "YES", "pl" needs FAIPLINV "YES"; while a
// fixed-asset run is in progress (FASTATUS "NOMA") "noma_run" is shown and
// no ledger is served.
int fa_integration_active(const fa_context& context, const char* ledger);
// The way out of a posting the integration refuses: "fa_failure", the form
// closed, every table closed; the caller ends the program.
void fa_failure_exit(const char* form);
// "fa_failure" alone, for a posting that refuses the batch and goes on
// serving its caller; inside the caller's transaction it is told once that
// is over.
void fa_failure_notice();

// Open directory + "fatemp.m" / "famast.m" (mode 0 read, 1 update) into
// *handle. 1 when open, else 0; with complain the failure is shown first.
int open_fa_template(int* handle, int mode, const char* directory, int complain);
int open_fa_master(int* handle, int mode, const char* directory, int complain);
// Opens the asset master, the depreciation codes and, with the nominal
// ledger installed, the categories of the context's directory, read-only.
// The handle of the last table opened (negative when that open failed).
int open_fa_files(fa_files* files, const fa_context& context);
void fa_close_files(fa_files* files);
// Closes the template handle held (when open) and clears it.
void fa_close_template(int* holder);

// The template of the number read with lock, waiting while another user
// holds it: with "template_locked" at a terminal, up to the run's lock-wait
// bound when nobody can answer (then 0, the status -8). 1 found; 0 with the row zeroed (shown with
// "read_err_temp" when complain is set).
int fa_template_read(int handle, const char* number, fatemp_rec* row, int complain);
// The next template after the row's (from the first again after the last)
// read with lock and with its extension, the handle's earlier locks
// released; its number ("%-8.8s") into number_out (9 bytes). 1 found.
int fa_template_next(int handle, char* number_out, fatemp_rec* row, fatempa_xstruct* extension);
// Writes the template as a new row; 1 on success.
int fa_template_write(int handle, const fatemp_rec* row);

// The supplier (plsupp.m of the purchase-ledger directory) or customer
// (slcust.m of the sales-ledger directory), the row cleared first; 1 found.
int fa_supplier_read(const char* code, plsupp_rec* row, const fa_context& context);
int fa_customer_read(const char* code, slcust_rec* row, const fa_context& context);

// The template's depreciation life as "period_life" or "percent_life" (its
// first 78 characters into out, 79 bytes) shown in the form's field "life";
// 0 when the code is not on file.
int fa_depcode_life_show(const fatemp_rec* row, const char* form, char* out);
// The posting code of the category in directory's fanlcat.m for an action
// ('n' additions, 'a' adjustments, 'd' disposals) into code_out (18 bytes);
// 1 only when that code is not blank; -1 when the categories could not be
// opened or read (an absent table has no codes: 0).
int fa_nlcat_posting_code(const char* directory, const char* category, char* code_out, char action);

// "TEMPLATE" for a pending template, "HISTORY" for a used one.
void fa_template_status_text(char* out, const fatemp_rec* row);
// The text of "addition" ('N'), "disposal" ('D') or "adjustment" ('A')
// without trailing blanks, "" for any other type; one buffer overwritten by
// each call.
const char* fa_template_type_text(char type);
