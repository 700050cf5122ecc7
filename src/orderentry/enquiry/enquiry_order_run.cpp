// The order enquiry's order run.
#include "src/orderentry/enquiry/enquiry_order_run.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/salestax/salestax.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/units/unit_table_handles.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/orderentry/enquiry/enquiry_currency_view.h"
#include "src/orderentry/enquiry/enquiry_header.h"

namespace {

// Shows the orders that match one entered key, one after another. enquiry_order_run sends mode 'p'
// to product_run, which walks order lines and fetches each line's header, and the other modes to
// header_run, which walks the headers themselves. Both try an exact read, fall forward to the next
// greater key, and then alternate show_one with "N" reads while run->next_order is set. The key
// buffer carries the position from read to read, and run->header holds the order on screen.
// Failure checks use the global file status, so they must directly follow the read they judge.
constexpr const char* enquiry_order_run_source = "order_enquiry";

const char* caption(const enquiry_run& run) {
  switch (run.mode) {
    case 'a':
      return run.captions[1];
    case 'c':
      return run.captions[2];
    case 'p':
      return run.captions[3];
    default:
      return run.captions[0];
  }
}

}  // namespace

bool enquiry_read_header(const char* mode, int key_no, char* key, enquiry_run* run) {
  return read_enquiry_header_by(mode, key_no, key, &run->header, &run->header_ext, &run->header_lp);
}

// Judges the status left by the latest file call, so ask before another read replaces it.
bool enquiry_end_of_table() {
  const int status = *Geterrcode();
  return status == dbstatus::end_of_file || status == dbstatus::missing;
}

bool enquiry_table_failed(const char* table) {
  // A true result means the operator has already seen the error, so callers only have to stop.
  // False leaves the end of the table for them to handle.
  if (enquiry_end_of_table()) return false;
  WRecordSourceLocation("POPMSG", enquiry_order_run_source, __LINE__);
  fpopmsg("file_error", table, std::to_string(*Geterrcode()).c_str(), 0);
  return true;
}

namespace {

// A blank key asks for no particular order, so the first reads then accept whatever row comes next
// without the "no_key_rec" question.
bool entered_key_blank(const enquiry_run& run) { return trimmed_right(run.key).empty(); }

// "key_change" with the caption and the new key: true to go on (F9).
bool key_change_accepted(const enquiry_run& run, const std::string& new_key) {
  allowkey(fkey::abandon, fkey::accept, 0);
  fkeys(fmsg("list_19", 0), 0);
  WRecordSourceLocation("POPLIST", enquiry_order_run_source, __LINE__);
  return poplist(fmsg("key_change", caption(run), new_key.c_str(), 0), 0) != fkey::abandon;
}

// The print and currency set-ups are repeated for each order because run->header has changed since
// the last one. orders_shown is raised here so that enquiry_order_run can tell an empty result
// from a run that showed something.
void show_one(enquiry_run* run) {
  enquiry_prepare_alt_print(run);
  enquiry_currency_setup(run);
  ++run->orders_shown;
  enquiry_show_order(run);
}

// none lets enquiry_order_run report that there are no orders; left ends the run without that
// message, because the operator has already had a pop-up.
enum class first_read { found, none, left };

constexpr const char* header_table = "ophead.m";
constexpr const char* line_table = "opdet.m";

// The first order of the key: read D, else the next greater one after the
// operator's F9 on "no_key_rec"; left when the operator (or a direct run)
// ends the run at that pop-up, or when the table failed (reported).
first_read first_header(enquiry_run* run, int key_no, char* key) {
  // Several orders can share an alpha code, so the exact read may land on a different order than
  // the one wanted. The loop steps on until the ten characters of the order number agree.
  if (run->exact_order && run->mode == 'a') {
    bool found = enquiry_read_header("D", key_no, key, run);
    while (found && std::strncmp(run->header.order_no, run->exact_order_no, 10) != 0)
      found = enquiry_read_header("N", key_no, key, run);
    if (found) return first_read::found;
    // The search has moved the key buffer, so it is rebuilt before the ordinary reads start from
    // the entered key.
    enquiry_key_text(run->mode, run->key, key);
  }
  if (enquiry_read_header("D", key_no, key, run)) return first_read::found;
  if (enquiry_table_failed(header_table)) return first_read::left;
  bool found = enquiry_read_header("N", key_no, key, run);
  if (!found && enquiry_table_failed(header_table)) return first_read::left;
  // The next greater key may be a different one: with SMITH entered and SMYTHE found, the operator
  // must agree before the run goes on from SMYTHE.
  if (!entered_key_blank(*run) && (!found || header_key_of(run->header, run->mode) != trimmed_right(run->key))) {
    if (!enquiry_key_not_found(*run)) return first_read::left;
    // Nothing lies beyond the entered key, so after F9 the run starts again at the first order of
    // the table.
    if (!found) {
      key[0] = '\0';
      found = enquiry_read_header("F", key_no, key, run);
      if (!found && enquiry_table_failed(header_table)) return first_read::left;
    }
  }
  return found ? first_read::found : first_read::none;
}

// The orders of the key; false when the run was left at the first read.
bool header_run(enquiry_run* run) {
  const int key_no = enquiry_key_number(run->mode);
  char key[121];
  enquiry_key_text(run->mode, run->key, key);
  const first_read first = first_header(run, key_no, key);
  // An empty result counts as a completed run (true); only left gives false.
  if (first != first_read::found) return first != first_read::left;
  // Taken from the order found, not from the entry, since the operator may have accepted a
  // different key.
  std::snprintf(run->current_key, sizeof run->current_key, "%s", header_key_of(run->header, run->mode).c_str());
  for (;;) {
    show_one(run);
    // enquiry_order_run clears next_order beforehand, so the run ends after one order unless the
    // flag is set while the order is shown.
    if (!run->next_order) return true;
    closform(run->detail_form.c_str());
    if (!enquiry_read_header("N", key_no, key, run)) {
      if (!enquiry_table_failed(header_table)) {
        WRecordSourceLocation("POPMSG", enquiry_order_run_source, __LINE__);
        fpopmsg("end_of_file", 0);
      }
      return true;
    }
    const std::string found = header_key_of(run->header, run->mode);
    // By order number every step brings a new key, so asking about the change would interrupt each
    // order; only alpha code and customer ask.
    if (key_no != 1 && found != run->current_key) {
      if (!key_change_accepted(*run, found)) return true;
      std::snprintf(run->current_key, sizeof run->current_key, "%s", found.c_str());
    }
  }
}

bool read_product_line(const char* mode, char* key, opdet_rec* line) {
  // The extension is read only because the call wants a buffer for it; the run uses the line
  // alone.
  opdet_xstruct extension{};
  select_line_extensions();
  return readx(opdet_file, enquiry_product_line_handle(), mode, 2, key, lockflag::none, line, &extension, 0,
               sizeof *line, sizeof extension) != 0;
}

// The next line by product that is not a comment line (a comment line may
// carry a standard-comment code where a product stands); false at the end
// or when the read fails.
bool read_next_product_line(char* key, opdet_rec* line) {
  while (read_product_line("N", key, line))
    if (!opdet_comment(*line)) return true;
  return false;
}

// The orders of the product's lines; false when the run was left at the
// first read or the table failed there.
bool product_run(enquiry_run* run) {
  char key[121];
  enquiry_key_text('p', run->key, key);
  opdet_rec line{};
  bool found = read_product_line("D", key, &line);
  if (!found) {
    if (enquiry_table_failed(line_table)) return false;
    // Rebuilt so that the next-greater read starts from the entered product, whatever the failed
    // exact read left in the buffer.
    enquiry_key_text('p', run->key, key);
    found = read_product_line("N", key, &line);
    if (!found && enquiry_table_failed(line_table)) return false;
    if (!entered_key_blank(*run) && (!found || trimmed_right(line.product) != trimmed_right(run->key))) {
      if (!enquiry_key_not_found(*run)) return false;
      if (!found) {
        key[0] = '\0';
        found = read_product_line("F", key, &line);
        if (!found && enquiry_table_failed(line_table)) return false;
      }
    }
  }
  // The key is taken from the first line that is not a comment line.
  if (found && opdet_comment(line)) found = read_next_product_line(key, &line);
  // Reached as well when only comment lines were left. The end of the table gives true and leads
  // to "no_products"; a read error, now reported, gives false.
  if (!found) return !enquiry_table_failed(line_table);
  std::snprintf(run->current_key, sizeof run->current_key, "%s", trimmed_right(line.product).c_str());
  // Both remembered values start empty, so the first line counts as a new order.
  char last_order[11] = {};
  std::string last_product;
  for (;;) {
    const bool same_order = std::strncmp(line.order_no, last_order, 10) == 0;
    const std::string product = trimmed_right(std::string(line.product, strnlen(line.product, 20)));
    // Consecutive lines of one product in one order show that order once: lines in orders 100, 100
    // and 101 give two screens. The same order under another product is shown again.
    if (!(same_order && product == last_product)) {
      std::snprintf(last_order, sizeof last_order, "%.10s", line.order_no);
      // enquiry_header_missing does not return, so show_one cannot run with the header of the
      // previous order.
      if (!read_enquiry_header(last_order, &run->header, &run->header_ext, &run->header_lp))
        enquiry_header_missing(*Geterrcode());
      show_one(run);
      if (!run->next_order) return true;
      closform(run->detail_form.c_str());
    }
    last_product = product;
    if (!read_next_product_line(key, &line)) {
      if (!enquiry_table_failed(line_table)) {
        WRecordSourceLocation("POPMSG", enquiry_order_run_source, __LINE__);
        fpopmsg("end_of_file", 0);
      }
      return true;
    }
    const std::string next_product = trimmed_right(std::string(line.product, strnlen(line.product, 20)));
    if (next_product != run->current_key) {
      if (!key_change_accepted(*run, next_product)) return true;
      std::snprintf(run->current_key, sizeof run->current_key, "%s", next_product.c_str());
    }
  }
}

}  // namespace

void enquiry_key_text(char mode, const char* key, char* out) {
  const int width = mode == 'o' ? 10 : mode == 'p' ? 20 : 8;
  // The width both pads and cuts: in mode 'c', AB12 becomes AB12 and four blanks, and a ninth
  // character is dropped.
  std::snprintf(out, 121, "%-*.*s", width, width, key);
}

// Product mode would fall to 1 here, but product_run does not ask; it reads the lines by their own
// key 2.
int enquiry_key_number(char mode) { return mode == 'a' ? 2 : mode == 'c' ? 3 : 1; }

std::string header_key_of(const ophead_rec& header, char mode) {
  switch (mode) {
    case 'a':
      // strnlen bounds the copy because a full field need not end in a null byte.
      return trimmed_right(std::string(header.cust_alpha, strnlen(header.cust_alpha, 8)));
    case 'c':
      return trimmed_right(std::string(header.customer, strnlen(header.customer, 8)));
    default:
      return trimmed_right(std::string(header.order_no, strnlen(header.order_no, 10)));
  }
}

bool enquiry_key_not_found(const enquiry_run& run) {
  const char* text = fmsg("no_key_rec", caption(run), trimmed_right(run.key).c_str(), 0);
  // A direct run has no entry to return to, so the answer is ignored and false makes the caller
  // leave.
  if (run.direct) {
    allowkey(0);
    WRecordSourceLocation("POPLIST", enquiry_order_run_source, __LINE__);
    poplist(text, 0);
    return false;
  }
  allowkey(fkey::abandon, fkey::accept, 0);
  fkeys(fmsg("list_19", 0), 0);
  WRecordSourceLocation("POPLIST", enquiry_order_run_source, __LINE__);
  return poplist(text, 0) == fkey::accept;
}

void enquiry_header_missing(int status) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", status);
  WRecordSourceLocation("POPMSG", enquiry_order_run_source, __LINE__);
  fpopmsg("header_system_error", text, 0);
  enquiry_end_failed();
}

void enquiry_end_failed() {
  ustuff_exit_hook1();
  ustuff_exit_hook2();
  if (UsingProject("DA0263")) DisconnectTAXHandles();
  finish(exit_status::failed);
}

void enquiry_order_run(enquiry_run* run) {
  run->stay_in_mode = true;
  run->orders_shown = 0;
  run->next_order = false;
  const bool reached_end = run->mode == 'p' ? product_run(run) : header_run(run);
  // Both tests are needed: a run that was left also shows no orders, but it keeps stay_in_mode and
  // gets no second message.
  if (reached_end && run->orders_shown == 0) {
    WRecordSourceLocation("POPMSG", enquiry_order_run_source, __LINE__);
    fpopmsg(run->mode == 'p' ? "no_products" : "no_orders", 0);
    run->stay_in_mode = false;
  }
}
