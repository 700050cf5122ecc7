// Reading an ASCII despatch file: the blocks of each order into the import
// context and its lists, the refusals and their log entries, the header
// values copied into an order, and the run log's blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_header.h"
#include "src/despatch/ascii_file/ascii_details.h"
#include "src/despatch/ascii_file/ascii_header.h"
#include "src/despatch/ascii_file/ascii_lines.h"
#include "src/despatch/ascii_file/ascii_lists.h"
#include "src/despatch/ascii_file/ascii_run_log.h"
#include "src/despatch/tests/despatch_confirmation_company.h"

namespace {

using despatch_fixture::DespatchCompany;

// Builds the text of one order line row, each number being the offset at which the value is
// placed. The line number is joined straight to the ten-character order number, so it must come as
// four right-aligned characters: "   1" gives the key "0000000100   1". The "01" at 18 and the
// product at 22 together match the key that stock_row writes.
std::string ascii_file_line_row(const char* line_no, const char* type, const char* product, const char* status,
                     const char* serial) {
  return std::string("row\n  0 \"0000000100") + line_no + "\"\n  16 \"" + type + "\"\n  18 \"01\"\n  22 \"" +
         product + "\"\n  78 \"" + status + "\"\n  150 \"" + serial + "\"\n";
}

std::string stock_row(const char* product, const char* traced) {
  return std::string("row\n  0 \"01") + product + "\"\n  602 \"" + traced + "\"\n";
}

// Order 100: line 1 an untraced product, 2 a comment, 3 a bundle header, 4
// despatched, 5 a product without stock row, 6 serial-numbered, 7 batch-traced.
const std::string order_lines =
    "system WORKDD \"work/\"\ntable opdet.m\n" + ascii_file_line_row("   1", "P", "P1", " ", " ") +
    ascii_file_line_row("   2", "C", "", " ", " ") + ascii_file_line_row("   3", "B", "", " ", " ") + ascii_file_line_row("   4", "P", "P1", "D", " ") +
    ascii_file_line_row("   5", "P", "NOSTOCK", " ", " ") + ascii_file_line_row("   6", "P", "PS", " ", "S") +
    ascii_file_line_row("   7", "P", "PB", " ", " ") + "table stock.m\n" + stock_row("P1", "N") + stock_row("PS", "N") +
    stock_row("PB", "B");

// Writes one file line with the name padded to 19 characters, so the value starts at column 19.
// The value goes in as given, with its leading and trailing blanks, because alignment is part of
// what the cases check.
std::string field(const char* name, const std::string& value) {
  // Name, value and newline must fit in 199 characters; snprintf would cut a longer line and lose
  // its newline, joining it to the next one. With the 19-character name column that leaves 179 for
  // the value.
  char text[200];
  std::snprintf(text, sizeof text, "%-19s%s\n", name, value.c_str());
  return text;
}

// The block is left open at its end: a field() appended after header() still belongs to the
// HEADER, up to the next keyword line.
std::string header(const char* order = "0000000100") { return "HEADER\n" + field("order_number", order); }
// The line number comes first because the reader refuses a DETAIL that opens with another field. A
// field() appended after the call, such as no_of_labels, becomes part of this DETAIL.
std::string detail(const char* line_no, const char* quantity) {
  return "DETAIL\n" + field("order_line_no", line_no) + field("despatched_qty", quantity);
}

// What one order left in the lists: "line:quantity" per detail, "S line:serial",
// "B line:batch=quantity".
std::string lists_text(ascii_import_ctx& ctx) {
  std::ostringstream out;
  ascii_detail_entry d{};
  // list_read gives -1 when it has delivered an entry, so the loop runs while the result is -1.
  // "F" fetches the first entry and "N" the one after it.
  for (int r = list_read(&ctx.details, "F", 0, nullptr, &d); r == -1; r = list_read(&ctx.details, "N", 0, nullptr, &d))
    out << trimmed_left(d.line_no) << ":" << trimmed_right(d.despatched_qty) << " ";
  ascii_serial_entry s{};
  // The line and serial number are taken by their fixed widths of 4 and 20 characters, so the text
  // does not depend on a terminator; the padding is then trimmed off.
  for (int r = list_read(&ctx.serials, "F", 0, nullptr, &s); r == -1; r = list_read(&ctx.serials, "N", 0, nullptr, &s))
    out << "S" << trimmed_left(std::string(s.line_no, 4)) << ":" << trimmed_right(std::string(s.serial_no, 20)) << " ";
  ascii_batch_entry b{};
  // The quantity is printed as the list holds it, after blocks for the same batch have been added
  // up: 2 and 3 for L1 show as "B7:L1=5".
  for (int r = list_read(&ctx.batches, "F", 0, nullptr, &b); r == -1; r = list_read(&ctx.batches, "N", 0, nullptr, &b))
    out << "B" << trimmed_left(std::string(b.line_no, 4)) << ":" << trimmed_right(std::string(b.batch, 10)) << "="
        << b.despatched_qty << " ";
  // Each entry adds a blank after itself, so the last one is trimmed here. Empty lists give an
  // empty string.
  return trimmed_right(out.str());
}

// Result of one read_file call. Use a new one for each read: read_file appends to orders and
// counts up in ctx without resetting either, so a second read would mix with the first.
struct file_run {
  std::string orders;  // per accepted order its lists, "|" between orders
  ascii_import_ctx ctx;
  std::string log;     // the work file's text
};

// Reads the file the way the file-mode run walks it, without despatching.
void read_file(DespatchCompany& company, const std::string& text, file_run& run) {
  setapp("op", "despatch_confirm_A", 0);
  const std::string path = company.file("desp.txt");
  // An existing directory is no error here, which lets a test read several files with the same
  // company.
  std::filesystem::create_directories(company.file("work"));
  // Binary mode keeps CR LF ends and control bytes as the case wrote them. The unnamed stream is
  // closed at the end of the statement, so the text is on disk before fopen reads it, and a file
  // from an earlier read is replaced.
  std::ofstream(path, std::ios::binary) << text;
  ascii_import_ctx& ctx = run.ctx;
  ctx.file_name = path.c_str();
  // The log has to be started before the first line is read, since skipping to the first HEADER
  // may already log lines it did not understand.
  ascii_log_start(path.c_str());
  ctx.file = std::fopen(path.c_str(), "rb");
  ascii_lists_create(ctx);
  ascii_skip_to_first_header(ctx);
  ascii_line_buffers buffers;
  // An empty keyword marks the end of the file. Each pass takes one order and must leave the
  // reader on the next HEADER or at the end, otherwise the next pass would start inside a block.
  while (!ascii_keyword_is(ctx, "")) {
    ++ctx.orders_processed;
    // -1 means the header was accepted and a DETAIL follows. A refused header is not counted in
    // this loop, yet RunLogCounts expects it among the rejected orders, so that count is made
    // during the header read.
    if (ascii_read_header(ctx) == -1) {
      // Without this the lines of the order before would show up again in this one, and its line
      // numbers could be taken for duplicates.
      ascii_lists_clear(ctx);
      // 0 means that no line of the order was accepted. An order with one good and one refused
      // line is not rejected.
      if (ascii_read_details(ctx, buffers) == 0) ++ctx.orders_rejected;
      // An order whose lines were all refused adds an empty text. If it is the first, orders stays
      // empty and the next order gets no "|" before it, which is why the case with QTY inside a
      // block expects "7:2" and not "|7:2".
      run.orders += (run.orders.empty() ? "" : "|") + lists_text(ctx);
    } else if (!ascii_keyword_is(ctx, "HEADER") && !ascii_keyword_is(ctx, "")) {
      // Passes over the remaining blocks of a refused order so that they are not read as an order
      // of their own. When the reader already stands on a HEADER, that is the next order and must
      // not be skipped.
      ascii_skip_to(ctx, "HEADER", nullptr);
    }
  }
  ascii_lists_free(ctx);
  // Writes the closing block with the counts, so it has to come after the last order and before
  // the log is read back below.
  ascii_log_end(ctx);
  std::fclose(ctx.file);
  std::ostringstream log;
  log << std::ifstream(ascii_log_path()).rdbuf();
  run.log = log.str();
}

// Each case checks three things: which lines survive, what is logged, and the error flag. The flag
// ends at -2 as soon as anything was refused, even when other lines or orders were accepted.
TEST(AsciiFile, OrdersLinesAndRefusals) {
  const struct {
    const char* what;
    std::string file;
    const char* orders;  // what the accepted orders left in the lists
    // Matched as a part of the log text. The field named %s%n%s must appear there unchanged, which
    // shows that names from the file are not used as a format.
    const char* logged;  // a message of the log, or none
    int error_flag;
  } cases[] = {
      {"one line", header() + detail("   1", "5"), "1:5", nullptr, 0},
      {"comments and blank lines anywhere", "# start\n" + header() + "\n#x\nDETAIL\n#c\n" +
                                                field("order_line_no", "   1") + "\n" + field("despatched_qty", "5"),
       "1:5", nullptr, 0},
      {"CR LF line ends", "HEADER\r\norder_number       0000000100\r\nDETAIL\r\norder_line_no      "
                          "   1\r\ndespatched_qty     5\r\n",
       "1:5", nullptr, 0},
      {"no header", "DETAIL\n" + field("order_line_no", "   1"), "",
       "2 lines before the first HEADER not understood, the first: DETAIL", -2},
      {"keywords not in capitals", "header\n" + field("order_number", "0000000100") + "detail\n" +
                                       field("order_line_no", "   1") + field("despatched_qty", "5"),
       "", "5 lines before the first HEADER not understood, the first: header", -2},
      {"garbage", std::string("\x7f\x01") + "ELF\x02\x03\nrandom text here\n", "", "2 lines before the first HEADER not understood", -2},
      // Before, HEADR was a field of line 1's DETAIL (refusing it) and the next
      // order's DETAIL went to this order.
      {"mistyped HEADER", header() + detail("   1", "5") + "HEADR\n" + field("order_number", "0000000200") +
                              detail("   7", "1"),
       "1:5", "Unknown keyword HEADR: the file is read on from the next HEADER", -2},
      {"unknown keyword inside an order", header() + detail("   1", "5") + "Serial\n" + field("serial_number", "A1") +
                                              detail("   7", "1") + header() + detail("   7", "2"),
       "1:5|7:2", "Unknown keyword Serial", -2},
      {"unknown keyword inside a block", header() + "DETAIL\n" + field("order_line_no", "   1") + "QTY\n" +
                                             field("despatched_qty", "5") + header() + detail("   7", "2"),
       "7:2", "DETAIL field despatched_qty missing", -2},
      {"line number wider than four", header() + detail("   10", "5"), "",
       "Invalid value in DETAIL field order_line_no", -2},
      {"quantity longer than its field", header() + detail("   1", ("5" + std::string(25, ' ') + "9").c_str()), "",
       "Invalid value in DETAIL field despatched_qty", -2},
      {"labels beyond the line's four digits", header() + detail("   1", "5") + field("no_of_labels", "12345"), "",
       "Invalid value in DETAIL field no_of_labels", -2},
      {"labels not wholly a number", header() + detail("   1", "5") + field("no_of_labels", "1O"), "",
       "Invalid value in DETAIL field no_of_labels", -2},
      {"packages beyond a 32-bit count", header() + field("total_packages", "99999999999") + detail("   1", "5"), "",
       "Invalid value in HEADER field total_packages", -2},
      {"header followed by a serial", header() + "SERIAL\n" + detail("   1", "5") + header() + detail("   1", "2"),
       "1:2", "The HEADER is not followed by a DETAIL", -2},
      {"order number missing", "HEADER\n" + field("comment", "x") + detail("   1", "5"), "",
       "HEADER field order_no missing", -2},
      {"unknown header field, no format", header() + field("%s%n%s", "x") + detail("   1", "5"), "",
       "Unknown HEADER field %s%n%s", -2},
      {"header field twice", header() + field("order_number", "0000000100") + detail("   1", "5"), "",
       "HEADER field order_number given twice", -2},
      {"hold value", header() + field("hold_order", "X") + detail("   1", "5"), "",
       "Invalid value in HEADER field hold_order", -2},
      {"line number not right-aligned", header() + detail("3   ", "5") + detail("   1", "4"), "1:4",
       "The order line cannot be found", -2},
      {"second detail of a line", header() + detail("   1", "5") + detail("   1", "7"), "1:5",
       "The line is already in the file for this order", -2},
      {"comment line", header() + detail("   2", "1"), "", "The line is a comment line", -2},
      {"bundle header", header() + detail("   3", "1"), "", "bundle header", -2},
      {"despatched line", header() + detail("   4", "1"), "", "already been despatched", -2},
      {"no stock row", header() + detail("   5", "1"), "", "stock record cannot be found", -2},
      {"quantity first", header() + "DETAIL\n" + field("despatched_qty", "1") + field("order_line_no", "   1"), "",
       "order_line_no must be the first field", -2},
      {"quantity missing", header() + "DETAIL\n" + field("order_line_no", "   1"), "",
       "DETAIL field despatched_qty missing", -2},
      {"bad labels", header() + detail("   1", "5") + field("no_of_labels", "1.5"), "",
       "Invalid value in DETAIL field no_of_labels", -2},
      {"serials", header() + detail("   6", "2") + "SERIAL\n" + field("serial_number", "A1") + "SERIAL\n" +
                      field("serial_number", "A2"),
       "6:2 S6:A1 S6:A2", nullptr, 0},
      {"serial of an unserialled line", header() + detail("   1", "2") + "SERIAL\n" + field("serial_number", "A1") +
                                            detail("   7", "1"),
       "7:1", "SERIAL given for a line that is not serial-numbered", -2},
      {"refused serial drops the line", header() + detail("   7", "3") + detail("   6", "2") + "SERIAL\n" +
                                            field("serial_number", "A1") + "SERIAL\n" + field("serial_number", " ") +
                                            "SERIAL\n" + field("serial_number", "A3"),
       "7:3", "The serial number is blank", -2},
      {"serial twice", header() + detail("   6", "2") + "SERIAL\n" + field("serial_number", "A1") + "SERIAL\n" +
                           field("serial_number", "A1"),
       "", "Serial number A1", -2},
      {"one batch in two blocks", header() + detail("   7", "5") + "BATCH\n" + field("batch_number", "L1") +
                                      field("despatched_qty", "2") + "BATCH\n" + field("despatched_qty", "3") +
                                      field("batch_number", "L1"),
       "7:5 B7:L1=5", nullptr, 0},
      {"batch of an untraced product", header() + detail("   1", "5") + "BATCH\n" + field("batch_number", "L1") +
                                           field("despatched_qty", "5"),
       "", "BATCH given for a line that is not batch-traced", -2},
      {"batch quantity missing", header() + detail("   7", "5") + "BATCH\n" + field("batch_number", "L1"), "",
       "BATCH field despatched_qty missing", -2},
      {"pallet without lots", header() + detail("   7", "5") + "BATCH\n" + field("batch_number", "L1") +
                                  field("pallet_number", "P"),
       "", "Unknown BATCH field pallet_number", -2},
      {"component of an uncontracted line", header() + detail("   1", "5") + "COMPONENT\n" +
                                                field("component_number", "C1") + "COMPONENT\n" +
                                                field("component_number", "C2"),
       "1:5", "COMPONENT given for a line that is not contracted", -2},
      {"two orders", header() + detail("   1", "5") + header() + detail("   7", "1"), "1:5|7:1", nullptr, 0},
  };
  for (const auto& c : cases) {
    // A new company for each case, so the rows and the log of one case cannot affect the next.
    DespatchCompany company(order_lines, "ascii_file");
    file_run run;
    read_file(company, c.file, run);
    EXPECT_EQ(run.orders, c.orders) << c.what;
    EXPECT_EQ(run.ctx.error_flag, c.error_flag) << c.what;
    // Cases without a message do not check that the log is free of refusals; there the error flag
    // of 0 does that.
    if (c.logged) {
      EXPECT_NE(run.log.find(c.logged), std::string::npos) << c.what << "\n" << run.log;
    }
  }
}

// A 100-character line is read as 80 characters and a line of its own; a
// value longer than its field is cut.
TEST(AsciiFile, LongLinesAndValues) {
  DespatchCompany company(order_lines, "ascii_file_long");
  file_run cut;
  read_file(company, header() + field("vehicle_reference", "ABCDEFGHIJKLMN") + detail("   1", "5"), cut);
  // Of the 14 characters given, the first ten are kept and the order is still read; too long a
  // text is cut, whereas too long a quantity is refused.
  EXPECT_STREQ(cut.ctx.vehicle_reference, "ABCDEFGHIJ");
  file_run split;
  // The 19-character name column and 61 letters fill exactly 80 characters. The next 20 then form
  // a line of their own that starts with a field name and has its value V at column 19, as a
  // normal line would.
  const std::string long_line = field("comment", std::string(61, 'c') + "vehicle_reference  V");
  // 80 + 20 characters and the newline. If the padding in field() changed, the split would fall
  // elsewhere and the checks below would test something else.
  ASSERT_EQ(long_line.size(), 101u);
  read_file(company, header() + long_line + detail("   1", "5"), split);
  EXPECT_EQ(split.orders, "1:5") << split.log;
  // A short value is padded with blanks to the field's ten characters, so the comparison includes
  // them.
  EXPECT_STREQ(split.ctx.vehicle_reference, "V         ");
  // The first piece carries 61 letters, one more than the comment holds, so the last is cut.
  EXPECT_EQ(std::string(split.ctx.comment), std::string(60, 'c'));
}

// The run log's start and end blocks, with the counts of the run.
TEST(AsciiFile, RunLogCounts) {
  DespatchCompany company(order_lines, "ascii_file_log");
  file_run empty;
  // Comments and blank lines are not counted as lines not understood, so the error flag stays 0,
  // unlike for a file of garbage.
  read_file(company, "# nothing\n\n", empty);
  EXPECT_NE(empty.log.find("ASCII despatch started"), std::string::npos) << empty.log;
  EXPECT_NE(empty.log.find("Orders processed: 0"), std::string::npos) << empty.log;
  EXPECT_EQ(empty.ctx.error_flag, 0);
  file_run two;
  // The first order has one good line and one without a stock row, so it is accepted. The second
  // has a SERIAL where its DETAIL should be and is the one rejected.
  read_file(company, header() + detail("   1", "5") + detail("   5", "1") + header() + "SERIAL\n", two);
  EXPECT_NE(two.log.find("Orders processed: 2"), std::string::npos) << two.log;
  EXPECT_NE(two.log.find("Details processed: 2"), std::string::npos) << two.log;
  EXPECT_NE(two.log.find("Orders rejected: 1"), std::string::npos) << two.log;
  // The detail entry names the line.
  EXPECT_NE(two.log.find("Line:    5"), std::string::npos) << two.log;
}

// Dates: blank takes the system date, an invalid one rejects the order; the
// given values land in the order header, a printed ship note keeps its mark.
TEST(AsciiFile, HeaderValuesIntoTheOrder) {
  DespatchCompany company(order_lines, "ascii_file_apply");
  file_run invalid;
  // There is no day 32, so the order is refused at its header and the valid DETAIL after it is not
  // taken.
  read_file(company, header() + field("date_despatched", "32/01/25") + detail("   1", "5"), invalid);
  EXPECT_EQ(invalid.orders, "");
  EXPECT_NE(invalid.log.find("Invalid value in HEADER field date_despatched"), std::string::npos);

  file_run run;
  read_file(company,
            header() + field("date_despatched", "        ") + field("address2", "Road") +
                field("vehicle_reference", "VAN1") + field("shipping_note_ind", "Y") +
                field("total_packages", "3") + field("total_ship_weight", "1.5") + field("shipping_dept", "D1") +
                detail("   1", "5"),
            run);
  // Stops the test if the header was refused, as the values checked below would then not be filled
  // in.
  ASSERT_EQ(run.orders, "1:5") << run.log;
  // The blank date is already replaced while the header is read, before ascii_apply_header is
  // called.
  EXPECT_STREQ(run.ctx.date_despatched, Getsysdate());
  ophead_rec order{};
  // The file gives address2 but no first address line, so this value must survive: a field missing
  // from the file leaves the order's own value alone. address2 lands in address[1], as the array
  // counts from 0.
  std::memcpy(order.address[0], "Name", 4);
  ascii_apply_header(run.ctx, order);
  EXPECT_EQ(field_text(order.date_despatched, 10), Getsysdate());
  EXPECT_EQ(field_text(order.address[0], 34), "Name");
  EXPECT_EQ(field_text(order.address[1], 34), "Road");
  EXPECT_EQ(field_text(order.vehicle_ref, 11), "VAN1");
  EXPECT_EQ(order.ship_flag[0], 'Y');
  EXPECT_EQ(int{order.shipping_figure}, 3);
  EXPECT_DOUBLE_EQ(order.shipping_amount, 1.5);
  EXPECT_EQ(field_text(order.ship_dept, 3), "D1");
  // Checked before the next call because the same context is used again and the flag would no
  // longer tell the two calls apart.
  EXPECT_EQ(run.ctx.error_flag, 0);

  ophead_rec printed{};
  // The file asks for "Y", but a note marked "P" keeps its mark, and the request is recorded as an
  // error: the flag goes from 0 to -2.
  printed.ship_flag[0] = 'P';
  ascii_apply_header(run.ctx, printed);
  EXPECT_EQ(printed.ship_flag[0], 'P');
  EXPECT_EQ(run.ctx.error_flag, -2);
}

}  // namespace
