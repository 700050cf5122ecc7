// The order load's line rules that depend only on their inputs: the margin
// of a line, the texts of a service line, the split of a stock line's
// quantity into allocated, back-ordered and despatched, and the wording of
// an order's status on the load report.
#pragma once

#include <string>
#include <string_view>

// Margin percentage of a line: (net - cost) x 100 / net when the net price
// is above 0, else 0; held between -99 and 999 and rounded to 2 decimals.
double load_line_margin(double net_price, double cost);

// The second description of a service line: the description, and when the
// month text is not blank, the description without its trailing blanks, a
// blank and the month, cut or padded to 40 characters.
std::string load_service_description2(std::string_view description, std::string_view month);

// What the load does with the quantity of a stock line.
struct stock_line_plan {
  bool refused = false;      // an invoice line for more than may be issued
  double ordered = 0;
  double allocated = 0;
  double despatched = 0;
  char line_status = ' ';    // " " allocated, "B" back order, "D" despatched
  bool back_order = false;   // the header becomes a back order ("4")
};

struct stock_line_facts {
  char load_mode = 'O';           // "O" orders, "I" invoices and credit notes
  bool bundle = false;            // the product is a bundle: no stock of its own
  double quantity = 0;            // the work-file quantity, checked
  double in_stock = 0;            // quantity in stock of the stock row
  double allocated = 0;           // quantity already allocated
  bool allocate_from_stock = true;  // "OLALLOCSTK" not "NO"
  bool forward_order = false;     // header status "1"
  bool negative_stock = false;    // "STNEGSTK": stock may go below zero
  bool cost_queues = false;       // "STLIFOFIFO": stock moves through the queues
};

stock_line_plan plan_stock_line(const stock_line_facts& facts);

// The status text of an order on the load report.
const char* load_order_status_text(char status, bool credit_note);

// The order balance of a customer after a line: raised by the line value,
// lowered for a credit note (order number beginning with "CN").
double load_order_balance(double balance, double line_value, std::string_view order_no);
