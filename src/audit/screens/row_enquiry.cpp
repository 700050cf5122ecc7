// The audit enquiry of a live row: its head, the browse of its columns, the
// print of the row and the way to its history.
#include "src/audit/screens/row_enquiry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/audit_event_fields.h"
#include "src/audit/enquiries/linked_enquiries.h"
#include "src/audit/report/audit_report.h"
#include "src/audit/report/live_rows.h"
#include "src/audit/report/report_fields.h"
#include "src/audit/screens/audit_browse_keys.h"
#include "src/audit/screens/row_history.h"
#include "src/audit/storage_stop.h"
#include "src/common/general_text.h"
#include "src/common/link_browse/link_browse.h"
#include "src/datafile/audit/audit_control.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/upper_calls.h"

namespace {

// Shows a live row outside any event. RowAuditEnquiry takes a row already in memory, turns its
// non-key columns into a list of text lines and browses them; ReadMasterRowEnquiry first fetches
// the row by key and then goes the same way. The RowEnquiry on the stack is shared by the key
// routines, which print the row or leave for its history or linked enquiries and then redraw head
// and browse. The application state is saved at the start and restored at the end. The head,
// column and table-lookup helpers are also open to other screens.
constexpr int kRowEnquiryValueWidth = 80;
constexpr int kRowEnquiryNameWidth = 20;
constexpr int kRowEnquiryPrintClass = 2;
constexpr const char* kHeadForm = "Arow_head";

// What the row column browse's key routines need.
struct RowEnquiry {
  const DbTable* table;
  // Borrowed, not copied: the caller's row buffer must last until the enquiry returns, as printing
  // and redrawing read it again.
  const void* row;
  const char* comment;
  const char* decimals;
  std::string key;  // the row's primary key
  // Filled by TableAuditable, and F11 is registered only after that call succeeded, so row_history
  // never sees the -1.
  int file = -1;    // the table's file number when its history can be shown
  RowColumnLine line{};
};

RowEnquiry* enquiry_of(LinkBrowse* b, int slot) { return static_cast<RowEnquiry*>(b->handler_data[slot]); }

// The key's length bounds the search for a terminator, so a key that fills its whole width is
// still read correctly. With length 10, bytes "AB" and a null give "AB"; ten characters without a
// null give all ten.
std::string primary_key_text(const DbTable* table, const void* row) {
  int offset = 0, length = 0;
  PrimaryKeyProperties(table, &offset, &length, nullptr);
  const char* key = static_cast<const char*>(row) + offset;
  return std::string(key, strnlen(key, static_cast<std::size_t>(length)));
}

int show_column(LinkBrowse* b) {
  // Without a line on the page there is nothing to accept, and e->line would hold no column.
  if (b->shown == 0) return -1;
  linkbrow_accept(b);
  RowEnquiry* e = enquiry_of(b, fkey::accept);
  ShowAudColumnValue(e->line.column_name, e->line.column_value, nullptr);
  linkbrow_refresh(b);
  return -1;
}

int print_row(LinkBrowse* b) {
  RowEnquiry* e = enquiry_of(b, fkey::f10);
  // Prints from the row itself, not from the browse's lines, so the key columns that the list
  // leaves out are available to the print.
  SpoolCurrentRow(e->table, e->row, kRowEnquiryPrintClass, e->comment, e->decimals);
  return -1;
}

int row_history(LinkBrowse* b) {
  RowEnquiry* e = enquiry_of(b, fkey::f11);
  closform(b->current_form);
  // Head flag 2 lets the history leave its head open, since RedrawRowHead closes and reopens that
  // form straight after. Current flag "N" keeps the live row, which the operator has just left,
  // out of the event list.
  RowHistory(e->table, e->file, e->key.c_str(), 2, "N", 0, e->decimals);
  RedrawRowHead(b, e->table, e->row, e->comment);
  return -1;
}

int linked_enquiries(LinkBrowse* b) {
  RowEnquiry* e = enquiry_of(b, fkey::f8);
  // The browse's own form makes room first; the row's head is drawn again afterwards in case the
  // nested screens replaced it.
  closform(b->current_form);
  LinkedEnquiries(e->table, e->row, "", 0, e->comment, b, e->decimals);
  RedrawRowHead(b, e->table, e->row, e->comment);
  return -1;
}

int notes_not_here(LinkBrowse*) {
  fpopmsg("not_available_CS", 0);
  return -1;
}

// The list and the enquiry belong to the caller and must outlive the browse. F11 depends on the
// history argument and F8 on the "AUJOIN" setting; without them the keys get no routine here.
void row_column_browse(RowEnquiry& e, LinkedList& columns, bool history) {
  LinkBrowse browse{};
  linkbrow_init(&browse, &columns, &e.line, AuditBrowseForm(e.table, "row").c_str(), "column_name");
  linkbrow_add_column(&browse, e.line.column_name, "column_name");
  linkbrow_add_column(&browse, e.line.column_value, "column_value");
  linkbrow_set_handler(&browse, 0, AuditBrowseKey, const_cast<char*>("f11_row_history"));
  linkbrow_set_handler(&browse, fkey::accept, show_column, &e);
  linkbrow_set_handler(&browse, fkey::f10, print_row, &e);
  linkbrow_set_handler(&browse, fkey::f12, TogglePageSize, nullptr);
  linkbrow_set_handler(&browse, fkey::f14, notes_not_here, nullptr);
  if (history) linkbrow_set_handler(&browse, fkey::f11, row_history, &e);
  if (SysKeyYes("AUJOIN", "10")) linkbrow_set_handler(&browse, fkey::f8, linked_enquiries, &e);
  OfferLineKeys(&browse);
  RunUntilAbandoned(&browse);
  linkbrow_close(&browse);
}

}  // namespace

// Creates the list itself, so the caller passes an empty one and must release it with list_free.
void BuildColValsFromRow(const DbTable* table, const void* row, LinkedList* columns, const char* decimals) {
  // The list's key is the first 20 bytes of a line, which is the column name without its
  // terminator.
  list_create_unique(columns, sizeof(RowColumnLine), kRowEnquiryNameWidth);
  const DbKey* primary = PrimaryKeyOf(table, "BuildColValsFromRow");
  const auto* bytes = static_cast<const char*>(row);
  for (const DbColumn& column : table->columns) {
    // Key columns are skipped because the head already shows them.
    if (KeyHasColumn(column.name.c_str(), primary)) continue;
    RowColumnLine line{};
    std::snprintf(line.column_name, sizeof line.column_name, "%.*s", kRowEnquiryNameWidth, column.name.c_str());
    // The width of 80 leaves one byte of the 81 in column_value for the terminator.
    DbValToExternal(line.column_value, bytes + column.offset, column.type,
                    RBUnitColumn(table->name.c_str(), column.name.c_str()), column.length, decimals, kRowEnquiryValueWidth,
                    1);
    list_write(columns, &line);
  }
}

void ShowRowHead(const DbTable* table, AuditKeyRecord* key_record, const char* comment) {
  // Closed before it is opened, so the routine can be called again while an earlier head is still
  // up.
  closform(kHeadForm);
  scrflush(1);
  openform(kHeadForm);
  clearsub(kHeadForm, "table_name");
  putfield(kHeadForm, "table_name", table->name.c_str(), "table_description", table->description.c_str(),
           "comment", comment ? comment : "", 0);
  // Counts only the key section's fields; the table, description and comment have already gone out
  // through putfield.
  int count = 0;
  UseKeySectionFields(key_record, &count, PrimaryKeyOf(table, "ShowRowHead"), 0);
  newput(count);
}

// Without a browse nothing is drawn, not even the head. Otherwise the head goes first, because
// ShowRowHead makes its own form current and the browse's form has to be opened after it.
void RedrawRowHead(LinkBrowse* browse, const DbTable* table, const void* row, const char* comment) {
  if (!browse) return;
  AuditKeyRecord record{};
  KeyRecordOfRow(table, row, &record);
  ShowRowHead(table, &record, comment);
  openform(browse->current_form);
  linkbrow_refresh(browse);
}

void RowAuditEnquiry(const DbTable* table, const void* row, int head_flag, const char* history_flag,
                     const char* comment, int, const char* decimals) {
  char saved[APPSTATE_SIZE];
  // Must precede setapp, since restapp at the end brings back what is saved here.
  saveapp(saved);
  setapp("au", "tables", 0);
  // Null comment and decimals become empty texts, so the key routines can pass them on without a
  // check of their own.
  RowEnquiry e{table, row, comment ? comment : "", decimals ? decimals : "", primary_key_text(table, row)};
  if (head_flag) {
    AuditKeyRecord record{};
    KeyRecordOfRow(table, row, &record);
    ShowRowHead(table, &record, e.comment);
  }
  // The tests stop at the first failure, so e.file is set only when history is asked for and
  // auditing is on. The flag 0 keeps TableAuditable silent: a table that cannot be audited just
  // has no F11.
  const bool history = history_flag && history_flag[0] == 'Y' && AuditOn() &&
                       TableAuditable(table->name.c_str(), &e.file, 0);
  LinkedList columns{};
  BuildColValsFromRow(table, row, &columns, e.decimals);
  row_column_browse(e, columns, history);
  list_free(&columns);
  // Only flag 1 closes the head; flag 2 leaves that to the caller.
  if (head_flag == 1) closform(kHeadForm);
  restapp(saved);
}

int ReadMasterRowEnquiry(const DbTable* table, int key_no, const char* key, int head_flag,
                         const char* history_flag, const char* decimals, int message_choice, int check_only) {
  const int handle = dbi_genopen(table->path.c_str(), table->name.c_str(), 0, 1, 0);
  // Zero-filled and one byte longer than the record, so a text in the last column is still
  // terminated.
  std::vector<char> row(static_cast<std::size_t>(table->record_length) + 1, '\0');
  char key_text[121] = {};
  std::snprintf(key_text, sizeof key_text, "%s", key ? key : "");
  const bool found = handle >= 0 && dbi_read(handle, readmode::exact, key_text, key_no, lockflag::none, row.data(),
                                             table->record_length) >= 0;
  // Closed before the storage check, which may not return. The check in turn comes before any
  // answer, so check_only cannot report a failed read as a missing row.
  if (handle >= 0) dbi_close(handle, 0);
  AuditStopOnStorageFailure();
  if (check_only) return found ? -1 : 0;
  if (found)
    RowAuditEnquiry(table, row.data(), head_flag, history_flag, "", 0, decimals);
  else
    fpopmsg(message_choice == 1 ? "no_current_row" : "no_data_found", 0);
  return found ? -1 : 0;
}

void ShowAudColumnValue(const char* column_name, const char* value, const char* previous) {
  constexpr const char* kForm = "Aaudit_column";
  openform(kForm);
  putfield(kForm, "column_name", column_name, "column_value", value, 0);
  // The label is a field too, filled together with the value, so that neither shows when there is
  // no previous value.
  if (previous)
    putfield(kForm, "prev_column_value_:", fmsg("prev_column_value_:", 0), "prev_column_value", previous, 0);
  ContinueOnF9(kForm, 2);
}

// On failure *file is left as it was, so callers should set a default first, as RowEnquiry does
// with -1. Any flag other than -1 gives the answer without a pop-up.
int TableAuditable(const char* table_name, int* file, int flag) {
  const std::string name = table_name ? table_name : "";
  if (name.find_first_not_of(' ') == std::string::npos) {
    if (flag == -1) fpopmsg("blank_auditable_tab", 0);
    return 0;
  }
  AuditableTable entry{};
  char key[sizeof entry.name] = {};
  // Only the first 20 characters of the name take part in the lookup; a longer name is found if
  // its first 20 match an entry.
  std::snprintf(key, sizeof key, "%.20s", name.c_str());
  if (!list_read(AuditableTables(), "D", 1, key, &entry)) {
    if (flag == -1) fpopmsg("table_not_auditable", name.c_str(), 0);
    return 0;
  }
  if (file) *file = entry.file;
  return -1;
}

namespace {
// F8 of the data file layer's operation trace shows the traced row's enquiry.
void traced_row_enquiry(const DbTable* table, const void* row) {
  // Head flag 1 closes the head on return, so nothing of the enquiry stays on the screen.
  RowAuditEnquiry(table, row, 1, "Y", "", 0, "");
}
// The variable exists for its initialiser, which registers the routine at program start; nothing
// reads the value. Removing it as unused would take the enquiry away from the trace.
[[maybe_unused]] const bool traced_row_enquiry_registered =
    datafile_upper_calls().row_enquiry.provide(traced_row_enquiry);
}  // namespace
