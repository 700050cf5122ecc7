// EC statistics rows of invoiced lines and stock transfers (isstat.m, or
// isstatu.m with "ISUK2001" "YES"). Silent: a movement that stays in one
// state, leaves the EC, or whose line is left out of the statistics
// (indicator E or N) writes nothing.
#pragma once

// The row of one invoiced line. Source "OP": a sales order line (its EC row
// and its order header's by the order-line key; the amount is the line
// value); "PO": a purchase invoice line (its EC row by the purchase-invoice
// line key, the order-line key then naming the purchase-order line; the
// amount is the unit price; lines of type V are skipped). The quantity is
// signed; a sales order whose number begins "CN" is a credit: its values
// are negated. The unit weight stands in when no EC weight is stored; the
// period date goes on isstatu.m rows. -1 when a row was written, else 0.
int ec_stat_post_line(const char* source, double quantity, const char* warehouse, const char* item,
                      const char* order_line_key, const char* invoice_line_key, const char* flow,
                      const char* document, const char* doc_date, int value_decimals, int base_decimals,
                      double amount, double exchange_rate, const char* currency, const char* account,
                      const char* line_type, double unit_weight, int unused, const char* period_date);

// The row of a transfer line between two warehouses: an arrival when the
// destination is in our state, else a despatch. The despatch and border
// flags, while still 0, become -1 when the goods leave our state for
// another EC state (both) or arrive from one (border). -1 when a row was
// written, else 0.
int ec_stat_post_transfer(const char* line_key, const char* from_warehouse, const char* to_warehouse,
                          const char* product, int value_decimals, const char* document, const char* doc_date,
                          double quantity, double value, int* despatch_flag, int* border_flag, double unit_weight);
