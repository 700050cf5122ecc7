// Whether a changed row concerns the receiving system, the published
// locations and the run-wide switches of the outbound publishing.
#include "src/audit/outbound_publish.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/globals/status_kept.h"
#include "src/audit/outbound_source.h"
#include "src/audit/outbound_tables.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/periods/periods.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Decides whether a changed row is passed on: PublishIfChanged has the row compared with its
// previous state or checked for a published location, and writes a change record when the answer
// is yes. Inside, the answers are 1 for yes, 0 for no and -1 when a table could not be read, while
// PublishedLocation and the suspension switch use -1 for yes. Rows are read by byte offset, so the
// offsets must follow the row layouts of the tables. Suspension and filter texts are static and
// hold for the whole run.
constexpr int kSourceLength957 = 90;  // rows no program of this system publishes
constexpr int kSourceLength958 = 90;
constexpr int kSalesInvoiceLength = 1376;

int suspended = 0;  // -1 while publishing is suspended
// Holds 12 characters and the closing nul, and is empty until a text is stored.
char filter_text1[13];
char filter_text2[13];

bool texts_differ(const OutboundSource& now, const OutboundSource& before, std::initializer_list<int> offsets) {
  // One differing field settles the answer, so the order of the offsets does not affect it.
  for (int offset : offsets)
    if (_scomp(now.text(offset, OutboundSource::kTextMost).c_str(),
               before.text(offset, OutboundSource::kTextMost).c_str()) != 0)
      return true;
  return false;
}

bool customer_changed(const OutboundSource& now, const OutboundSource& before) {
  // Both numbers are rounded alike before they are compared, so a difference lost in the rounding
  // is no change.
  return texts_differ(now, before, {20, 54, 88, 122, 156, 769, 834, 190, 865, 803, 234, 658, 680, 372, 691, 262}) ||
         now.character(457) != before.character(457) ||
         vemoround(now.number(391), 6, 0) != vemoround(before.number(391), 6, 0);
}

bool credit_stop_changed(const OutboundSource& now, const OutboundSource& before) {
  const double a = now.number(391), b = before.number(391);
  // Only a move to or from -1 counts: 500 to -1 and -1 to 500 are changes, while 500 to 700 and -1
  // to -1 are not.
  return a != b && (a == -1 || b == -1);
}

// Whether the source's warehouse (and bin, when one is given) is published:
// 1 yes, 0 no, -1 the locations table failed.
int location_published(const char* row, const char* bin) {
  char key[121];
  // The key is the first two characters of the row and the bin padded to 12. Without a bin it is
  // the warehouse followed by 12 blanks.
  std::snprintf(key, sizeof key, "%-2.2s%-12.12s", row, bin ? bin : "");
  oupwhb_rec location{};
  int read = outbound_row_read(FileRead(oupwhb_file, 1, "D", 1, key, 0, &location, 0));
  // When the exact key is not there, the next row in key order is taken. For warehouse "01"
  // without a bin this finds the first location of "01", if it has one.
  if (read == 0) read = outbound_row_read(FileRead(oupwhb_file, 1, "N", 1, key, 0, &location, 0));
  if (read <= 0) return read;
  // The next row may belong to another warehouse, as when "01" has no locations and "02" follows.
  if (std::strncmp(location.warehouse, row, 2) != 0) return 0;
  if (bin == nullptr || _scomp(bin, "") == 0) return 1;
  // With a bin given, the next row has another bin and so gives 0. The length is bounded because
  // the bin field may be full and have no nul.
  return _scomp(std::string(location.bin, strnlen(location.bin, sizeof location.bin)).c_str(), bin) == 0 ? 1 : 0;
}

// A change that concerns the receiver where its location is published:
// 1 yes, 0 no, -1 the locations table failed.
int published_where(int location, bool changed) { return location <= 0 ? location : changed ? 1 : 0; }

// The cost-queue record the memo row names exists and lies in a published
// location: 1, 0, or -1 when a table failed.
int memo_published(const OutboundSource& now, const char* row) {
  char key[121];
  // The memo row begins with the key of its queue record. The bin comes from that record and the
  // warehouse from the memo row itself; a queue record that is not found gives 0.
  std::snprintf(key, sizeof key, "%s", now.text(0, kQueueKeyLength).c_str());
  stque_rec queue{};
  const int read = outbound_row_read(FileRead(kStqueFile, 1, "D", 1, key, 0, &queue, 0));
  return read <= 0 ? read : location_published(row, queue.bin);
}

int stock_item_changed(const OutboundSource& now, const OutboundSource& before, const char* row) {
  // The empty bin asks for the warehouse alone, so one published location in it is enough.
  return published_where(location_published(row, ""),
                         texts_differ(now, before, {386, 24, 430, 592, 1667, 332, 450, 1602}) ||
                             now.number(1410) != before.number(1410));
}

int warehouse_row_changed(const OutboundSource& now, const OutboundSource& before, const char* row) {
  // The value at 82 is compared as a date and the one at 58 as text.
  return published_where(location_published(row, ""),
                         texts_differ(now, before, {58}) ||
                             date_compare(now.text(82, 8).c_str(), before.text(82, 8).c_str()) != 0);
}

int queue_movement_published(const OutboundSource& now, const char* row) {
  // There is no comparison with a previous row: a movement counts by itself unless its number at
  // 180 rounds to zero.
  return published_where(location_published(row, now.text(94, 12).c_str()), vemoround(now.number(180), 9, 0) != 0);
}

bool prefixed_invoice(const OutboundSource& now) {
  const std::string prefix = SysKeyValue("OUPREFIX", "00");
  // An empty prefix matches no invoice, where the comparison alone would match them all. With
  // prefix "IN", "IN1234" is published, and "CN1234" or a bare "I" is not.
  return !prefix.empty() && now.text(30, OutboundSource::kTextMost).compare(0, prefix.size(), prefix) == 0;
}

// Whether the change concerns the receiving system: 1 yes, 0 no, -1 a table
// the decision reads failed.
int concerns_receiver(int file, const char* row, const char* previous) {
  const int length = OutboundSource::LengthOf(file);
  // A kind that compares takes a missing previous row as an empty one.
  const std::vector<char> empty(static_cast<std::size_t>(length), '\0');
  const OutboundSource now(row, length), before(previous ? previous : empty.data(), length);
  switch (file) {
    // The true and false answers become 1 and 0; -1 comes from the kinds that look up a location
    // or queue record.
    case ouppl_file: return customer_changed(now, before);
    case oupcr_file: return credit_stop_changed(now, before);
    case ouppm_file: return memo_published(now, row);
    case ouppt_file: return stock_item_changed(now, before, row);
    case oupprep_file: return warehouse_row_changed(now, before, row);
    case oupline_file: return texts_differ(now, before, {86, 22});
    case oupste_file: return queue_movement_published(now, row);
    case ouprma_file: return prefixed_invoice(now);
    default: return false;
  }
}

const char* filter_text(char (&kept)[13], int store, const char* text) {
  // Only -1 stores; other values just read. A null text empties the buffer and a longer one is cut
  // to 12 characters. The pointer returned is to the kept buffer, so its text changes with the
  // next store.
  if (store == -1) std::snprintf(kept, sizeof kept, "%s", text ? text : "");
  return kept;
}

}  // namespace

int OutboundSource::LengthOf(int file) {
  // The length goes with the row into OutboundSource, so a row handed to PublishIfChanged must
  // have at least this many bytes.
  switch (file) {
    case ouppl_file: case oupcr_file: return static_cast<int>(slcust_size);
    case ouppm_file: return static_cast<int>(stmem_size);
    case ouppt_file: return static_cast<int>(stock_size);
    case oupprep_file: return kSourceLength957;
    case oupline_file: return kSourceLength958;
    case oupste_file: return static_cast<int>(sizeof(stque_rec));
    case ouprma_file: return kSalesInvoiceLength;
    default: return 0;
  }
}

int OutboundInstalled() {
  static int installed = 1;  // 1: not asked yet
  // The setting is read on the first call and an answer other than 1 is kept, so a later change of
  // the setting is not seen in this run.
  if (installed == 1) {
    StatusKept status;
    installed = SysKeyYes("OU_INSTAL", "10");
  }
  return installed;
}

void PublishIfChanged(int file, const void* row, const void* previous, int update) {
  // The range test relies on the published files being numbered from ouppl_file to ouprma_file. A
  // number between them that has no case in concerns_receiver is not published.
  if (suspended || file < ouppl_file || file > ouprma_file) return;
  StatusKept status;
  const int concerns = concerns_receiver(file, static_cast<const char*>(row), static_cast<const char*>(previous));
  if (concerns > 0) WriteChangeRecord(file, row, update);
  // A decision that failed is logged and not returned, so the caller goes on without a change
  // record.
  if (concerns < 0) log_not_published(file, status_name(*Geterrcode()));
}

int PublishedLocation(const void* source, const char* bin) {
  // A failed read of the locations comes out as 0, the same as a location that is not published.
  return location_published(static_cast<const char*>(source), bin) > 0 ? -1 : 0;
}

int outbound_row_read(int done) {
  if (done) return 1;
  // The error code separates a failed table from a row that is simply not there, so it must be
  // read before another call changes it.
  return read_failed(*Geterrcode()) ? -1 : 0;
}

int OupSuspend(int set, int value) {
  // OupSuspend(-1, -1) suspends and OupSuspend(-1, 0) resumes; with another first argument the
  // state is only returned.
  if (set == -1) suspended = value == -1 ? -1 : 0;
  return suspended;
}

const char* OupFilterText1(int store, const char* text) { return filter_text(filter_text1, store, text); }

const char* OupFilterText2(int store, const char* text) { return filter_text(filter_text2, store, text); }
