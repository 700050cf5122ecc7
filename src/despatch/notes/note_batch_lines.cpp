// Batch, serial and serial-range detail lines of despatch and ship notes.
#include "src/despatch/notes/note_batch_lines.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "platform/core/output/print.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_lines.h"
#include "src/despatch/notes/note_pages.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/invoicing/documents/serial_ranges.h"
#include "src/orderentry/serial_rows.h"
#include "src/stock/rows/stock_key.h"

namespace {

// The array reference carries the field's length to row_text, and the returned string is a copy
// that stays valid when the next row is read over this one.
template <std::size_t N>
std::string note_batch_lines_text(const char (&field)[N]) {
  return std::string(row_text(field));
}

// The caller names the setting because the two sources have their own: "OPSERANGED" for picking
// lists, "OPSERANGES" for memo rows.
bool serial_ranges_apply(const note_run& run, const char* key) {
  const char serial = run.line.serial_ind[0];
  return UsingDA0431() && SysKeyYes(key, "10") && (serial == 'S' || serial == 'P');
}

// When no queue row was found the five texts are blanked, so those of the previous row do not
// print on this line.
void queue_texts(note_run& run, bool found) {
  note_line_texts& t = run.texts;
  t.batch = found ? note_batch_lines_text(run.queue.batch) : "";
  t.batch_expiry = found ? note_batch_lines_text(run.queue.expiry_date).substr(0, 9) : "";
  t.lot = found ? note_batch_lines_text(run.queue.lot_no) : "";
  t.serial_number = found ? note_batch_lines_text(run.queue.serial_no) : "";
  t.coc = found ? note_batch_lines_text(run.queue.certificate) : "";
}

// Both reads in line_serials must pass the same instance, since the second kind carries on in the
// key order the first one started.
constexpr int serial_instance = 3;

// Serials taken one per unit from the order line's own serial numbers: on
// a ship note when serial numbers follow the cost queues for a line whose
// numbers are entered on it.
bool per_unit_serials(const note_run& run) {
  return run.doc_kind == note_kind::ship_note && SerialFifoLifo() && run.line.serial_ind[0] == 'P' &&
         run.queue_handle >= 0;
}

// The line's serial numbers in key order, one a call; empty after the last
// and for a bundle line.
class line_serials {
 public:
  explicit line_serials(const opdet_rec& line) {
    // Builds 14 characters, the order number padded on the right to 10 and the line number on the
    // left to 4: order "1234", line "12" gives "1234", six spaces, two spaces, "12".
    std::snprintf(key_, sizeof key_, "%-10.10s%4.4s", line.order_no, line.lineno);
    // A separate copy of the prefix, because key_ is the working buffer handed to the reads, while
    // next() must compare with the line's own key.
    line_key_.assign(key_, 14);
    bundle_ = line.line_type[0] == 'B' || line.line_type[0] == 'b';
  }
  std::string next() {
    if (bundle_) return "";
    opserial_rec row{};
    // The first call positions on the bare line key; later calls step on from there with "N".
    const bool read = started_ ? FileRead(opserial_file, serial_instance, "N", 1, key_, 0, &row, 0) > 0
                               : FileReadFrom(opserial_file, serial_instance, 1, key_, &row) > 0;
    started_ = true;
    // A row whose first 14 characters differ belongs to another line and ends the series.
    if (!read || std::memcmp(row.key, line_key_.data(), 14) != 0) return "";
    return note_batch_lines_text(row.serial_no);
  }

 private:
  char key_[121] = "";
  std::string line_key_;
  bool bundle_ = false;
  bool started_ = false;
};

// The serial numbers of one stock line, in text order, while ranges apply.
class serial_collection {
 public:
  explicit serial_collection(bool on) : on_(on) {}
  bool on() const { return on_; }
  // Gathers the serial; the first one of the line prints the detail line
  // and "serial_head".
  void gather(note_run& run) {
    // The set keeps equal serials once and hands them to finish() in sorted order, whatever order
    // the rows came in.
    serials_.insert(fit_text(run.texts.serial_number.c_str(), 20));
    if (printed_head_) return;
    printed_head_ = true;
    format_line(run);
    print_paged(run, "serial_head", [&] { run.fields.clear(); });
  }
  // The ranges in blocks of as many as the detail form's "from_serial"
  // array holds (at most five), then "serial_tail".
  void finish(note_run& run);

 private:
  void print_block(note_run& run, int filled, bool first_block);
  bool on_;
  bool printed_head_ = false;
  std::set<std::string> serials_;
  // Slot i of starts_ and ends_ holds the two ends of one range. The slots are not cleared between
  // blocks, so those past the filled count may still hold ranges already printed.
  char starts_[serial_range_slots][serial_text_size] = {};
  char ends_[serial_range_slots][serial_text_size] = {};
};

void serial_collection::print_block(note_run& run, int filled, bool first_block) {
  print_paged_bound(run, "serial_range",
                    [&] { return serial_range_fields(starts_, ends_, 1, filled, first_block, 0); });
}

void serial_collection::finish(note_run& run) {
  // Does nothing while ranges are off, so the callers can end with it in both cases.
  if (!on_) return;
  // As many ranges to a block as the detail form's "from_serial" array takes.
  const int rows = serial_range_rows(run.forms.detail);
  int filled = 0;
  bool first_block = true;
  // Called for each finished range. With 7 ranges and 5 rows, the fifth prints a block as the
  // first one, and the other two wait for the test after the walk.
  serial_range_walk ranges([&](const std::string& first, const std::string& last) {
    std::snprintf(starts_[filled], serial_text_size, "%s", first.c_str());
    std::snprintf(ends_[filled], serial_text_size, "%s", last.c_str());
    if (++filled == rows) {
      print_block(run, filled, first_block);
      first_block = false;
      filled = 0;
    }
  });
  for (const std::string& serial : serials_) ranges.add(serial);
  // May still hand over a last range, so it has to come before the test of filled.
  ranges.finish();
  if (filled > 0) print_block(run, filled, first_block);
  print_paged(run, "serial_tail", [&] { run.fields.clear(); });
}

// The line printed once, without rows of its own stock.
void line_without_rows(note_run& run, double quantity, const std::string& bin) {
  // The detail line takes its quantity from qty_allocated, so the despatched quantity of a memo
  // line is put there too.
  run.line.qty_allocated = quantity;
  add_line_totals(run, quantity);
  // Comes before the bin is set, so that clearing cannot remove it.
  clear_batch_texts(run.texts);
  run.texts.bin = bin;
  format_line(run);
}

}  // namespace

bool read_queue(note_run& run, const std::string& key) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  // The handle is tested first, so ARead is not called without a queue table.
  return run.queue_handle >= 0 &&
         note_read_checked(ARead(run.queue_handle, readmode::exact, buffer, 1, lockflag::none, &run.queue,
                                 sizeof run.queue)) >= 0;
}

std::string pick_queue_key(const note_run& run) {
  // The warehouse is the order line's; the product and queue reference are the picking row's.
  return stock_queue_key(run.line.warehouse, run.pick.product, run.pick.queue_seq);
}

// Expects run.pick and run.pick_status to hold the line's first row already. The loop reads ahead,
// so on return they stand on the first row that is not of this stock, ready for the next line.
void batch_line_plist(note_run& run) {
  serial_collection serials(serial_ranges_apply(run, "OPSERANGED"));
  std::optional<line_serials> own_serials;
  // Created once for the whole line, so the serials run on across picking rows: if the first row
  // takes two, the next starts at the third.
  if (per_unit_serials(run)) own_serials.emplace(run.line);
  if (run.pick_status < 0 || !same_stock(run, run.pick.stock_wh, run.pick.product)) {
    line_without_rows(run, run.line.qty_allocated, note_batch_lines_text(run.line.bin));
  } else {
    for (int status = run.pick_status; status >= 0 && same_stock(run, run.pick.stock_wh, run.pick.product);
         status = next_pick(run)) {
      queue_texts(run, read_queue(run, pick_queue_key(run)));
      // With ranges one detail line stands for all rows, so the line keeps its whole quantity.
      if (!serials.on()) {
        run.line.qty_allocated = run.pick.list_qty;
        run.line.unit_qty_allocated = run.pick.trans_qty;
      }
      // Totals take the row's quantity once, ahead of the unit loop, which prints quantities of 1.
      add_line_totals(run, run.pick.list_qty);
      run.texts.bin = note_batch_lines_text(run.pick.bin_location);
      if (own_serials) {
        // A quantity of 3 gives three lines of 1; a fraction is dropped, so 2.5 gives two. When
        // the serials run out, next() returns an empty text and the remaining units print without
        // one.
        for (long unit = 0; unit < static_cast<long>(run.pick.list_qty); ++unit) {
          if (!serials.on()) run.line.qty_allocated = 1;
          run.texts.serial_number = own_serials->next();
          if (serials.on())
            serials.gather(run);
          else
            format_line(run);
        }
      } else if (serials.on()) {
        serials.gather(run);
      } else {
        format_line(run);
      }
    }
  }
  serials.finish(run);
}

void batch_line_memo(note_run& run) {
  serial_collection serials(serial_ranges_apply(run, "OPSERANGES"));
  // The memo's queue key starts with a two-character warehouse and the product follows, hence the
  // + 2.
  if (run.pick_status < 0 || !same_stock(run, run.memo.queue_key, run.memo.queue_key + 2)) {
    // With cost queues in use and DA0431 off, a line without memo rows prints 0; otherwise it
    // prints what was despatched.
    const double quantity = run.cost_queues && !UsingDA0431() ? 0 : run.line.qty_despatched;
    line_without_rows(run, quantity, "");
  } else {
    for (int status = run.pick_status; status >= 0 && same_stock(run, run.memo.queue_key, run.memo.queue_key + 2);
         status = next_memo(run)) {
      // The length is given so that the whole fixed-width key is used, without relying on a
      // terminator.
      const bool found = read_queue(run, std::string(run.memo.queue_key, sizeof run.memo.queue_key));
      queue_texts(run, found);
      run.texts.bin = found ? note_batch_lines_text(run.queue.bin) : "";
      // The memo's own serial replaces the one from the queue row, and is used even when that row
      // was not found.
      if (SerialFifoLifo() && run.line.serial_ind[0] == 'P') run.texts.serial_number = note_batch_lines_text(run.memo.serial_no);
      // Rows of 2 and 3 on a line of 5 print as 2 and 3; with ranges the single detail line shows
      // 5. The totals add 2 and 3 either way.
      run.line.qty_allocated = serials.on() ? run.line.qty_despatched : run.memo.quantity;
      add_line_totals(run, run.memo.quantity);
      if (serials.on())
        serials.gather(run);
      else
        format_line(run);
    }
  }
  serials.finish(run);
}
