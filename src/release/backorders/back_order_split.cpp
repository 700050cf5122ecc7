// The split mode of back-order creation.
#include "src/release/backorders/back_order_split.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/sections/order_sections_status.h"
#include "src/release/backorders/back_order_line_rows.h"
#include "src/release/backorders/back_order_lines.h"
#include "src/release/transport/order_line_walk.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Decides which lines of a source order go to a part order, and divides quantities and cross
// references between the two. split_line_selected picks the lines, by work file when the pass has
// one and otherwise by allocation and section. A line that is partly allocated in order entry
// stays with its remainder, and the part order's line takes the allocated quantity.
// split_write_line stores that line and then its cross reference; split_section_follow comes after
// the rewrite of a source line that stays. The int functions answer yes with -1, the bool ones
// with true.
constexpr int kUpdateInstance = 2;
constexpr int kLookupInstance = 3;  // reads apart from the pass's positions
constexpr int kLinkText = 20;  // original order (10) and section code (10)

bool has_section(const oporigx_rec& link) {
  // original_section holds 20 characters, the original order in the first 10 and the section code
  // from offset 10, so this looks at the code alone.
  return !blank_text(link.original_section + 10, static_cast<int>(section_code_length));
}

bool read_link(int oporigx, const opdet_rec& line, oporigx_rec* link) {
  char key[121];
  // Fourteen characters from order_no run on into the line number, which together form the line
  // key.
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  *link = oporigx_rec{};
  return origx_read(origx_type::exact, 1, oporigx, key, link) == -1;
}

// The comments the back-order pass writes itself ("Back order", "Fully
// back"): they belong to the order they were written in.
bool own_comment(const opdet_rec& line) {
  return std::strncmp(line.description, "Back order", 10) == 0 ||
         std::strncmp(line.analysis_code_1, "Fully back", 10) == 0;
}

}  // namespace

int line_section_releasable(int oporigx, const opdet_rec& line, char* link_text) {
  oporigx_rec link{};
  const bool linked = read_link(oporigx, line, &link);
  // Filled before the quantity is tested, so the caller gets the text even when the answer is 0.
  if (link_text) std::snprintf(link_text, kLinkText + 1, "%-20.20s", linked ? link.original_section : "");
  if (line.qty_allocated == 0) return 0;
  // A line without a section has no other lines to wait for, so its own allocation is enough.
  if (!linked || !has_section(link)) return -1;
  return section_fully_allocated(oporigx, FileHandle(opsect_file, kUpdateInstance), link.original_section);
}

int open_split_work_file(const char* name) {
  if (!name || !*name || std::strchr(name, '/') || std::strstr(name, "..")) return -1;
  const std::string directory = work_directory();
  if (directory.empty()) return -1;
  return dbi_open((directory + "/" + name).c_str(), 0, 0, 0);
}

int line_in_work_file(int work_handle, const opdet_rec& line) {
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  // No row buffer is passed because only the key's presence matters; a negative result of any kind
  // counts as not in the file.
  return ARead(work_handle, readmode::exact, key, 1, lockflag::none, nullptr, 0) >= 0 ? -1 : 0;
}

int line_in_split(int oporigx, const opdet_rec& line, oporigx_rec* link) {
  // Read before the comment test so that the caller receives the link for comments too.
  read_link(oporigx, line, link);
  if (is_comment(line)) return own_comment(line) ? 0 : -1;
  return line_section_releasable(oporigx, line, nullptr);
}

bool split_line_selected(const back_order_pass& pass, const opdet_rec& line) {
  // A negative handle means the pass has no work file, and the lines are judged by their cross
  // references.
  if (pass.work_file < 0) {
    oporigx_rec link{};
    return line_in_split(pass.oporigx, line, &link) == -1;
  }
  // A covered line with nothing allocated has nothing to go with the part.
  return line_in_work_file(pass.work_file, line) == -1 && (is_comment(line) || line.qty_allocated != 0);
}

bool split_has_covered_line(const back_order_pass& pass) {
  for (const std::string& line_key : order_line_keys(pass.source_no.c_str())) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", line_key.c_str());
    opdet_rec line{};
    // A line that cannot be read is passed over, and the search ends at the first line that
    // qualifies.
    if (FileRead(opdet_file, kLookupInstance, "D", 1, key, lockflag::none, &line, 0) && !is_comment(line) &&
        split_line_selected(pass, line))
      return true;
  }
  return false;
}

bool split_line_stays(const back_order_pass& pass, const opdet_rec& line) {
  // In order entry a line of 10 with 4 allocated stays; with 0 or all 10 allocated it does not.
  // For other kinds of pass the answer is false.
  return pass.kind == back_order_kind::order_entry && line.qty_allocated > 0 &&
         line.qty_allocated != line.qty_ordered;
}

void split_keep_back_ordered(opdet_rec* line) {
  // The subtraction has to come before the allocated quantities are cleared: ordered 10 with 4
  // allocated leaves 6 ordered and 0 allocated.
  line->qty_ordered -= line->qty_allocated;
  line->unit_qty_ordered -= line->unit_qty_allocated;
  line->qty_allocated = line->unit_qty_allocated = 0;
  line->order_line_status[0] = 'B';
}

void split_back_line_quantities(opdet_rec* line) {
  // Needs the allocated quantity as it was before the split, so it must work on a copy taken
  // before split_keep_back_ordered clears it: the same line gives 4 here.
  line->qty_ordered = line->qty_allocated;
  line->unit_qty_ordered = line->unit_qty_allocated;
  line->order_line_status[0] = ' ';
}

bool split_write_line(const back_order_pass& pass, line_row& back, const std::string& source_key,
                      bool source_stays) {
  if (!write_line(pass, back)) return false;
  if (!origx_in_use()) return true;
  const std::string back_key = line_key_of(back.line);
  opdet_rec source{};
  // read_link uses nothing but the key, so copying the 14 key bytes into a cleared row is enough
  // to look up the source.
  std::memcpy(source.order_no, source_key.c_str(), opdet_key_length);
  oporigx_rec link{};
  const bool linked = read_link(pass.oporigx, source, &link);
  char original[16];
  std::snprintf(original, sizeof original, "%.10s", linked ? link.original_section : source_key.c_str());
  // Without a link the source order's own number stands in for the original one, and it is reduced
  // to its base number in place.
  if (!linked) order_base_number(original);
  char section[11];
  std::snprintf(section, sizeof section, "%-10.10s", linked ? link.original_section + 10 : "");
  const int status_flag = has_bundle_marker(back.line) ? 0 : -1;
  // Only a linked line that leaves the source has its reference re-keyed. An unlinked one gets a
  // new reference even when it leaves, as there is none to amend.
  const int done = linked && !source_stays
                       ? orig_link_write(orig_link::amended_line, pass.oporigx, back_key.c_str(), original,
                                         source_key.c_str(), pass.opsect, section, status_flag)
                       : orig_link_write(orig_link::new_line, pass.oporigx, back_key.c_str(), original, "",
                                         pass.opsect, section, status_flag);
  if (done != -1) dbi_failx("the cross reference of a part order's line could not be written");
  // True even after a failed cross reference, because the line itself was written; that failure is
  // carried by the transaction.
  return true;
}

void split_section_follow(const back_order_pass& pass, const std::string& source_key) {
  opdet_rec source{};
  std::memcpy(source.order_no, source_key.c_str(), opdet_key_length);
  oporigx_rec link{};
  // Without a cross reference there is no section whose status could change.
  if (read_link(pass.oporigx, source, &link))
    section_follow_link(pass.oporigx, pass.opsect, link.original_section, -1);
}

namespace {
// Provided to the order lines: whether a line's section may be released.
[[maybe_unused]] const bool line_section_releasable_provided_to_orderlines =
    orderlines_upper_calls().line_section_releasable.provide(line_section_releasable);
}  // namespace
