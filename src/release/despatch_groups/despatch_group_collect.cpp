// The lines a despatch group's entries cover, collected into the run's work
// file, and the group's order rows.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/row_status.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/release/despatch_groups/despatch_group_run.h"
#include "src/release/despatch_groups/despatch_group_tables.h"

namespace {

// Turns a despatch group's entries into a work file of line keys and a set of order rows for the
// back-order run. despatch_group_collect walks the entries and hands each to the collector for its
// type; the collectors write through two shared helpers that accept duplicates, so entries may
// overlap. A missing row is passed over, while other read or write errors go to collect_failure,
// which is cleared at the start and returned at the end. An order row's second order number is
// blank until a back order is made, or is the order's own number when it needs no split.
constexpr int kDespatchGroupCollectReadInstance = 1;

// The first failure of the collection, told by despatch_group_collect.
std::string collect_failure;

void collect_failed(const std::string& what) {
  // The first failure is kept, since later ones may follow from it. The database's error text is
  // taken here, so the call must come before another database call can replace it.
  if (collect_failure.empty()) collect_failure = what + " (" + dbi_error_text() + ")";
}

void despatch_group_collect_add_line(int work_handle, const char* line_key) {
  // The record is zeroed and then given its key alone, padded to 14 characters, so the same line
  // reached by two entries makes the same key.
  char row[covered_line_row] = {};
  std::snprintf(row, covered_line_key + 1, "%-14.14s", line_key);
  // A line already there stays.
  if (AWrite(work_handle, row, sizeof row, 0) < 0 && *Geterrcode() != dbstatus::duplicate)
    collect_failed(std::string("line ") + row);
}

void write_order_row(int opdespo_handle, const std::string& despatch_no, const char* order_no,
                     const char* group_order) {
  opdespo_rec row{};
  put_field(row.despatch_no, sizeof row.despatch_no, despatch_no.c_str());
  put_field(row.order_no, sizeof row.order_no, order_no);
  // An empty number becomes ten blanks, which the confirmation later reads as no order to confirm.
  std::snprintf(row.group_order, sizeof row.group_order, "%-10.10s", group_order);
  // A row already there stays.
  if (AWrite(opdespo_handle, &row, sizeof row, 0) < 0 && *Geterrcode() != dbstatus::duplicate)
    collect_failed(std::string("order ") + order_no);
}

bool despatch_group_collect_read_line(const std::string& line_key, opdet_rec* line) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key.c_str());
  // False stands for a missing line and for a failed read alike; the caller tells them apart with
  // no_row_of.
  return FileRead(opdet_file, kDespatchGroupCollectReadInstance, "D", 1, key, lockflag::none, line, 0) != 0;
}

// A single line: covered only when fully allocated in selling units.
void collect_line(const opdespd_rec& entry, const std::string& despatch_no, int work_handle, int opdespo_handle) {
  char line_key[15];
  std::snprintf(line_key, sizeof line_key, "%-10.10s%-4.4s", entry.order_no, entry.section_or_line);
  opdet_rec line{};
  if (!despatch_group_collect_read_line(line_key, &line)) {
    // A line that is gone has nothing to despatch and is passed over; another read error makes the
    // collection fail.
    if (!no_row_of(opdet_file, kDespatchGroupCollectReadInstance)) collect_failed(std::string("line ") + line_key);
    return;
  }
  // With 10 ordered and 8 allocated the line is left out, and this entry writes no order row for
  // it either.
  if (line.unit_qty_ordered != line.unit_qty_allocated) return;
  despatch_group_collect_add_line(work_handle, line_key);
  if (line.line_type[0] == opdet_line_type::bundle)
    bundle_components_collect(FileHandle(opdet_file, kDespatchGroupCollectReadInstance), work_handle, line_key);
  // The order row has no second number yet; back-order creation fills it in.
  write_order_row(opdespo_handle, despatch_no, line.order_no, "");
}

// A section: every line tied to it by its original-order cross reference.
void collect_section(const opdespd_rec& entry, const std::string& despatch_no, int work_handle,
                     int opdespo_handle) {
  // The field need not end in a zero byte, so its size bounds the copy.
  const std::string order_no(entry.order_no, sizeof entry.order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", section_key(order_no.c_str(), entry.section_or_line).c_str());
  // The reads below are given key as a writable buffer, so the value to compare with is kept
  // apart.
  const std::string wanted(key);
  opsect_rec section{};
  // These section and link reads answer -1 for a row found, unlike FileRead, where nonzero is
  // enough.
  if (opsect_read(1, 1, FileHandle(opsect_file, kDespatchGroupCollectReadInstance), key, &section) != -1) {
    if (!no_row_of(opsect_file, kDespatchGroupCollectReadInstance)) collect_failed("section " + wanted);
    return;
  }
  const int links = FileHandle(oporigx_file, kDespatchGroupCollectReadInstance);
  oporigx_rec link{};
  // The first link is read by the section key on index 3 and the rest follow in that order, so the
  // first link of another section ends the loop.
  int found = origx_read(origx_type::exact_by, 3, links, key, &link);
  for (; found == -1 && std::strncmp(link.original_section, wanted.c_str(), wanted.size()) == 0;
       found = origx_read(origx_type::next_by, 3, links, key, &link)) {
    despatch_group_collect_add_line(work_handle, link.line_key);
    // The order number is taken from the line's own key, not from the entry, so the row names the
    // order the line stands in.
    write_order_row(opdespo_handle, despatch_no, std::string(link.line_key, 10).c_str(), "");
  }
  // When another section's link ended the loop, found is still -1 and nothing is wrong. Otherwise
  // a read ended it, and a plain end of rows is told from an error.
  if (found != -1 && !no_row_of(oporigx_file, kDespatchGroupCollectReadInstance)) collect_failed("the lines of section " + wanted);
}

// A whole order: every line, unless its despatch note was sent already.
void collect_order(const opdespd_rec& entry, const std::string& despatch_no, int work_handle, int opdespo_handle) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", entry.order_no);
  const std::string order_no(key);
  ophead_rec header{};
  // A missing header does not stop the collection: the order's lines are still looked for below.
  // An error other than a missing row does stop it.
  if (FileRead(ophead_file, kDespatchGroupCollectReadInstance, "D", 1, key, lockflag::none, &header, 0)) {
    if (header.status[0] == ophead_status::despatch_note_sent) {
      // With its note already sent the order needs no split, so no lines are collected. Its own
      // number goes in as the second one, which makes the confirmation take the order itself.
      write_order_row(opdespo_handle, despatch_no, order_no.c_str(), order_no.c_str());
      return;
    }
  } else if (!no_row_of(ophead_file, kDespatchGroupCollectReadInstance)) {
    collect_failed("order " + order_no);
    return;
  }
  // An order that is already part of a split is not split again, so its rows carry its own number
  // from the start.
  const bool split_part = is_split_order_part(FileHandle(oporigx_file, kDespatchGroupCollectReadInstance), order_no.c_str()) != 0;
  const int lines = FileHandle(opdet_file, kDespatchGroupCollectReadInstance);
  opdet_rec line{};
  // The key holds the order number without a line number, so the read starts at the order's first
  // line and the loop goes on until the order number changes.
  int found = read_from_key(opdet_file, lines, 1, key, &line);
  for (; found && std::strncmp(line.order_no, order_no.c_str(), 10) == 0;
       found = HandleFileRead(opdet_file, lines, "N", 1, key, lockflag::none, &line, 0)) {
    // The length runs past the order number field into the line number behind it, which gives the
    // whole line key.
    despatch_group_collect_add_line(work_handle, std::string(line.order_no, opdet_key_length).c_str());
    // Written for each line, with repeats dropped as duplicates; an order without lines therefore
    // gets no row here.
    write_order_row(opdespo_handle, despatch_no, order_no.c_str(), split_part ? order_no.c_str() : "");
  }
  if (!found && !dbstatus::no_row(*Geterrcode())) collect_failed("the lines of order " + order_no);
}

}  // namespace

void bundle_components_collect(int opdet_handle, int work_handle, const char* bundle_line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", bundle_line_key);
  opdet_rec line{};
  // The bundle line itself is read just to place the handle; its components are the lines directly
  // behind it in key order.
  int found = HandleFileRead(opdet_file, opdet_handle, "D", 1, key, lockflag::none, &line, 0);
  if (found) {
    while ((found = HandleFileRead(opdet_file, opdet_handle, "N", 1, key, lockflag::none, &line, 0)) &&
           std::strncmp(line.order_no, bundle_line_key, 10) == 0 && line.bundle_link[0] != ' ' &&
           line.bundle_link[0] != '\0')
      despatch_group_collect_add_line(work_handle, std::string(line.order_no, opdet_key_length).c_str());
  }
  // Reaching the end of the table is normal; another error would leave components out unnoticed,
  // so it is recorded.
  if (!found && !dbstatus::no_row(*Geterrcode())) collect_failed(std::string("the components of line ") + key);
}

std::string despatch_group_collect(int opdespd_handle, const char* despatch_no, int work_handle,
                                   int opdespo_handle) {
  // The text outlives a run, so an old failure would otherwise be returned for this group.
  collect_failure.clear();
  const std::string group = despatch_number_key(despatch_no);
  // The walk goes on after a failed entry. A nonzero answer means that the walk itself broke off.
  const int walked = for_each_group_entry(opdespd_handle, despatch_no, [&](const opdespd_rec& entry) {
    switch (entry.entry_type[0]) {
      case despatch_entry_type::line: collect_line(entry, group, work_handle, opdespo_handle); break;
      case despatch_entry_type::section: collect_section(entry, group, work_handle, opdespo_handle); break;
      case despatch_entry_type::order: collect_order(entry, group, work_handle, opdespo_handle); break;
      default: break;
    }
  });
  // A group run on only some of its entries would despatch part of it.
  if (walked) collect_failed("the entries of group " + group);
  return collect_failure;
}

void despatch_split_orders_record(int opdespd_handle, const char* despatch_no, int opdespo_handle) {
  const std::string group = despatch_number_key(despatch_no);
  const int links = FileHandle(oporigx_file, kDespatchGroupCollectReadInstance);
  if (for_each_group_entry(opdespd_handle, despatch_no, [&](const opdespd_rec& entry) {
        const std::string order_no(entry.order_no, sizeof entry.order_no);
        // An order that is already a split part gets its own number as the second one, so it can
        // be confirmed without a new back order. Other orders are passed over.
        if (is_split_order_part(links, order_no.c_str()))
          write_order_row(opdespo_handle, group, order_no.c_str(), order_no.c_str());
      }))
    collect_failed("the entries of group " + group);
}
