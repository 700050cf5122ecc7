// The rows of the back-order line pass.
#include "src/release/backorders/back_order_line_rows.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_wait.h"
#include "src/release/backorders/back_order_lines.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/row_status.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int legal_paper_read_slot = 0;
constexpr int legal_paper_write_slot = 1;

// Shared by read_line and position_on, so both wait for a held line in the same way;
// pass.operator_present tells the wait whether somebody is there to be shown the message.
RowWait line_wait(const back_order_pass& pass, const std::string& key_text) {
  return {"record_locked", trimmed_right(key_text), "order line " + key_text, pass.operator_present};
}

}  // namespace

bool has_bundle_marker(const opdet_rec& line) {
  return !blank_text(line.bundle_link, static_cast<int>(sizeof line.bundle_link));
}

// Reads the line with lock, then its legal-paper row without one. False has two meanings: no such
// line, which leaves the document good, or a read error, which fails it. A caller tells them apart
// with dbi_failedx.
bool read_line(const back_order_pass& pass, const std::string& key_text, line_row* row) {
  const int status = read_while_held(line_wait(pass, key_text), [&] {
    // The key is copied afresh for each attempt, and the status code, not the result of readx,
    // decides whether the wait goes on.
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    FXSelect(opdet_file, -1);
    (void)readx(opdet_file, pass.opdet, "D", 1, key, lockflag::lock, &row->line, &row->ext, 0, 0,
                sizeof row->ext);  // the status code tells
    return *Geterrcode();
  });
  if (status < 0) return dbstatus::no_row(status) ? false : document_failed("order line " + key_text + " could not be read");
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  if (!lp_read(1, legal_paper_read_slot, key, lockflag::none, &row->legal_paper, lp_record::order_line)) {
    // An error other than a missing row matters only while legal paper is in use; otherwise the
    // line simply gets an empty legal-paper record.
    if (LegalPaperMode() && !dbstatus::no_row(*Geterrcode()))
      return document_failed("the legal-paper row of order line " + key_text + " could not be read");
    // Clears what an earlier read may have left in the caller's row, so that one line's
    // legal-paper values are not written with another line.
    row->legal_paper = opdetl_rec{};
  }
  return true;
}

// Adds the order line first and its legal-paper row after it. A duplicate key returns false
// without failing the document, so the caller can report it or try something else; other errors
// fail it.
bool write_line(const back_order_pass& pass, line_row& row) {
  FXSelect(opdet_file, -1);
  if (!writex(opdet_file, pass.opdet, &row.line, &row.ext, 0, 0, sizeof row.ext)) {
    if (*Geterrcode() != dbstatus::duplicate) document_failed("order line " + line_key_of(row.line) + " could not be written");
    return false;
  }
  // The legal-paper key is taken from the line itself, so a row copied from another line is stored
  // under its new key.
  std::memcpy(row.legal_paper.key, row.line.order_no, opdet_key_length);
  row.legal_paper.key[opdet_key_length] = '\0';
  if (!legal_paper_done(lp_write(lp_write_new, legal_paper_write_slot, &row.legal_paper, lp_record::order_line)))
    return document_failed("the legal-paper row of order line " + line_key_of(row.line) + " could not be written");
  return true;
}

// Locks the line and makes it the current row of pass.opdet before a rewrite or delete. The values
// read are dropped, leaving the caller's changes untouched. Unlike in read_line, a missing line is
// a failure here.
bool position_on(const back_order_pass& pass, const std::string& key_text) {
  opdet_rec row{};
  const int status = read_while_held(line_wait(pass, key_text), [&] {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    return ARead(pass.opdet, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
  });
  return status >= 0 || document_failed("order line " + key_text + " could not be read again");
}

bool rewrite_line(const back_order_pass& pass, line_row& row) {
  // The key comes from the changed row, so its order and line number must still be those it was
  // read under; a key that does not exist fails in position_on.
  const std::string key = line_key_of(row.line);
  if (!position_on(pass, key)) return false;
  FXSelect(opdet_file, -1);
  if (!rewritex(opdet_file, pass.opdet, &row.line, &row.ext, key.c_str(), 0, sizeof row.ext))
    return document_failed("order line " + key + " could not be rewritten");
  if (!legal_paper_done(lp_write(lp_write_rewrite, legal_paper_write_slot, &row.legal_paper, lp_record::order_line)))
    return document_failed("the legal-paper row of order line " + key + " could not be rewritten");
  return true;
}

bool delete_line(const back_order_pass& pass, const std::string& key_text) {
  if (!position_on(pass, key_text)) return false;
  if (!deletex(opdet_file, pass.opdet, key_text.c_str(), 1))
    return document_failed("order line " + key_text + " could not be erased");
  // Runs after the order line is erased; if it fails, the document is marked failed, so the erased
  // line does not stand either.
  if (!legal_paper_done(lp_delete(legal_paper_write_slot, key_text.c_str(), lp_record::order_line)))
    return document_failed("the legal-paper row of order line " + key_text + " could not be erased");
  return true;
}

// Logs the line in every case and adds a pop-up only when messages are wanted, the kind is not a
// release and an operator is present. It does not fail the document.
void report_unwritten(const back_order_pass& pass, const char* key_text) {
  const char* text = fmsg("bo_line_not_written", key_text, 0);
  printlog("create_back_order :", text, nullptr);
  if (pass.messages && pass.kind != back_order_kind::release && pass.operator_present)
    fpopmsg("bo_line_not_written", key_text, 0);
}
