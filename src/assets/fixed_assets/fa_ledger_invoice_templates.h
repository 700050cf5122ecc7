// The templates of purchase-ledger and sales-ledger invoice lines kept in
// step with the invoice batch rows (plinv.m with the template columns of
// plpifax.m, slinv.m with those of slinvfa.m): held aside before an invoice
// is changed, restored, their capital values brought into line with the
// line amounts, deleted with their invoice. The twins differ only in the
// invoice table and where the columns lie. Called inside the caller's
// transaction, what they tell the operator waits for its end; without one
// it is told at once.
#pragma once

#include "src/assets/fixed_assets/fa_invoice_templates.h"
#include "src/assets/fixed_assets/fa_template_row.h"

#pragma pack(push, 1)
// A row of the caller's hold table for the templates of sales-ledger lines
// (those of purchase-ledger lines are fa_template_hold_rec, without the
// extension): key 1 "%-28s%4d" of the invoice row's key and the line index.
struct fa_sl_template_hold_rec {
  char key[34];
  fatemp_rec row;
  fatempa_xstruct ext;
};
#pragma pack(pop)
static_assert(sizeof(fa_sl_template_hold_rec) == 650);

// Each works on the rows of the invoice whose first 24 key characters
// (batch, account, invoice) equal invoice_key, on the invoice table of
// handle, and on the template table of directory.

// Holds a copy of each named template of the lines, unless one is held.
void fa_pl_templates_save(const char* directory, int invoice, int hold, const char* invoice_key);
void fa_sl_templates_save(const char* directory, int invoice, int hold, const char* invoice_key);
// Writes back the held copy of each line whose flag begins with 'c'.
void fa_pl_templates_restore(const char* directory, const char* invoice_key, int hold, int invoice);
void fa_sl_templates_restore(const char* directory, const char* invoice_key, int hold, int invoice);
// Gives each template on file the line amount as its capital value; a
// template not on file is put back from the hold table (hold -1: none).
void fa_pl_template_values_sync(const char* directory, int invoice, int hold, const char* invoice_key);
void fa_sl_template_values_sync(const char* directory, int invoice, int hold, const char* invoice_key);
// Deletes the templates of the invoice's rows (their first key_length key
// characters) whose status is 'N': with mode 0 every named template,
// otherwise those of lines flagged "y"; then with mode -1 and a hold table
// (-1: none) the held templates are restored.
void fa_pl_templates_delete(int invoice, const char* invoice_key, const char* directory, int key_length, int mode,
                            int hold);
void fa_sl_templates_delete(int invoice, const char* invoice_key, const char* directory, int key_length, int mode,
                            int hold);
