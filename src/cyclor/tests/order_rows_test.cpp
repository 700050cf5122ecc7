// Order header and order line rows: layout against stored bytes, keys, texts,
// status and line-kind rules.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"

namespace {

// A stored row built byte by byte, as another program would write it.
class RowBytes {
 public:
  // Starts from zeros, so a field the test doesn't write reads as empty text or 0.0; the check of
  // hold_indicator in the header test rests on this.
  explicit RowBytes(std::size_t size) : bytes_(size, 0) {}
  // Copies the characters without their zero, so a text can fill its field to the last byte, as
  // the "AB" at 603 does. The offset isn't checked: offset plus length must stay within the size
  // given to the constructor.
  RowBytes& text(std::size_t offset, const char* value) {
    std::memcpy(bytes_.data() + offset, value, std::strlen(value));
    return *this;
  }
  // Puts the bytes of the double in place by memcpy, because offsets such as 945 are not multiples
  // of eight and a double must not be written there through a pointer. The same rule of staying
  // within the size holds.
  RowBytes& number(std::size_t offset, double value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
    return *this;
  }
  const std::vector<char>& bytes() const { return bytes_; }

 private:
  std::vector<char> bytes_;
};

// Copies the bytes over the whole row as another program's row would arrive. The stored bytes must
// be at least sizeof(Row) long, which the callers get by building them with ophead_size or
// opdet_size, and Row must be a type that may be copied bytewise.
template <class Row>
Row row_from(const RowBytes& stored) {
  Row row;
  std::memcpy(&row, stored.bytes().data(), sizeof row);
  return row;
}

// Goes through the raw bytes and not the fields, so filler between fields must be zero too.
bool all_zero(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

TEST(OrderHeaderRow, StoredBytesReadThroughTheFields) {
  // The offsets are written out as numbers and not taken from the struct, so a field that moves,
  // grows or shrinks in ophead_rec makes a check below fail instead of moving the test data along
  // with it.
  RowBytes stored(ophead_size);
  stored.text(0, "STD001    ").text(12, "ALPHA1").text(22, "CUST01  ")
      .text(32, "First Customer Ltd").text(66, "1 High Street")
      .text(242, "01/01/25").text(252, "31/01/25").text(282, "PO-STD001")
      .text(304, "NORTH").text(312, "RETAIL").text(320, "R1").text(338, "S")
      .text(370, "A01").number(374, -12.5).text(478, "1").text(489, "MONTH")
      .text(545, "Y").text(603, "AB").number(945, 2.5).number(1041, 7.25);
  const ophead_rec head = row_from<ophead_rec>(stored);

  // row_text ends at a zero or at the field's end, not at a blank: the four blanks that pad the
  // number to ten characters are part of the result.
  EXPECT_EQ(row_text(head.order_no), "STD001    ");
  EXPECT_EQ(row_text(head.cust_alpha), "ALPHA1");
  EXPECT_EQ(row_text(head.customer), "CUST01  ");
  EXPECT_EQ(row_text(head.address[0]), "First Customer Ltd");
  EXPECT_EQ(row_text(head.address[1]), "1 High Street");
  EXPECT_EQ(row_text(head.date_received), "01/01/25");
  EXPECT_EQ(row_text(head.date_required), "31/01/25");
  EXPECT_EQ(row_text(head.customer_order), "PO-STD001");
  EXPECT_EQ(row_text(head.territory), "NORTH");
  EXPECT_EQ(row_text(head.class_), "RETAIL");
  EXPECT_EQ(row_text(head.region), "R1");
  EXPECT_EQ(row_text(head.status), "S");
  EXPECT_EQ(row_text(head.price_list), "A01");
  // EXPECT_EQ takes its arguments by reference; the braces hand it a plain double copied out of
  // the row, whatever address the field has.
  EXPECT_EQ(double{head.order_discount}, -12.5);
  EXPECT_EQ(row_text(head.tran_code1), "1");
  EXPECT_EQ(row_text(head.tran_code2), "MONTH");
  EXPECT_EQ(row_text(head.produce_invs), "Y");
  EXPECT_EQ(row_text(head.pay_terms_seq), "AB");  // two characters, no zero
  EXPECT_EQ(double{head.sett_pct[0]}, 2.5);
  EXPECT_EQ(double{head.discount_base}, 7.25);
  EXPECT_EQ(row_text(head.hold_indicator), "");
}

TEST(OrderHeaderRow, NewRowIsZeroAndUnalignedAmountsWriteThrough) {
  ophead_rec head = ophead_new();
  EXPECT_TRUE(all_zero(&head, sizeof head));

  // A row kept at an odd address: amounts at odd offsets still read and write.
  alignas(8) std::array<char, ophead_size + 1> buffer{};
  // The buffer is aligned to eight and the row starts one byte in, hence the extra byte in its
  // size. order_discount then lies at 1 + 374 = 375 and net_value at 1 + 993 = 994, neither a
  // multiple of eight. The array owns the storage, so there is nothing to delete.
  auto* shifted = new (buffer.data() + 1) ophead_rec{};
  shifted->order_discount = -3.75;
  shifted->net_value = 1234.5;
  shifted->smt_days = 30;
  double stored = 0;
  // Reads the amount back from the raw buffer, so that a write which only the field's own reading
  // would understand is caught.
  std::memcpy(&stored, buffer.data() + 1 + 374, sizeof stored);
  EXPECT_EQ(stored, -3.75);
  std::memcpy(&stored, buffer.data() + 1 + 993, sizeof stored);
  EXPECT_EQ(stored, 1234.5);
  EXPECT_EQ(double{shifted->order_discount}, -3.75);
  EXPECT_EQ(int{shifted->smt_days}, 30);
}

TEST(RowText, CutsToTheFieldAndKeepsTheBytesAfterTheZero) {
  ophead_rec head = ophead_new();
  // Filled with a visible letter first, so that it shows which bytes set_row_text writes: for "N"
  // the letter and a zero at index 1, with index 2 untouched.
  std::memset(head.territory, 'x', sizeof head.territory);
  set_row_text(head.territory, "N");
  EXPECT_EQ(row_text(head.territory), "N");
  EXPECT_EQ(head.territory[2], 'x');  // the rest of the field is left alone

  // Nine characters are cut to six, which leaves index 6 for the zero; a text set this way doesn't
  // run into the next field.
  set_row_text(head.territory, "NORTHWEST");
  EXPECT_EQ(row_text(head.territory), "NORTHW");
  EXPECT_EQ(head.territory[6], '\0');

  // A field filled to its end without a zero reads to its end only.
  std::memset(head.region, 'R', sizeof head.region);
  EXPECT_EQ(row_text(head.region), std::string(sizeof head.region, 'R'));
}

// The key is ten characters wide: six digits get four blanks, twelve characters lose their last
// two, and an empty number becomes ten blanks rather than an empty key.
TEST(OrderHeaderRow, KeyPadsTheOrderNumber) {
  EXPECT_EQ(ophead_key("000123"), "000123    ");
  EXPECT_EQ(ophead_key("ABCDEFGHIJKL"), "ABCDEFGHIJ");
  EXPECT_EQ(ophead_key(""), std::string(10, ' '));
}

TEST(OrderHeaderRow, StatusMessagesAndClasses) {
  // Open and closed are listed apart because one is not the opposite of the other: statuses 9, S
  // and Q are neither.
  struct Case {
    const char* status;
    ophead_document document;
    const char* message;
    int open;
    int closed;
  };
  // The kind of document changes the message for statuses 7 and 8, so these stand once for each
  // kind; it has no bearing on open or closed, which take the row alone.
  const Case cases[] = {
      {"1", ophead_document::order, "forward_order", 1, 0},
      {"2", ophead_document::order, "credit_stopped", 1, 0},
      {"3", ophead_document::order, "credit_stop_border", 1, 0},
      {"4", ophead_document::order, "back_order", 1, 0},
      {"5", ophead_document::order, "awaiting_despatch", 1, 0},
      {"6", ophead_document::order, "despatch_note_sent", 1, 0},
      {"7", ophead_document::order, "order_despatched", 0, 1},
      {"7", ophead_document::credit_note, "credit_note", 0, 1},
      {"7", ophead_document::credit_reclaim, "credit_reclaim", 0, 1},
      {"8", ophead_document::order, "order_invoiced", 0, 1},
      {"8", ophead_document::credit_note, "credit_note_sent", 0, 1},
      {"8", ophead_document::credit_reclaim, "credit_reclaim_sent", 0, 1},
      {"9", ophead_document::order, "order_deleted", 0, 0},
      {"S", ophead_document::order, "standard_order", 0, 0},
      {"Q", ophead_document::order, "quotation", 0, 0},
      {"C", ophead_document::order, "consolidated", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status));
    ophead_rec head = ophead_new();
    set_row_text(head.status, c.status);
    EXPECT_STREQ(ophead_status_message(head, c.document), c.message);
    EXPECT_EQ(ophead_open(head), c.open);
    EXPECT_EQ(ophead_closed(head), c.closed);
    EXPECT_EQ(ophead_standard(head), c.status[0] == 'S' ? 1 : 0);
  }
  // A status outside the table, empty or "X", gives a null message, so a caller must test the
  // pointer before using it as text.
  ophead_rec unknown = ophead_new();
  EXPECT_EQ(ophead_status_message(unknown, ophead_document::order), nullptr);
  set_row_text(unknown.status, "X");
  EXPECT_EQ(ophead_status_message(unknown, ophead_document::order), nullptr);
  EXPECT_EQ(ophead_open(unknown), 0);

  // Being held depends on hold_indicator and not on the status: this row still has the unknown
  // status "X" and becomes held once the indicator is "H".
  EXPECT_EQ(ophead_held(unknown), 0);
  set_row_text(unknown.hold_indicator, "H");
  EXPECT_EQ(ophead_held(unknown), 1);
}

TEST(OrderLineRow, StoredBytesReadThroughTheFields) {
  // The first text is the whole key: ten characters of order number, then the line number right
  // aligned in four, so "STD001" and "1" have seven blanks between them.
  RowBytes stored(opdet_size);
  stored.text(0, "STD001       1").text(16, "P").text(18, "01")
      .text(22, "WIDGET              ").text(44, "Widget").text(66, "EACH")
      .text(78, " ").text(92, "Widget").text(176, "GRP-C").text(188, " ")
      .number(202, 5.0).number(226, 10.0).number(234, 9.0).number(242, -10.0)
      .number(250, 45.0).number(266, 6.0).text(441, "*").number(467, 1.0)
      .number(507, 5.0).number(531, 10.0).number(539, 9.0).number(547, -10.0)
      .number(555, 6.0).text(563, "PROJ1").text(611, "REV1").number(676, 10.0)
      .number(684, 9.0).number(692, -10.0).text(700, "V20").text(732, "B   3")
      .text(738, "01/02/25");
  const opdet_rec line = row_from<opdet_rec>(stored);

  // The line number follows the order number with no zero between them, so the field is taken by
  // its size.
  EXPECT_EQ(std::string(line.order_no, sizeof line.order_no), "STD001    ");
  EXPECT_EQ(opdet_lineno(line), 1);
  EXPECT_EQ(row_text(line.line_type), "P");
  EXPECT_EQ(row_text(line.warehouse), "01");
  EXPECT_EQ(row_text(line.product), "WIDGET              ");
  EXPECT_EQ(row_text(line.description), "Widget");
  EXPECT_EQ(row_text(line.unit), "EACH");
  EXPECT_EQ(row_text(line.description2), "Widget");
  EXPECT_EQ(row_text(line.analysis_c), "GRP-C");
  // The stored amounts fit together: 10.0 less 10 per cent is 9.0, and five at 9.0 are 45.0. The
  // test calculates none of them; each is read from its own offset.
  EXPECT_EQ(double{line.qty_ordered}, 5.0);
  EXPECT_EQ(double{line.list_price}, 10.0);
  EXPECT_EQ(double{line.net_price}, 9.0);
  EXPECT_EQ(double{line.discount}, -10.0);
  EXPECT_EQ(double{line.value}, 45.0);
  EXPECT_EQ(double{line.cost}, 6.0);
  EXPECT_EQ(row_text(line.conv_operator), "*");
  EXPECT_EQ(double{line.conv_factor}, 1.0);
  EXPECT_EQ(double{line.unit_qty_ordered}, 5.0);
  EXPECT_EQ(double{line.unit_list_price}, 10.0);
  EXPECT_EQ(double{line.unit_net_price}, 9.0);
  EXPECT_EQ(double{line.unit_discount}, -10.0);
  EXPECT_EQ(double{line.unit_cost}, 6.0);
  EXPECT_EQ(row_text(line.project_codes[0]), "PROJ1");
  EXPECT_EQ(row_text(line.cost_codes[0]), "REV1");
  EXPECT_EQ(double{line.search_list_price}, 10.0);
  EXPECT_EQ(double{line.search_net_price}, 9.0);
  EXPECT_EQ(double{line.search_discount}, -10.0);
  EXPECT_EQ(row_text(line.vat_code), "V20");
  EXPECT_EQ(row_text(line.bundle_link), "B   3");
  EXPECT_EQ(row_text(line.crsd), "01/02/25");
}

TEST(OrderLineRow, KeyIsOrderNumberAndRightAlignedLineNumber) {
  EXPECT_EQ(opdet_key("000123", 7), "000123       7");
  EXPECT_EQ(opdet_key("000123", 1234), "000123    1234");
  EXPECT_EQ(opdet_key("LONGORDERNO1", 12), "LONGORDERN  12");

  opdet_rec line = opdet_new();
  EXPECT_TRUE(all_zero(&line, sizeof line));
  // Every byte is made non-zero, so the checks below can tell what opdet_set_key wrote: fourteen
  // key characters and one zero, fifteen bytes in all.
  std::memset(&line, 'z', sizeof line);
  opdet_set_key(line, "000123", 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&line), 15),
            std::string("000123       7") + '\0');
  EXPECT_EQ(line.unused_15[0], 'z');  // nothing beyond the key's zero
  EXPECT_EQ(opdet_lineno(line), 7);

  // The order number is compared as a whole, with or without its padding. A shorter number that
  // begins the stored one, or a longer one that goes on from it, belongs to another order.
  EXPECT_EQ(opdet_of_order(line, "000123"), 1);
  EXPECT_EQ(opdet_of_order(line, "000123    "), 1);
  EXPECT_EQ(opdet_of_order(line, "00012"), 0);
  EXPECT_EQ(opdet_of_order(line, "0001234"), 0);
}

TEST(OrderLineRow, KindsAndStatuses) {
  struct Case {
    const char* type;
    int comment, service, stock, bundle, deleted;
  };
  // The kinds overlap: a bundle line and a deleted line count as stock lines too, and a lower-case
  // "b" is a bundle like "B".
  const Case kinds[] = {
      {"P", 0, 0, 1, 0, 0}, {"S", 0, 1, 0, 0, 0}, {"C", 1, 0, 0, 0, 0},
      {"B", 0, 0, 1, 1, 0}, {"b", 0, 0, 1, 1, 0}, {"D", 0, 0, 1, 0, 1},
  };
  for (const Case& c : kinds) {
    SCOPED_TRACE(std::string(c.type));
    opdet_rec line = opdet_new();
    set_row_text(line.line_type, c.type);
    EXPECT_EQ(opdet_comment(line), c.comment);
    EXPECT_EQ(opdet_service(line), c.service);
    EXPECT_EQ(opdet_stock(line), c.stock);
    EXPECT_EQ(opdet_bundle(line), c.bundle);
    EXPECT_EQ(opdet_deleted(line), c.deleted);
  }

  struct StatusCase {
    const char* status;
    int despatched, back_order;
  };
  // "P" counts as despatched just as "D" does, and a blank status is neither despatched nor on
  // back order.
  const StatusCase statuses[] = {{" ", 0, 0}, {"B", 0, 1}, {"D", 1, 0}, {"P", 1, 0}};
  for (const StatusCase& c : statuses) {
    SCOPED_TRACE(std::string(c.status));
    opdet_rec line = opdet_new();
    set_row_text(line.order_line_status, c.status);
    EXPECT_EQ(opdet_despatched(line), c.despatched);
    EXPECT_EQ(opdet_back_order(line), c.back_order);
  }

  // A link of zeros and a link of five blanks both mean that the line is no component, since
  // stored rows may hold either; "B   2" makes it one.
  opdet_rec line = opdet_new();
  EXPECT_EQ(opdet_bundle_component(line), 0);
  set_row_text(line.bundle_link, "     ");
  EXPECT_EQ(opdet_bundle_component(line), 0);
  set_row_text(line.bundle_link, "B   2");
  EXPECT_EQ(opdet_bundle_component(line), 1);
}

TEST(OrderLineRow, UnitConversionReadsFactorZeroAsOne) {
  // A new line has an empty operator and factor 0.0. It converts as times 1.0, so a quantity isn't
  // turned into zero and nothing is divided by zero.
  opdet_rec line = opdet_new();
  opdet_conversion none = opdet_unit_conversion(line);
  EXPECT_EQ(none.conv_operator, '*');
  EXPECT_EQ(none.factor, 1.0);

  set_row_text(line.conv_operator, "/");
  line.conv_factor = 12.0;
  opdet_conversion dozen = opdet_unit_conversion(line);
  EXPECT_EQ(dozen.conv_operator, '/');
  EXPECT_EQ(dozen.factor, 12.0);
}

TEST(OrderLineRow, BundleComponentFollowsItsBundleLine) {
  opdet_rec bundle = opdet_new();
  set_row_text(bundle.crsd, "14/03/25");
  set_row_text(bundle.bundle_text, "ROUTE7");
  opdet_rec component = opdet_new();
  set_row_text(component.crsd, "01/01/25");
  // Longer than "ROUTE7" on purpose: copying only up to the zero would leave "E9" behind it. The
  // text would still read right, but the memcmp below, over the whole field, would fail.
  set_row_text(component.bundle_text, "OLDROUTE9");
  set_row_text(component.description, "kept");

  opdet_follow_bundle(component, bundle);
  EXPECT_EQ(row_text(component.crsd), "14/03/25");
  EXPECT_EQ(row_text(component.bundle_text), "ROUTE7");
  EXPECT_EQ(std::memcmp(component.bundle_text, bundle.bundle_text, sizeof bundle.bundle_text), 0);
  EXPECT_EQ(row_text(component.description), "kept");
}

}  // namespace
