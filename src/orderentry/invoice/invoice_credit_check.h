// The credit check of invoice entry: the statistical customer's open ledger
// items, the document and optionally the open orders against the credit
// limit held in the header, and the three figures shown on form "main".
#pragma once

struct ophead_rec;
struct slcust_rec;

// The run-wide rules of the check.
struct invoice_credit_rules {
  bool statistical_orders = false;  // "OPSTATORD" "YES": the statistical customer's order balance
  bool outstanding_orders = false;  // "OPOUTORD" "YES": the order balance counts against the limit
  bool by_invoice_date = false;     // "SLCRCHECK" begins "I": items aged by their invoice date
  long overdue_before = 0;          // day number: items dated earlier are overdue
};

// One check: the document's header (its credit limit at the customer
// amount), its total, the value already counted in the order balance, and
// whether limits are enforced and the document left out of the balance.
struct invoice_credit_request {
  const ophead_rec* header = nullptr;
  double document_total = 0;
  double counted_value = 0;
  bool check_on = false;
  bool exclude_current = false;
};

struct invoice_credit_result {
  bool over = false;
  double ledger_balance = 0;
  double order_balance = 0;
};

// The program's own check (credit limit -1 stopped, -2 not checked).
invoice_credit_result credit_check(const invoice_credit_rules& rules, const invoice_credit_request& request);

// The check the settings choose: with "SLCREDGEN" "YES", or features DA0417
// and DA0799 together, the stock library's check with the order balance of
// the customer in the buffer; otherwise credit_check.
invoice_credit_result invoice_credit_check(const invoice_credit_rules& rules, const invoice_credit_request& request,
                                           const slcust_rec& customer_buffer);

// Shows the limit, the ledger balance and the order balance on form "main"
// in the value format ("no_credit_check" for limit -2) and keeps the two
// balances as the order-input library's saved amounts.
void ShowCreditCheckResults(double credit_limit, const invoice_credit_result& result, const char* value_format);
