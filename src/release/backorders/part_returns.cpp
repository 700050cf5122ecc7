// Quantities an order part does not keep, returned to the base or
// original order.
#include "src/release/backorders/part_returns.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/original_orders/original_order_close.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/datafile/access/row_wait.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/datafile/access/document_failure.h"
#include "src/orderlines/row_status.h"
#include "src/release/stock_record_lock.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/orderlines/upper_calls.h"

namespace {

constexpr int part_returns_update_instance = 2;
constexpr int part_returns_legal_paper_slot = 1;

std::string key_of(const opdet_rec& line) { return std::string(line.order_no, opdet_key_length); }

// The line of the key; with lock a line another user holds is waited for.
// The read's status.
int part_returns_read_line(int opdet, const std::string& key_text, opdet_rec* line, int lock) {
  auto read = [&] {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    return ARead(opdet, readmode::exact, key, 1, lock, line, sizeof *line);
  };
  if (lock == lockflag::none) return read();
  return read_while_held({"record_locked", key_text, "order line " + key_text, true}, read);
}

// The line of the key read with lock: false (the document failed) when it
// is not there or cannot be had.
bool hold_line(int opdet, const std::string& key_text, opdet_rec* line) {
  if (part_returns_read_line(opdet, key_text, line, lockflag::lock) >= 0) return true;
  return document_failed("order line " + key_text + " could not be read");
}

// Rewrites the line of its key (read again with lock first).
bool part_returns_rewrite_line(int opdet, const opdet_rec& line) {
  opdet_rec stored{};
  if (!hold_line(opdet, key_of(line), &stored)) return false;
  const bool done = ARewrite(opdet, &line, sizeof line, 0) >= 0;
  dbi_unlock(opdet, 0);
  return done || document_failed("order line " + key_of(line) + " could not be rewritten");
}

void revalue(opdet_rec* line, int decimals) {
  line_value_tax(&line->value, line->unit_qty_ordered, line->unit_net_price, line, decimals, nullptr, nullptr,
                 nullptr);
}

// The base order's number of a line key, and its line there.
std::string base_line_key(const opdet_rec& line) {
  char number[16];
  std::snprintf(number, sizeof number, "%.10s", line.order_no);
  order_base_number(number);
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s", number, line.lineno);
  return key;
}

std::string original_order_of(const char* target_key) { return std::string(target_key, 10); }

// The new line's order goes on back order.
bool original_order_to_back_order(const std::string& number) {
  const int ophead = FileHandle(ophead_file, part_returns_update_instance);
  ophead_rec header{};
  if (!orig_order_header_read(ophead, number.c_str(), &header, 1)) return false;
  set_row_text(header.status, "4");
  const bool done = ARewrite(ophead, &header, sizeof header, 0) >= 0;
  dbi_unlock(ophead, 0);
  return done || document_failed("the header of order " + trimmed_right(number) + " could not be rewritten");
}

// The target of a return: "%-10.10s%-10.10s" of an order and a section.
std::string target_key(const std::string& order, const char* section) {
  char text[24];
  std::snprintf(text, sizeof text, "%-10.10s%-10.10s", order.c_str(), section);
  return text;
}

// Where the rest of a part line goes: the base order's line, or a new line
// under `key`.
struct rest_target {
  bool base_found = false;
  std::string key;
  opdet_rec line{};  // the line that took the rest, once written
};

// Finds the target before anything is written: the base order's line is
// read with lock, so that one another user holds is waited for (or the
// return refused) rather than taken for missing. 1 found; 0 when no new line
// can be numbered (told, nothing written); -1 when the base line could not
// be had (the document failed).
int find_rest_target(int opdet, int oporigx, const opdet_rec& part, int new_line, rest_target* target) {
  target->key = base_line_key(part);
  const int status = part_returns_read_line(opdet, target->key, &target->line, lockflag::lock);
  if (status >= 0) {
    target->base_found = true;
    return 1;
  }
  if (status != dbstatus::missing) {
    document_failed("order line " + target->key + " could not be read");
    return -1;
  }
  if (!new_line) return 1;
  char key[opdet_key_length + 1];
  if (!next_orig_line_key(oporigx, key_of(part).c_str(), key)) return 0;
  target->key = key;
  return 1;
}

// The rest added to the base order's line, read again with lock: the part
// line's rewrite went through the same handle.
bool rest_to_base_line(int opdet, rest_target& target, const opdet_rec& part, double rest, double rest_units,
                       int decimals) {
  opdet_rec& base = target.line;
  if (!hold_line(opdet, target.key, &base)) return false;
  base.qty_ordered += rest;
  base.unit_qty_ordered += rest_units;
  base.weight += part.weight;
  base.qty_despatched = base.unit_qty_despatched = 0;
  revalue(&base, decimals);
  const bool done = ARewrite(opdet, &base, sizeof base, 0) >= 0;
  dbi_unlock(opdet, 0);
  return done || document_failed("order line " + target.key + " could not be rewritten");
}

// The rest written as a new back-ordered line, linked to its original order
// and putting that order on back order.
bool rest_to_new_line(int opdet, int oporigx, int opsect, const char* target_key, rest_target& target,
                      const opdet_rec& part, double rest, double rest_units, int decimals, char* bundle_ref) {
  opdet_rec back = part;
  const std::string& back_key = target.key;
  if (!blank_text(part.bundle_link, static_cast<int>(sizeof part.bundle_link))) {
    char header_key[opdet_key_length + 1];
    std::snprintf(header_key, sizeof header_key, "%-10.10s%4d", part.order_no, std::atoi(part.bundle_link + 1));
    bundle_header_ref(header_key, bundle_ref);
  } else if (part.line_type[0] == opdet_line_type::bundle) {
    std::snprintf(bundle_ref, 6, "B%4d", std::atoi(back_key.substr(10, 4).c_str()));
  }
  std::memcpy(back.order_no, back_key.c_str(), opdet_key_length);
  back.qty_ordered = rest;
  back.unit_qty_ordered = rest_units;
  back.qty_allocated = back.unit_qty_allocated = 0;
  back.qty_despatched = back.unit_qty_despatched = 0;
  set_row_text(back.order_line_status, "B");
  revalue(&back, decimals);
  target.line = back;
  if (AWrite(opdet, &back, sizeof back, 0) < 0) return document_failed("order line " + back_key + " could not be written");
  if (origx_in_use() && orig_link_write(orig_link::new_line, oporigx, back_key.c_str(),
                                        original_order_of(target_key).c_str(), key_of(part).c_str(), opsect,
                                        target_key + 10, -1) != -1)
    return document_failed("the cross reference of order line " + back_key + " could not be written");
  return original_order_to_back_order(back_key.substr(0, 10));
}

}  // namespace

PartReturnDocument::PartReturnDocument(const std::string& line_key)
    : outermost_(depth()++ == 0), line_key_(line_key) {}

PartReturnDocument::~PartReturnDocument() { --depth(); }

bool PartReturnDocument::end() {
  if (const char* failure = dbi_failedx()) {
    const std::string why = failure;
    scope_.fail(why.c_str());
    tell(why);
    return false;
  }
  if (scope_.commit()) return true;
  tell(dbi_error_text());
  return false;
}

int& PartReturnDocument::depth() {
  static int open = 0;
  return open;
}

void PartReturnDocument::tell(const std::string& why) const {
  if (!outermost_) return;
  const std::string key = trimmed_right(line_key_);
  if (run_attended())
    fpopmsg("part_return_failed", key.c_str(), why.c_str(), 0);
  else
    printlog("part_returns :", fmsg("part_return_failed", key.c_str(), why.c_str(), 0), nullptr);
}

void bundle_header_ref(const char* bundle_header_key, char* out) {
  std::snprintf(out, 6, "B%4d", std::atoi(std::string(bundle_header_key + 10, 4).c_str()));
}

int part_line_delete(int opdet, int oporigx, const char* line_key) {
  const std::string key(line_key, strnlen(line_key, opdet_key_length));
  PartReturnDocument document(key);
  opdet_rec line{};
  if (hold_line(opdet, key, &line)) {
    const bool erased = AErase(opdet) >= 0;
    dbi_unlock(opdet, 0);
    if (!erased) {
      document_failed("order line " + key + " could not be erased");
    } else if (!legal_paper_done(lp_delete(part_returns_legal_paper_slot, key.c_str(), lp_record::order_line))) {
      document_failed("the legal-paper row of order line " + key + " could not be erased");
    } else if (origx_in_use() && origx_delete(oporigx, key.c_str()) != -1 && !dbstatus::no_row(*Geterrcode())) {
      document_failed("the cross reference of order line " + key + " could not be erased");
    }
  }
  return document.end() ? -1 : 0;
}

int part_line_key_settle(int opdet, int oporigx, char* line_key) {
  (void)oporigx;
  opdet_rec line{};
  const std::string own(line_key, strnlen(line_key, opdet_key_length));
  int status = part_returns_read_line(opdet, own, &line, lockflag::none);
  if (status >= 0) return -1;
  if (!dbstatus::no_row(status)) return document_failed("order line " + own + " could not be read");
  std::memcpy(line.order_no, line_key, opdet_key_length);
  const std::string base = base_line_key(line);
  status = part_returns_read_line(opdet, base, &line, lockflag::none);
  if (status >= 0) {
    std::snprintf(line_key, opdet_key_length + 1, "%s", base.c_str());
    return -1;
  }
  if (!dbstatus::no_row(status)) return document_failed("order line " + base + " could not be read");
  aborterr(fmsg("oo_dealloc_err", own.c_str(), base.c_str(), 0));
}

int part_rest_to_original(int opdet, int oporigx, int opsect, const char* target_key, opdet_rec* line,
                          int decimals, int new_line, char* bundle_ref) {
  opdet_rec& part = *line;
  PartReturnDocument document(key_of(part));
  const double rest = part.qty_ordered - part.qty_allocated;
  const double rest_units = part.unit_qty_ordered - part.unit_qty_allocated;
  const bool allocated = part.qty_allocated > 0;
  // Where the rest goes is settled first: a part line is never cut while
  // its rest has nowhere to go.
  rest_target target;
  if (rest > 0 && find_rest_target(opdet, oporigx, part, new_line, &target) == 0) return document.end() ? 0 : 1;
  opdet_rec kept = part;
  if (allocated && !dbi_failedx()) {
    kept.qty_ordered = kept.qty_allocated;
    kept.unit_qty_ordered = kept.unit_qty_allocated;
    if (kept.qty_despatched > 0 && kept.order_line_status[0] != 'T')
      set_row_text(kept.order_line_status, "D");
    else if (kept.qty_despatched == 0)
      set_row_text(kept.order_line_status, " ");
    revalue(&kept, decimals);
    (void)part_returns_rewrite_line(opdet, kept);  // a failure fails the document
  }
  if (rest > 0 && !dbi_failedx()) {
    // A failure of either fails the document.
    if (target.base_found)
      (void)rest_to_base_line(opdet, target, part, rest, rest_units, decimals);
    else
      (void)rest_to_new_line(opdet, oporigx, opsect, target_key, target, part, rest, rest_units, decimals,
                             bundle_ref);
  }
  if (!document.end()) return 1;
  if (allocated) {
    part = kept;
    if (rest > 0 && target.base_found) set_row_text(part.order_line_status, "B");
  } else if (rest > 0) {
    part = target.line;
  }
  return -1;
}

int part_line_return(int oporigx, int opdet, int opsect, opdet_rec* line, int decimals, const char* target_key,
                     int delete_flag, int new_line, char* bundle_ref) {
  PartReturnDocument document(key_of(*line));
  opdet_rec returned = *line;
  if (delete_flag == -1) returned.qty_allocated = returned.unit_qty_allocated = 0;
  int done = -1;
  if (returned.qty_allocated != 0 || part_line_delete(opdet, oporigx, key_of(returned).c_str()) == -1)
    done = part_rest_to_original(opdet, oporigx, opsect, target_key, &returned, decimals, new_line, bundle_ref);
  if (!document.end()) return 1;
  if (done == -1) *line = returned;
  return done;
}

namespace {

// The part line returned to its original order when sections are in use
// and its cross reference names one: true when it does (the return's answer
// in *done).
bool return_to_section(int opdet, int oporigx, int opsect, opdet_rec* line, int decimals, bool empty_section_blank,
                       char* bundle_ref, int* done) {
  char link[21] = {};
  (void)orig_link_of_line(oporigx, key_of(*line).c_str(), link);  // no row: a blank link
  if (!dbstatus::no_row(*Geterrcode()) && *Geterrcode() != dbstatus::ok) {
    document_failed("the cross reference of order line " + key_of(*line) + " could not be read");
    *done = 1;
    return true;
  }
  const std::string original = std::string(link, 10);
  if (blank_text(original.c_str(), 10)) return false;
  if (line->qty_allocated == 0) {
    const std::string target = target_key(original, empty_section_blank ? "          " : "");
    *done = part_line_return(oporigx, opdet, opsect, line, decimals, target.c_str(), -1, 0, bundle_ref);
  } else {
    const std::string target = target_key(original, SysKeyValue("OPSECTBACK", "10"));
    *done = part_line_return(oporigx, opdet, opsect, line, decimals, target.c_str(), 0, -1, bundle_ref);
  }
  return true;
}

// The rest returned to the base order's line.
int return_to_base(int opdet, int oporigx, int opsect, opdet_rec* line, int decimals, char* bundle_ref) {
  char number[16];
  std::snprintf(number, sizeof number, "%.10s", line->order_no);
  order_base_number(number);
  const std::string target = target_key(number, "          ");
  return part_line_return(oporigx, opdet, opsect, line, decimals, target.c_str(), 0, 0, bundle_ref);
}

}  // namespace

bool part_line_backorder(order_ctx* order, line_ctx* line, ophead_rec* header, char* bundle_ref) {
  (void)header;
  const order_files& files = *order->files;
  const int decimals = order->currency ? order->currency->value_decimals : 2;
  opdet_rec& part = line->line;
  PartReturnDocument document(key_of(part));
  int done = -1;
  if (!(order->sections &&
        return_to_section(files.opdet, files.oporigx, files.opsect, &part, decimals, false, bundle_ref, &done)))
    done = return_to_base(files.opdet, files.oporigx, files.opsect, &part, decimals, bundle_ref);
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%.14s", part.order_no);
  if (done != 1 && part_line_key_settle(files.opdet, files.oporigx, key)) std::memcpy(part.order_no, key, opdet_key_length);
  return document.end();
}

bool bundle_components_backorder(const char* bundle_line_key, const char* bundle_ref, order_ctx* order,
                                 line_ctx* line, ophead_rec* header) {
  const int opdet = order->files->opdet;
  PartReturnDocument document(std::string(bundle_line_key, strnlen(bundle_line_key, opdet_key_length)));
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", bundle_line_key);
  std::vector<std::string> components;
  opdet_rec component{};
  int status = ARead(opdet, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (status >= 0) {
    while ((status = ARead(opdet, readmode::next, key, 1, lockflag::none, &component, sizeof component)) >= 0 &&
           std::strncmp(component.order_no, bundle_line_key, 10) == 0 &&
           !blank_text(component.bundle_link, static_cast<int>(sizeof component.bundle_link)))
      components.push_back(key_of(component));
  }
  if (status < 0 && !dbstatus::no_row(status)) document_failed("the components of order line " + std::string(key) + " could not be read");
  for (const std::string& component_key : components) {
    if (dbi_failedx()) break;
    const int found = part_returns_read_line(opdet, component_key, &line->line, lockflag::none);
    if (found < 0) {
      if (!dbstatus::no_row(found)) document_failed("order line " + component_key + " could not be read");
      continue;
    }
    char reference[6];
    std::snprintf(reference, sizeof reference, "%s", bundle_ref);
    part_line_backorder(order, line, header, reference);
  }
  return document.end();
}

bool despatch_shortfall_return(const char* order_no, opdet_rec* line, int decimals, char* bundle_ref) {
  const int opdet = FileHandle(opdet_file, part_returns_update_instance);
  const int oporigx = FileHandle(oporigx_file, part_returns_update_instance);
  const int opsect = FileHandle(opsect_file, part_returns_update_instance);
  PartReturnDocument document(key_of(*line));
  const double short_of = line->qty_allocated - line->qty_despatched;
  if (line->line_type[0] == opdet_line_type::stock) {
    const int stock = FileHandle(stock_file, part_returns_update_instance);
    stock_rec row{};
    if (lock_stock_record(stock, stock_key(line->warehouse, line->product).c_str(), &row, "y") != -1)
      stock_error_exit(-2);
    row.allocated_qty -= short_of;
    row.back_order_qty += short_of;
    if (ARewrite(stock, &row, sizeof row, 0) < 0)
      document_failed("stock row " + stock_key(line->warehouse, line->product) + " could not be rewritten");
    dbi_unlock(stock, 0);
  }
  opdet_rec returned = *line;
  returned.qty_allocated = returned.qty_despatched;
  returned.unit_qty_allocated = returned.unit_qty_despatched;
  int done = -1;
  if (!dbi_failedx() &&
      !(UsingDA0277() && return_to_section(opdet, oporigx, opsect, &returned, decimals, true, bundle_ref, &done)))
    done = return_to_base(opdet, oporigx, opsect, &returned, decimals, bundle_ref);
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", returned.order_no);
  if (!dbi_failedx() && done != 1 && part_line_key_settle(opdet, oporigx, key)) {
    // The despatch's header handle is this instance, which putting the
    // original order on back order may have moved and let go: the read puts
    // it back on this order, held. The stored row goes to a copy of its own,
    // so that the changes the despatch holds for its own rewrite stay.
    ophead_rec header{};
    if (orig_order_header_read(FileHandle(ophead_file, part_returns_update_instance), order_no, &header, 1) &&
        part_returns_read_line(opdet, key, &returned, lockflag::none) < 0)
      document_failed("order line " + std::string(key) + " could not be read");
  }
  if (!document.end()) return false;
  *line = returned;
  return true;
}

namespace {
// Provided to the order lines: the back order of a bundle's components; the back
// order of a part line.
[[maybe_unused]] const bool bundle_components_backorder_provided_to_orderlines =
    orderlines_upper_calls().bundle_components_backorder.provide(bundle_components_backorder) &&
    orderlines_upper_calls().part_line_backorder.provide(part_line_backorder);
}  // namespace
