// The checks of a whole line on its details form: the quantities of order
// entry and invoice entry and the demand flag.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/detail_steps/line_details_validate.h"
#include "src/orderlines/contracts/line_contract_details.h"
#include "src/orderlines/detail_steps/line_quantities.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// Checks that a line is accepted or refused as a whole, which quantities it is left with, and to
// which field the operator is sent back. Each case builds its own company from these tables, fills
// a QuantityFixture with a line that would pass, spoils or varies one thing, and calls a
// validator. The quantities go in as typed text through typed, and the validators turn them into
// the numbers on the line. The quantity checks answer 1 or 0 and leave the field in return_field,
// while the whole-line checks answer 0 or the field number itself. Refusals show a message, which
// the scripted ENTER keys answer.
const char* const validation_tables = R"(
system ST_INSTAL "YES"
system OP_INSTAL "YES"
system STQTYDEC "2"
system STVALDEC "2"
system OPSUPPVAT "NO"
system PL_INSTAL "NO"
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
table cenatype.m
table cenacode.m
)";

// Holds a valid planned case by default: product P1 with 100 free, so that 5 ordered and 5
// allocated pass. The mode and status given to the constructor decide whether the line counts as
// an order, a quotation, an invoice or a credit note.
struct QuantityFixture {
  OrderContexts c;
  stock_context work{};
  char cost_method[4] = "A";

  explicit QuantityFixture(unsigned mode = order_mode::sales_order | order_mode::allocates, char status = '5')
      : c(mode, 1, status) {
    c.order.cost_method = cost_method;
    c.order.back_orders = -1;  // allocations are entered
    c.currency.qty_decimals = c.currency.qty2_decimals = 2;
    set_row_text(c.header.back_to_back, "n");
    c.line.line = opdet_new();
    opdet_rec& l = c.line.line;
    set_row_text(l.line_type, "P");
    set_row_text(l.warehouse, "01");
    set_row_text(l.product, "P1");
    set_row_text(l.vat_code, "V20");
    set_row_text(l.dt_make_wo, "n");
    set_row_text(l.conv_operator, "*");
    // Multiplying by 1 makes the ordering unit equal to the stock unit, which is why the tests can
    // expect the same figure in unit_qty_ordered and qty_ordered.
    l.conv_factor = 1;
    work.free_qty = 100;
  }
  // The second text is the allocation when an order is checked and the despatched quantity when an
  // invoice is. It must be called before the validator, which reads these texts.
  void typed(const char* quantity, const char* second) {
    price_text_block& texts = line_price_texts(c.line);
    std::snprintf(texts.qty[0], sizeof texts.qty[0], "%s", quantity);
    std::snprintf(texts.qty[1], sizeof texts.qty[1], "%s", second);
  }
};

}  // namespace

// The ordered quantity is put on the line before the allocation is judged, so 5 with an allocation
// of 6 is refused but still leaves 5 ordered. A quantity that is itself refused leaves 0. With 3
// free, an allocation of 5 is refused, or cut to 3 when DA0432 is on. The allocated column is
// compared only where the result is 1.
TEST(LineValidation, OrderQuantities) {
  struct Case {
    const char* name;
    char status;
    unsigned extra_mode;
    const char* serial;
    const char* quantity;
    const char* allocation;
    double free;
    const char* feature;
    int result;
    double ordered, allocated;
  };
  const Case cases[] = {
      {"allocation equal to the order", '5', 0, " ", "5", "5", 100, "", 1, 5, 5},
      {"allocation above the order", '5', 0, " ", "5", "6", 100, "", 0, 5, 0},
      {"forward order allocates nothing", '1', 0, " ", "5", "5", 100, "", 1, 5, 0},
      {"quotation allocates nothing", '5', order_mode::quotation, " ", "5", "5", 100, "", 1, 5, 0},
      {"serial product refuses a fraction", '5', 0, "S", "1.5", "1", 100, "", 0, 0, 0},
      {"serial product takes whole units", '5', 0, "S", "2", "2", 100, "", 1, 2, 2},
      {"quantity 0 refused", '5', 0, " ", "0", "", 100, "", 0, 0, 0},
      {"no number refused", '5', 0, " ", "abc", "", 100, "", 0, 0, 0},
      {"allocation above free stock refused", '5', 0, " ", "5", "5", 3, "", 0, 5, 5},
      {"DA0432 cuts the allocation to free stock", '5', 0, " ", "5", "5", 3, "DA0432", 1, 5, 3},
      {"nothing free: any allocation refused", '5', 0, " ", "5", "1", 0, "", 0, 5, 1},
      {"blank allocation takes the order", '5', 0, " ", "4", "", 100, "", 1, 4, 4},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    std::vector<std::string> features;
    if (t.feature[0]) features.push_back(t.feature);
    // The position in the table keeps the company names apart. The subtraction needs t to be a
    // reference into cases, not a copy.
    fixture::RunCompany company(validation_tables, std::string("line_qty_") + std::to_string(&t - cases), features,
                                "<ENTER>\n");
    QuantityFixture f(order_mode::sales_order | order_mode::allocates | t.extra_mode, t.status);
    set_row_text(f.c.line.line.serial_ind, t.serial);
    f.work.free_qty = t.free;
    f.typed(t.quantity, t.allocation);
    EXPECT_EQ(order_quantity_validate(&f.c.order, &f.c.line, &f.work), t.result);
    EXPECT_DOUBLE_EQ(f.c.line.line.unit_qty_ordered, t.ordered);
    if (t.result == 1) {
      EXPECT_DOUBLE_EQ(f.c.line.line.qty_ordered, t.ordered);
      EXPECT_DOUBLE_EQ(f.c.line.line.qty_allocated, t.allocated);
    } else {
      // An ordered figure other than 0 shows that the quantity was accepted, so the fault lay in
      // the allocation, field 2.
      EXPECT_EQ(f.work.return_field, t.ordered ? 2 : 1);  // the allocation, else the quantity
    }
  }
}

// The first line fails because 6 is more than the 5 ordered, with plenty free. The second
// allocates exactly what is ordered and so gets past that check, then fails on the 2 free. Each
// message uses up one ENTER.
TEST(LineValidation, OrderQuantityRefusalsSayWhy) {
  fixture::RunCompany company(validation_tables, "line_qty_messages", {}, "<ENTER>\n<ENTER>\n");
  QuantityFixture f;
  f.typed("5", "6");
  EXPECT_EQ(order_quantity_validate(&f.c.order, &f.c.line, &f.work), 0);
  f.work.free_qty = 2;
  f.typed("5", "5");
  EXPECT_EQ(order_quantity_validate(&f.c.order, &f.c.line, &f.work), 0);
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("The quantity is not valid"), std::string::npos) << screen;
  EXPECT_NE(screen.find("There is not enough free stock"), std::string::npos) << screen;
}

// With the order kept apart at 5, a despatch of 6 is refused unless over-despatch is allowed. With
// nothing kept apart 6 passes, but 0 is still refused. An accepted despatch also sets the line
// status to D.
TEST(LineValidation, InvoiceDespatchQuantity) {
  struct Case {
    const char* name;
    const char* despatch;
    int kept;  // the ordered quantity is kept apart
    int over_despatch;
    int result;
  };
  const Case cases[] = {
      {"despatch within the order", "4", -1, 0, 1},
      {"despatch above the order refused", "6", -1, 0, 0},
      {"over-despatch allowed", "6", -1, 1, 1},
      {"no separate order: any quantity", "6", 0, 0, 1},
      {"zero refused", "0", 0, 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(validation_tables, std::string("line_despatch_") + std::to_string(&t - cases), {},
                                "<ENTER>\n");
    QuantityFixture f(order_mode::direct_invoice | order_mode::invoice);
    f.c.line.ordered_qty_kept = t.kept;
    f.c.order.allow_over_despatch = t.over_despatch;
    f.c.line.line.unit_qty_ordered = 5;
    f.typed("", t.despatch);
    EXPECT_EQ(invoice_quantity_validate(&f.c.order, &f.c.line, &f.work), t.result);
    if (t.result == 1) {
      EXPECT_DOUBLE_EQ(f.c.line.line.qty_despatched, std::strtod(t.despatch, nullptr));
      EXPECT_EQ(f.c.line.line.order_line_status[0], 'D');
    }
  }
}

// A credit note that names its invoice (DA0611): a stored stock line may
// be credited for what it had or less; more is cut back to it and refused.
TEST(LineValidation, CreditNamingItsInvoiceMayNotCreditMore) {
  const struct {
    const char* despatch;
    int result;
    double kept;
  } cases[] = {{"3", 1, 3}, {"5", 1, 5}, {"6", 0, 5}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.despatch);
    fixture::RunCompany company(validation_tables, std::string("line_credit_named_") + t.despatch, {"DA0611"},
                                "<ENTER>\n");
    QuantityFixture f(order_mode::direct_invoice | order_mode::credit_note | order_mode::credits_invoice);
    opheadl_rec header_lp{};
    f.c.order.header_lp = &header_lp;
    // Marks the line as one already stored, so the 5 in the summary is what it had before. Typing
    // 6 is cut to 5 and refused, and the 5 stays on the line.
    f.c.line.reading = -1;
    f.c.line.summary.qty_moved = f.c.line.summary.unit_qty_moved = 5;
    f.c.line.line.unit_qty_ordered = 5;
    f.typed("", t.despatch);
    EXPECT_EQ(invoice_quantity_validate(&f.c.order, &f.c.line, &f.work), t.result);
    EXPECT_DOUBLE_EQ(f.c.line.line.qty_despatched, t.kept);
    EXPECT_EQ(company.capture().find("The quantity cannot be more than was invoiced") != std::string::npos,
              t.result == 0);
  }
}

TEST(LineValidation, DemandFlagIgnoresCaseAndMustBeGiven) {
  struct Case {
    const char* flag;
    int field;
  };
  const Case cases[] = {{"Y", 0}, {"c", 0}, {"n", 0}, {"", 3}, {"x", 3}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.flag);
    fixture::RunCompany company(validation_tables, std::string("line_demand_") + std::to_string(&t - cases), {},
                                "<ENTER>\n");
    QuantityFixture f;
    // Valid quantities leave the demand flag as the only possible reason for a refusal.
    f.typed("5", "5");
    set_row_text(f.c.line.line.dt_make_wo, t.flag);
    EXPECT_EQ(line_validate_all(&f.c.order, &f.c.line, &f.work), t.field);
  }
}

// With service contracts installed the contract fields are checked with the
// rest of the line: an amended line that was not contracted may not become
// one, and the operator returns to the contracted flag wherever the form
// declared it. Invoices leave the contract fields alone.
TEST(LineValidation, ContractFieldsAreCheckedWithTheLine) {
  const std::string tables = std::string(validation_tables) + "system RB_INSTAL \"YES\"\n";
  struct Case {
    const char* name;
    unsigned mode;
    int field;
  };
  const Case cases[] = {
      {"sales order: back to the contracted flag", order_mode::sales_order | order_mode::allocates, 4},
      {"invoice: not checked", order_mode::direct_invoice | order_mode::invoice, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(tables, std::string("line_contract_") + std::to_string(&t - cases), {}, "<ENTER>\n");
    QuantityFixture f(t.mode);
    f.typed("5", "5");
    f.c.line.ordered_qty_kept = 0;
    f.c.line.contract_open = 1;
    set_row_text(f.c.line.last_contracted, "N");
    set_row_text(f.c.line.line_ext.contracted, "E");
    // The field number returned is the place in this list counted from 1, so contracted, declared
    // fourth, gives 4. The list is held by pointer and must outlive the validation.
    const std::vector<line_entry_field> declared = {
        {"quantity", nullptr, "N20."}, {"all_quantity", nullptr, "N20."}, {"long_desc", nullptr, "S40"},
        {"contracted", nullptr, "U1"}};
    line_detail_fields fields;
    fields.declared = &declared;
    EXPECT_EQ(line_details_validate(&f.c.order, &f.c.line, &f.work, fields, "V20"), t.field);
    if (t.field) {
      const std::string screen = company.capture();
      EXPECT_NE(screen.find("contracted flag of this line cannot be changed"), std::string::npos) << screen;
    }
  }
}

// The supplier of a back-to-back line must be on file; one whose row cannot
// be read is no more taken for one on file than a missing one is.
TEST(LineValidation, BackToBackSupplierMustBeReadable) {
  std::string tables(validation_tables);
  // The 14 is the exact length of the text replaced, quotes included. If the setting in
  // validation_tables is reworded the search finds nothing and replace throws.
  tables.replace(tables.find("PL_INSTAL \"NO\""), 14, "PL_INSTAL \"YES\"");
  tables += R"(
system PLFILESDD "pl/"
table plsupp.m
row
  supplier "SUPP1"
row
  supplier "SUPP2"
)";
  struct Case {
    const char* name;
    const char* supplier;
    bool damaged;
    int field;
    const char* told;
  };
  const Case cases[] = {
      {"on file", "SUPP1", false, 0, nullptr},
      {"not on file", "NOSUCH", false, 9, "The supplier is not on file"},
      {"unreadable", "SUPP2", true, 9, "Unexpected status"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(tables, std::string("line_supplier_") + std::to_string(&t - cases), {}, "<ENTER>\n");
    // The row is spoiled after the company has created its tables and before the line is checked.
    // The key is padded to eight characters as stored, and the count of 1 proves that a row was
    // really hit.
    if (t.damaged) {
      fixture::TableDatabase db(company.file("pl/plsupp.m"));
      ASSERT_TRUE(db.found());
      ASSERT_TRUE(db.run_on_rows("UPDATE rows SET record = x'00' WHERE k1 = CAST('SUPP2   ' AS BLOB)"))
         ;
      EXPECT_EQ(db.changes(), 1);
    }
    QuantityFixture f;
    f.typed("5", "5");
    // Makes this a back-to-back order, whose supplier is taken from the line's bundle_text. The 9
    // below is a number picked by the test, which must come back when the supplier is refused.
    set_row_text(f.c.header.back_to_back, "c");
    set_row_text(f.c.line.line.bundle_text, t.supplier);
    line_detail_fields fields;
    fields.supplier = 9;
    EXPECT_EQ(line_details_validate(&f.c.order, &f.c.line, &f.work, fields, "V20"), t.field);
    if (t.told) {
      const std::string screen = company.capture();
      EXPECT_NE(screen.find(t.told), std::string::npos) << screen;
    }
  }
}
