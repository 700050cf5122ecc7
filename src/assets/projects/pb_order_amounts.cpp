// The order amounts on project-BOM links and the posting references.
#include "src/assets/projects/pb_order_amounts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/pb_links.h"
#include "src/assets/projects/pborder_table.h"
#include "src/assets/projects/project_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/po_line_table.h"
#include "src/stock/postings/posting_tables.h"

namespace {

// Keeps the amounts on a project link's detail row in step with the orders tied to it, and writes
// the reference rows that connect postings to those links. The amount functions and the link
// lookups meet in pb_order_amount, which finds the order link by type, order and line, reads its
// detail and hands both to pb_order_apply. The posting functions take that path just to learn a
// link id. In pb_order_amount an absent row is an ordinary 0, while a database failure goes to
// dbi_failx, so that the open transaction cannot commit without the amounts.
constexpr int pb_order_instance = 2;
constexpr int pb_sql_group_size = 10;
constexpr int pb_isam_group_size = 30;
// The fields of a purchase-invoice line that its posting reference reads.
constexpr int pb_invoice_line_project = 152;
constexpr int pb_invoice_line_exprev = 174;
constexpr int pb_invoice_line_order = 204;  // order number and line, 14
constexpr int pb_invoice_line_amount = 220;

// The field has a fixed width and need not end in a NUL, so atoi gets a bounded copy. "  12" and
// "0012" both give 12, and a blank field gives 0.
int pb_order_line_number(const char* text, std::size_t width) { return std::atoi(std::string(text, width).c_str()); }

// The operation on the detail row; false when a write failed.
bool pb_order_apply(pborder_rec& link, pbldet_rec& detail, char* reference, double* amount, int operation) {
  // The cases that break have changed the detail and share the rewrite at the end. Those that
  // return true leave the stored detail as it is.
  switch (operation) {
    case pb_order_op::add_ordered: detail.ordered_quantity += *amount; break;
    case pb_order_op::remove_link:
      // The delete takes no key: it acts on the row this file instance read last, the link that
      // pb_order_amount has just matched. Another read of the same file on this instance in
      // between would change which row goes. A failed delete returns before the detail is changed.
      if (!FileDelete(pborder_file, pb_order_instance)) return false;
      // A works-order link that carries a line number goes without any change to the detail; a
      // header link, whose line is blank, takes its quantity off below.
      if (link.type[0] == 'W' && !blank(link.line, 4)) return true;
      detail.ordered_quantity -= *amount;
      std::strcpy(detail.order_flag, "n");
      std::memset(detail.order_text, 0, sizeof detail.order_text);
      break;
    // With 10 planned and 4 ordered the answer is 6, and it turns negative once more is ordered
    // than planned.
    case pb_order_op::remaining: *amount = detail.planned_quantity - detail.ordered_quantity; return true;
    case pb_order_op::add_actual_value: detail.actual_value += *amount; break;
    case pb_order_op::add_actual_quantity: detail.actual_quantity += *amount; break;
    // The key replaces the reference the caller searched with, so a caller that still needs the
    // reference must pass a copy.
    case pb_order_op::detail_key: std::snprintf(reference, 13, "%.12s", detail.link_key); return true;
    case pb_order_op::add_committed: detail.committed_amount += *amount; break;
    default: return true;
  }
  return FileRewrite(pbldet_file, pb_order_instance, &detail) != 0;
}

// Decides whether a posting gets a reference row at all. A blank project or code, a project
// without a latest version and a code whose kind starts with 'R' give false, and both posting
// functions then stop before they build a row.
bool pb_expense_of_project(const char* project, const char* exprev_code) {
  if (blank(project, 20) || blank(exprev_code, 20)) return false;
  char version[4];
  if (!pb_project_latest_version(version, std::string(project, strnlen(project, 20)).c_str(), nullptr)) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", exprev_code);
  prer_rec code{};
  if (FileRead(prer_file, 1, "D", 1, key, 0, &code, 0)) return code.kind[0] != 'R';
  // A code that cannot be read is not one that is missing: the posting it
  // belongs to does not go through without its reference.
  if (!dbstatus::no_row(*Geterrcode())) dbi_failx("an expense/revenue code could not be read");
  return false;
}

// The link id (9) of the order link, or "" when there is none.
std::string pb_order_link_id(const char* type, const char* reference) {
  // pb_order_amount writes its answer over the reference it is given, so the lookup works on a
  // copy. The answer is the detail key; its leading pb_id_width characters are the id, and the
  // version behind them is cut off.
  char text[16];
  std::snprintf(text, sizeof text, "%.14s", reference);
  double unused = 0;
  if (!pb_order_amount(type, text, &unused, pb_order_op::detail_key)) return "";
  return std::string(text, strnlen(text, pb_id_width));
}

}  // namespace

int pb_order_amount(const char* type, char* reference, double* amount, int operation) {
  char order[11];
  // Padding to the full 10 characters lets the memcmp below compare the whole stored field, so
  // order "PO1" does not also match "PO10".
  std::snprintf(order, sizeof order, "%-10.10s", reference);
  const int line = std::strlen(reference) > 10 ? std::atoi(reference + 10) : 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  pborder_rec link{};
  for (int found = FileReadFrom(pborder_file, pb_order_instance, 2, key, &link);
       found && std::memcmp(link.reference, order, 10) == 0;
       found = FileRead(pborder_file, pb_order_instance, "N", 2, key, 0, &link, 0)) {
    // Lines are compared as numbers because their text can differ: pb_order_requisition_to_po
    // stores "  12" where a caller may pass "0012".
    if (link.type[0] != type[0] || pb_order_line_number(link.line, 4) != line) continue;
    char detail_key[121];
    std::snprintf(detail_key, sizeof detail_key, "%.12s", link.link_key);
    pbldet_rec detail{};
    if (!FileRead(pbldet_file, pb_order_instance, "D", 1, detail_key, 0, &detail, 0)) {
      // The amounts belong to the order's document: a table that fails must
      // not let the document commit without them.
      if (!dbstatus::no_row(*Geterrcode())) dbi_failx("the detail of a project link could not be read");
      return 0;
    }
    if (!pb_order_apply(link, detail, reference, amount, operation)) {
      dbi_failx("the amounts of a project link could not be written");
      return 0;
    }
    return -1;
  }
  // The loop ends alike at another order's row, at the end of the rows and on a failed read. The
  // status is checked here so that a failure is not taken for an order without a link.
  if (!dbstatus::no_row(*Geterrcode()) && *Geterrcode() < 0) dbi_failx("the order links of a project could not be read");
  return 0;
}

int pb_commit_order_amount(const char* reference, double amount) {
  char text[16];
  // The copy is needed because pb_order_amount takes a writable reference; it is cut to the 14
  // characters of order and line.
  std::snprintf(text, sizeof text, "%.14s", reference);
  return pb_order_amount("P", text, &amount, pb_order_op::add_committed);
}

int pb_order_remaining(const char* type, const char* reference, double* amount) {
  char text[16];
  std::snprintf(text, sizeof text, "%.14s", reference);
  return pb_order_amount(type, text, amount, pb_order_op::remaining);
}

// Both calls find the link afresh and rewrite its detail, so the quantity is already stored when
// the value is added. A line of 5 at a base price of 12.50 adds 5 and then 62.50. Without a link
// the first call gives 0 and the value is not tried.
int pb_order_line_add(const podet_rec* line) {
  char reference[16];
  std::snprintf(reference, sizeof reference, "%-10.10s%.4s", line->order_no, line->line_no);
  double quantity = line->qty_ordered;
  if (!pb_order_amount("P", reference, &quantity, pb_order_op::add_actual_quantity)) return 0;
  double value = line->qty_ordered * line->base_price;
  pb_order_amount("P", reference, &value, pb_order_op::add_actual_value);
  return -1;
}

int pb_post_reference(const stprtr_rec* row, const char* works_order_reference) {
  if (!pb_expense_of_project(row->project, row->expense_code)) return 0;
  pbpost_rec post{};
  // Takes 32 bytes from the start of account, the full width of the reference key.
  std::memcpy(post.reference, row->account, 32);
  const char type = row->letter[0];
  if (type == 'F') {
    const std::string line_link = pb_order_link_id("W", works_order_reference);
    if (!line_link.empty()) std::snprintf(post.line_link, sizeof post.line_link, "%-9.9s", line_link.c_str());
  }
  if (type == 'F' || type == 'Z') {
    char header[16];
    std::snprintf(header, sizeof header, "%-10.10s    ", works_order_reference);
    const std::string header_link = pb_order_link_id("W", header);
    if (!header_link.empty()) std::snprintf(post.header_link, sizeof post.header_link, "%-9.9s", header_link.c_str());
  }
  if (!FileWrite(pbpost_file, pb_order_instance, &post, 0)) dbi_failx("a posting reference could not be written");
  return 0;
}

int pb_post_invoice_reference(const char* code, const char* reference, int number3, int number4,
                              const void* line) {
  const char* bytes = static_cast<const char*>(line);
  if (!pb_expense_of_project(bytes + pb_invoice_line_project, bytes + pb_invoice_line_exprev)) return 0;
  pbpost_rec post{};
  char key[64];
  // The parts add up to the key's 32 characters: 2 + 4 + 18 + 1 + 3 + 4. The numbers 1 and 7 end
  // it in "/0010007".
  std::snprintf(key, sizeof key, "PI%-4.4s%-18.18s/%03d%04d", code, reference, number3, number4);
  std::snprintf(post.reference, sizeof post.reference, "%.32s", key);
  char order_reference[16];
  std::snprintf(order_reference, sizeof order_reference, "%.14s", bytes + pb_invoice_line_order);
  const std::string link = pb_order_link_id("P", order_reference);
  if (!link.empty()) std::snprintf(post.line_link, sizeof post.line_link, "%-9.9s", link.c_str());
  // The line arrives as raw bytes and offset 220 is not a multiple of 8, so the amount is copied
  // out and not read through a typed pointer.
  std::memcpy(&post.amount, bytes + pb_invoice_line_amount, sizeof post.amount);
  return FileWrite(pbpost_file, pb_order_instance, &post, 0) ? -1 : 0;
}

void pb_post_reference_group(const char* key, const char* reference, int* number) {
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key);
  pbpost_rec post{};
  // The group is added to a row that already exists; when none is read, nothing is written.
  if (!FileRead(pbpost_file, pb_order_instance, "D", 1, read_key, 0, &post, 0)) return;
  const int group = Ansisql() ? pb_sql_group_size : pb_isam_group_size;
  const int n = *number;
  char grouped[40];
  // With a group size of 10, number 10 still takes the blank form, 11 gives "/0010011" and 25
  // gives "/0020025". Both forms are 18 characters long, the width of the grouped key.
  if (n > group)
    std::snprintf(grouped, sizeof grouped, "%-10.10s/%03d%04d", reference, (n - 1) / group, n);
  else
    std::snprintf(grouped, sizeof grouped, "%-10.10s%4.4s%04d", reference, "", n);
  std::snprintf(post.grouped, sizeof post.grouped, "%.21s", grouped);
  if (!FileRewrite(pbpost_file, pb_order_instance, &post)) dbi_failx("a posting reference could not be written");
}

void pb_order_requisition_to_po(const char* requisition_reference, const char* order_reference) {
  char wanted[11];
  std::snprintf(wanted, sizeof wanted, "%-10.10s", requisition_reference);
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted);
  pborder_rec link{};
  // Each row is read under lock (the links of one reference are few); one
  // held by another user is waited for, the read repeated from where it was:
  // with "pb_order_locked" at a terminal, up to the run's bound when nobody
  // can answer (then the requisition's link stays as it is).
  LockWait wait(std::string("project order link ") + wanted);
  // True with the row in link and held under lock; false when no row follows, on another error, or
  // when the unattended wait has run out. Key and mode stay the same between attempts, so a retry
  // asks for the same row.
  const auto read_locked = [&](const char* mode) {
    while (!FileRead(pborder_file, pb_order_instance, mode, 2, key, 1, &link, 0)) {
      if (*Geterrcode() != dbstatus::locked) return false;
      if (!run_attended()) {
        if (wait.again()) continue;
        *Geterrcode() = dbstatus::locked;
        return false;
      }
      ScopedApp app("pb", "pb_actuals_posting");
      fpopmsg("pb_order_locked", nullptr);
    }
    return true;
  };
  for (bool found = read_locked("D") || read_locked("N"); found && std::memcmp(link.reference, wanted, 10) == 0;
       found = read_locked("N")) {
    // A link of another type is let go at once, so that the scan does not keep rows locked that it
    // will not change.
    if (link.type[0] != 'R') {
      FileUnlock(pborder_file, pb_order_instance);
      continue;
    }
    const std::string order = field_text(order_reference, 14);
    std::memcpy(link.reference, order.data(), 10);
    link.type[0] = 'P';
    char line[8];
    // The line is stored right-aligned in four characters, so "0012" becomes "  12". Just those
    // four bytes are copied, without the NUL.
    std::snprintf(line, sizeof line, "%4d", std::atoi(order.c_str() + 10));
    std::memcpy(link.line, line, 4);
    if (!FileRewrite(pborder_file, pb_order_instance, &link))
      dbi_failx("a requisition's project link could not be moved");
    FileUnlock(pborder_file, pb_order_instance);
    return;
  }
  // The row that ended the loop was read under lock as well, although it belongs to another
  // reference.
  FileUnlock(pborder_file, pb_order_instance);
}

// Walks key 3 while the reference equals the start value padded to 22 characters, and takes the
// project's first row with status 'C' and node type '4'. link_id is written only on success.
int pb_order_node_find(const char* project, const char* key3_start, char* link_id) {
  char start[23];
  std::snprintf(start, sizeof start, "%-22.22s", key3_start);
  char key[121];
  std::snprintf(key, sizeof key, "%s", start);
  pbldet_rec row{};
  int found = FileReadFrom(pbldet_file, pb_order_instance, 3, key, &row);
  for (; found && std::strncmp(row.reference, start, 22) == 0;
       found = FileRead(pbldet_file, pb_order_instance, "N", 3, key, 0, &row, 0)) {
    if (std::strncmp(row.project_code, project, std::min<std::size_t>(20, std::strlen(project))) == 0 &&
        row.status[0] == 'C' && row.node_type[0] == '4') {
      std::snprintf(link_id, pb_id_width + 1, "%.9s", row.link_key);
      return -1;
    }
  }
  // A non-zero found means that the scan ran into another reference, which is a plain not_found.
  // The error code is consulted just when the last read gave no row.
  pb_set_error(!found && !dbstatus::no_row(*Geterrcode()) ? pb_error::read_failed : pb_error::not_found);
  return 0;
}
