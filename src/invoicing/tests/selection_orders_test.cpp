// Selection of the orders of a batch invoice run: the tests of one order,
// and the print-order list built from the despatched headers in range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "src/invoicing/documents/print_order_list.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/selection/order_selection.h"
#include "tools/run_company.h"

namespace {

// The field's size comes from its array type. Clearing it first leaves nothing of a longer earlier
// value: "NORTH" put over "~~~~~~~" keeps no "~" at its end.
template <std::size_t N>
void put(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  copy_text(field, N, text);
}

// Every range open: from "" to "~~~~".
invoice_run_params selection_orders_open_params() {
  // Zeroing makes every lower end the empty string, which sorts before any code.
  invoice_run_params p{};
  for (char* to : {p.customer_to, p.territory_to, p.class_to, p.region_to, p.anal_to[0], p.anal_to[1], p.anal_to[2]})
    std::strcpy(to, "~~~~~~~");
  put(p.order_to, "~~~~~~~~~~");
  put(p.back_to_back, "B");
  put(p.sort_letter, "O");
  return p;
}

// An order that passes every test under the open parameters, so that a case can spoil one thing at
// a time. The cases rely on its values: territory NORTH, customer CUST1, despatch date 10/01/25
// and back-to-back N.
ophead_rec despatched(const char* number) {
  ophead_rec h = ophead_new();
  put(h.order_no, number);
  put(h.customer, "CUST1");
  put(h.customer_stat, "CUST1");
  put(h.status, "7");
  put(h.territory, "NORTH");
  put(h.date_despatched, "10/01/25");
  put(h.back_to_back, "N");
  return h;
}

// Each case starts from the same selectable order, changes what it names and states the answer
// expected. Most tests come in pairs, one value just outside and one just inside, which also shows
// that the range end and the date limit are inclusive.
TEST(InvoiceSelectable, EachTestLeavesTheOrderOut) {
  struct Case {
    const char* what;
    // Takes by reference all that invoice_selectable is given, so a case can alter the order, the
    // parameters, the run, the company letter or the date limit. The lambdas capture nothing,
    // which lets them convert to this plain function pointer.
    void (*change)(ophead_rec&, invoice_run_params&, invoice_run&, char&, long&);
    // -1 when the order is taken, 0 when it is left out.
    int expected;
  };
  const Case cases[] = {
      {"despatched and in every range", [](ophead_rec&, invoice_run_params&, invoice_run&, char&, long&) {}, -1},
      {"held", [](ophead_rec& h, invoice_run_params&, invoice_run&, char&, long&) { put(h.hold_indicator, "H"); },
       0},
      {"not despatched", [](ophead_rec& h, invoice_run_params&, invoice_run&, char&, long&) { put(h.status, "6"); },
       0},
      {"shipping not done with OPSHIPINV",
       [](ophead_rec&, invoice_run_params&, invoice_run& r, char&, long&) { r.ship_invoice_check = true; }, 0},
      {"shipping done with OPSHIPINV",
       [](ophead_rec& h, invoice_run_params&, invoice_run& r, char&, long&) {
         // The same switch as in the case before; only the order's ship flag "P" turns the answer
         // round.
         r.ship_invoice_check = true;
         put(h.ship_flag, "P");
       },
       -1},
      {"another company", [](ophead_rec&, invoice_run_params&, invoice_run&, char& c, long&) { c = 'X'; }, 0},
      {"its company", [](ophead_rec&, invoice_run_params&, invoice_run&, char& c, long&) { c = 'C'; }, -1},
      {"territory above the range",
       [](ophead_rec&, invoice_run_params& p, invoice_run&, char&, long&) { put(p.territory_to, "MIDDLE"); }, 0},
      {"territory at the range end",
       [](ophead_rec&, invoice_run_params& p, invoice_run&, char&, long&) { put(p.territory_to, "NORTH"); }, -1},
      {"customer below the range",
       [](ophead_rec&, invoice_run_params& p, invoice_run&, char&, long&) { put(p.customer_from, "CUST2"); }, 0},
      {"analysis code 3 outside",
       [](ophead_rec& h, invoice_run_params& p, invoice_run&, char&, long&) {
         put(h.tran_code3, "Z");
         // Index 2 holds the upper end for the third analysis code, and "Z" lies above "Y".
         put(p.anal_to[2], "Y");
       },
       0},
      {"despatched after the date limit",
       [](ophead_rec&, invoice_run_params&, invoice_run&, char&, long& limit) { limit = datchk("09/01/25"); }, 0},
      {"despatched on the date limit",
       [](ophead_rec&, invoice_run_params&, invoice_run&, char&, long& limit) { limit = datchk("10/01/25"); }, -1},
      {"back-to-back N takes N",
       [](ophead_rec&, invoice_run_params& p, invoice_run&, char&, long&) { put(p.back_to_back, "N"); }, -1},
      {"back-to-back Y leaves N",
       [](ophead_rec&, invoice_run_params& p, invoice_run&, char&, long&) { put(p.back_to_back, "Y"); }, 0},
      {"back-to-back Y takes C",
       [](ophead_rec& h, invoice_run_params& p, invoice_run&, char&, long&) {
         put(p.back_to_back, "Y");
         // The choice Y asks for back-to-back orders, and a "C" in the header counts as one
         // although it is not the letter Y.
         put(h.back_to_back, "C");
       },
       -1},
      {"an unknown back-to-back choice",
       [](ophead_rec&, invoice_run_params& p, invoice_run&, char&, long&) { put(p.back_to_back, "X"); }, 0},
  };
  fixture::RunCompany company("", "invoice_selectable");
  for (const Case& c : cases) {
    // Run, order and parameters are made anew for each case, so no change carries over into the
    // next one.
    invoice_run run;
    ophead_rec head = despatched("A100");
    put(head.customer_stat, "C1");
    invoice_run_params params = selection_orders_open_params();
    // A blank letter and a limit of 0 restrict nothing: the first case leaves both alone and
    // expects the order to be taken.
    char letter = ' ';
    long limit = 0;
    c.change(head, params, run, letter, limit);
    EXPECT_EQ(invoice_selectable(run, head, params, letter, limit), c.expected) << c.what;
  }
}

// Seven headers, each there for one reason: A200 is held, A300 has status 6, CN400 is a credit
// note, CR500 a reclaim, and D700 lies past the range ends D600 and D699.
constexpr const char* headers = R"(
table ophead.m
row
  0 "A100"
  22 "CUST1"
  338 "7"
  511 "N"
row
  0 "A200"
  22 "CUST1"
  338 "7"
  340 "H"
row
  0 "A300"
  22 "CUST1"
  338 "6"
row
  0 "CN400"
  22 "CUST1"
  338 "7"
row
  0 "CR500"
  22 "CUST1"
  338 "7"
row
  0 "D600"
  22 "CUST1"
  338 "7"
row
  0 "D700"
  22 "CUST1"
  338 "7"
)";

// Takes keys off the print-order list until an empty one marks its end, then frees the list. The
// list lives on between calls, so without the free a later build would not start from an empty
// one.
std::vector<std::string> listed_orders() {
  std::vector<std::string> orders;
  for (std::string key = print_order_list("", -1, ' ', print_order_mode::next, 0, 0, 0); !key.empty();
       key = print_order_list("", -1, ' ', print_order_mode::next, 0, 0, 0)) {
    // The order number starts at position 30 of the key and is cut at its first blank; with no
    // blank, find gives npos and the whole rest is taken.
    std::string order = key.substr(30);
    orders.push_back(order.substr(0, order.find(' ')));
  }
  print_order_list("", -1, ' ', print_order_mode::free, 0, 0, 0);
  return orders;
}

// Builds the list for one order range, all other ranges open, and returns the orders in list
// order. The run goes in by reference because its doc_mode steers the build and its counts come
// back in it.
std::vector<std::string> built(invoice_run& run, const char* from, const char* to) {
  invoice_run_params params = selection_orders_open_params();
  put(params.order_from, from);
  put(params.order_to, to);
  const int handle = dbi_open("op/ophead.m", 0, 0, 0);
  print_list_build(run, handle, "", ' ', params);
  // The header table can be closed before the list is read, as the list holds its own keys.
  dbi_close(handle, 0);
  return listed_orders();
}

TEST(PrintListBuild, TakesTheDespatchedOrdersOfTheRangeAndCountsTheirNumbers) {
  fixture::RunCompany company(headers, "print_list_build", {"DA0687"});
  setapp("op", "spool_invoices", 10);
  invoice_run run;
  // The held and the undespatched order stay out, and so does a credit
  // reclaim ("CR") outside the reclaim mode; the range end is taken.
  EXPECT_EQ(built(run, "A100", "D600"), (std::vector<std::string>{"A100", "CN400", "D600"}));
  // CN400 is the credit note; A100 and D600 are the two invoices. The counts are checked before
  // the same run is used for another build.
  EXPECT_EQ(run.credit_count, 1);
  EXPECT_EQ(run.invoice_count, 2);
  // A range start that is no order starts at the next one.
  EXPECT_EQ(built(run, "B", "D699"), (std::vector<std::string>{"CN400", "D600"}));
  // The reclaim mode takes only the reclaims.
  put(run.doc_mode, "R");
  // The range covers all seven headers, yet only CR500 comes back. The mode stays set in the run,
  // so this build comes last.
  EXPECT_EQ(built(run, "A100", "~~~~"), (std::vector<std::string>{"CR500"}));
}

TEST(ConsolWork, CreatedInTheWorkDirectoryAndRemoved) {
  fixture::RunCompany company("", "consol_work");
  invoice_run run;
  // Puts the work file inside the test company's own directory.
  run.work_dir = company.path();
  ASSERT_GE(consol_work_create(run), 0);
  // A copy of the path, so the check after the removal does not depend on what the run still
  // holds.
  const std::string path = run.consol_work_path;
  EXPECT_NE(path.find("/opm"), std::string::npos);
  // A 204-byte record: "KEY" followed by zeros. Writing it shows that the handle is open on a
  // usable table.
  char row[204] = "KEY";
  EXPECT_GE(dbi_write(run.h_consol_work, row, sizeof row, 0), 0);
  consol_work_remove(run);
  // -1 marks that no work table is open.
  EXPECT_EQ(run.h_consol_work, -1);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
