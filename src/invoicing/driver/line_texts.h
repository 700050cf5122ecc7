// The print texts of the current invoice line, filled by the line valuation
// and bound to the form by the line section; named as the form fields.
#pragma once

struct invoice_line_texts {
  // Quantities in stock (st) and transaction (tr) unit.
  char qty_delv_st[21], qty_delv_tr[21], qty_ord_st[21], qty_ord_tr[21];
  char back_st[21], back_tr[21], original_st[21], original_tr[21];
  // Prices without (nett) and with (gross) tax per stock, transaction and
  // pricing unit.
  char list_nett_st[32], list_nett_tr[32], list_nett_pr[32];
  char dprice_nett_st[32], dprice_nett_tr[32], dprice_nett_pr[32];
  char list_gross_st[32], list_gross_tr[32], list_gross_pr[32];
  char dprice_gross_st[32], dprice_gross_tr[32], dprice_gross_pr[32];
  char disc_percent[21];
  char discamt[21], tr_discamt[21], pr_discamt[21];
  char vatamt[21], vatpc[21];
  char value_nett[21], value_gross[21];
  char unit_weight[21], weight[21];
};
