// The rows of one invoice's vote analysis (plinv.m or slinv.m by the run's
// ledger side) with their paid-to-date rows.
#pragma once

#include <string>
#include <vector>

#include "src/nominal/vote/vote_ledger_rows.h"

inline constexpr int vl_invoice_key_size = 30;
inline constexpr int vl_invoice_id_size = 24;  // batch, account and document reference

struct vl_invoice_row {
  std::string bytes;   // the stored row
  vl_paid_rec paid{};  // zero when the row has none
  bool has_paid = false;

  std::string code(int i) const;
  std::string job(int i) const;
  std::string expense(int i) const;
  std::string type(int i) const;
  std::string vat_code(int i) const;
  double line_amount(int i) const;
  double total() const;
  std::string document_text() const;
};

// The rows of the invoice of the account and document reference (the rows
// that share the first one's batch, account and reference), in key order.
std::vector<vl_invoice_row> vl_invoice_rows(const std::string& account, const std::string& reference);
// Rewrites the invoice row, the row before noted for taking back.
bool vl_invoice_rewrite(const vl_invoice_row& row);
// Rewrites (or writes, when new) the row's paid-to-date row.
bool vl_invoice_paid_rewrite(vl_invoice_row& row);
// Writes a zero paid-to-date row for every row of the invoice.
bool vl_create_paid_rows(std::vector<vl_invoice_row>& rows);
