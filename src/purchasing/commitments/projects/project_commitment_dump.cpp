// The readable dump of the project commitment rows into "prcom.out".
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/projects/project_commitment_dump.h"

#include <cstdio>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/run/files.h"
#include "platform/core/run/run.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Writes the currency table's project commitments as readable text, one block a row, and tells the
// user how it ended. dump_project_commitments opens the file, seeks with a blank key and walks key
// 1 without locks, handing each row to write_block, which unpacks the four keys and prints them
// before the data. A failure in seeking, reading, writing or closing is gathered into one result,
// which picks the closing message.
constexpr int dump_instance = 3;
constexpr const char* dump_file = "prcom.out";

// Width serves as both minimum and precision, so text is filled or cut to exactly that length:
// "AB" at width 4 gives "AB" and two blanks. The buffer holds widths up to 63.
std::string padded(const char* text, int width) {
  char out[64];
  std::snprintf(out, sizeof out, "%-*.*s", width, width, text);
  return out;
}

// Anything but '1', an empty kind included, reads as an order. The text brings its own line end,
// which is why the TYPE formats have none.
const char* kind_name(const char* kind) { return kind[0] == '1' ? "REQUISITION\n" : "ORDER\n"; }

// One row's block; false when a write failed.
bool write_block(FILE* out, const prco_rec& row) {
  // Keys 1 and 2 share the seven-field structure and keys 3 and 4 the three-field one, so each key
  // gets its own variable to keep their values apart.
  prco_key_fields first{}, second{};
  prco_line_fields third{}, fourth{};
  prco_key1_unpack(row.key1, &first);
  prco_key2_unpack(row.key2, &second);
  prco_key3_unpack(row.key3, &third);
  prco_key4_unpack(row.key4, &fourth);
  // A zero day number is not converted and prints as an empty date between the bars.
  char date[16] = "";
  if (row.date != 0) datconv(date, row.date);
  bool ok = std::fprintf(out, "%s\n", std::string(80, '-').c_str()) >= 0;
  // Each step runs only while ok still holds, so the first failed print skips the rest of this
  // block.
  ok = ok && std::fprintf(out, "KEY 1   :- \n\n") >= 0;
  ok = ok && std::fprintf(out, "PROJECT :- |%s|\n", padded(first.project, 20).c_str()) >= 0;
  ok = ok && std::fprintf(out, "EXPENSE :- |%s|\n", padded(first.expense, 20).c_str()) >= 0;
  ok = ok && std::fprintf(out, "PERIOD  :- |%s|\n", padded(first.period_key, 6).c_str()) >= 0;
  ok = ok && std::fprintf(out, "TYPE    :- %s", kind_name(first.kind)) >= 0;
  ok = ok && std::fprintf(out, "REQ/ORDER :-|%s|\n", padded(first.document, 10).c_str()) >= 0;
  ok = ok && std::fprintf(out, "LINE NO   :-|%s|\n", padded(first.line, 4).c_str()) >= 0;
  ok = ok && std::fprintf(out, "SEQ  NO   :-|%s|\n\n\n", padded(first.sequence, 6).c_str()) >= 0;
  ok = ok && std::fprintf(out, "KEY 2   :-  \n\n") >= 0;
  ok = ok && std::fprintf(out, "EXPENSE :- |%s|-\n", padded(second.project, 20).c_str()) >= 0;
  ok = ok && std::fprintf(out, "PROJECT :- |%s|-\n", padded(second.expense, 20).c_str()) >= 0;
  ok = ok && std::fprintf(out, "PERIOD  :- |%s|\n", padded(second.period_key, 6).c_str()) >= 0;
  ok = ok && std::fprintf(out, "TYPE    :- %s", kind_name(second.kind)) >= 0;
  ok = ok && std::fprintf(out, "REQ/ORDER :-|%s|\n", padded(second.document, 10).c_str()) >= 0;
  ok = ok && std::fprintf(out, "LINE NO   :-|%s|\n", padded(second.line, 4).c_str()) >= 0;
  ok = ok && std::fprintf(out, "SEQ  NO   :-|%s|\n\n\n", padded(second.sequence, 6).c_str()) >= 0;
  ok = ok && std::fprintf(out, "KEY 3:- \n\n") >= 0;
  ok = ok && std::fprintf(out, "REQUISITION/ORDER :- |%s|\n", padded(third.document, 10).c_str()) >= 0;
  ok = ok && std::fprintf(out, "LINE NO :-|%s|\n", padded(third.line, 4).c_str()) >= 0;
  ok = ok && std::fprintf(out, "SEQ  NO :-|%s|\n\n\n", padded(third.sequence, 6).c_str()) >= 0;
  ok = ok && std::fprintf(out, "KEY 4:- \n\n") >= 0;
  ok = ok && std::fprintf(out, "REQUISITION :- |%s|\n", padded(fourth.document, 10).c_str()) >= 0;
  ok = ok && std::fprintf(out, "LINE NO :-|%s|\n", padded(fourth.line, 4).c_str()) >= 0;
  ok = ok && std::fprintf(out, "SEQ  NO :-|%s|\n\n\n", padded(fourth.sequence, 6).c_str()) >= 0;
  ok = ok && std::fprintf(out, "DATA :-\n\n") >= 0;
  // The data fields are printed straight from the packed record without a width, so each must
  // carry its end byte; otherwise the print would run on into the next field.
  ok = ok && std::fprintf(out, "TRANS TYPE  :- |%s|\n", row.type) >= 0;
  ok = ok && std::fprintf(out, "SOURCE      :- |%s|\n", row.source) >= 0;
  ok = ok && std::fprintf(out, "FULFILLED   :- |%s|\n", row.fulfilled) >= 0;
  ok = ok && std::fprintf(out, "G/L CODE    :- |%s|\n", row.nominal_code) >= 0;
  ok = ok && std::fprintf(out, "PERIOD      :- |%s|\n", row.period) >= 0;
  ok = ok && std::fprintf(out, "YEAR        :- |%s|\n", row.year) >= 0;
  ok = ok && std::fprintf(out, "GRN/INV/NO  :- |%s|\n", row.reference) >= 0;
  ok = ok && std::fprintf(out, "DESCRIPTION :- |%s|\n", row.description) >= 0;
  ok = ok && std::fprintf(out, "CURRENCY    :- |%s|\n", row.currency) >= 0;
  ok = ok && std::fprintf(out, "TRANSDATE :- |%s|\n", date) >= 0;
  // The rate and the amounts print with six decimals whatever the currency: 12.5 appears as
  // 12.500000.
  ok = ok && std::fprintf(out, "EXCHANGE RATE        :- %f\n", row.rate) >= 0;
  ok = ok && std::fprintf(out, "TRANSCTION VALUE     :- %f\n", row.value) >= 0;
  ok = ok && std::fprintf(out, "BASE VALUE           :- %f\n", row.base_value) >= 0;
  ok = ok && std::fprintf(out, "TRANSCTION O/S VALUE :- %f\n", row.outstanding) >= 0;
  ok = ok && std::fprintf(out, "BASE O/S VALUE       :- %f\n", row.base_outstanding) >= 0;
  return ok;
}

}  // namespace

int dump_project_commitments() {
  // "w+" empties an existing file, so the dump holds only the latest run.
  FILE* out = ch_fopen(dump_file, "w+");
  if (!out) {
    poplist("Failed to open prcom.out", nullptr);
    finish(exit_status::failed);
  }
  popup("Writing audit file", nullptr);
  // The heading is flushed at once because fprintf may only fill the buffer; an output that cannot
  // be written then shows before the walk starts.
  bool written = std::fprintf(out, "\n\t\tPROJECT COMMITMENTS RECORDS :-\n\n") >= 0 && std::fflush(out) == 0;
  // Zeroed fields pack to a key without project or document, from which the walk can meet every
  // row.
  prco_key_fields start{};
  char key[121];
  prco_key1_pack(key, &start);
  // Places the walk at the table's start (the blank key is no row's).
  if (!prco_findkey(key, dump_instance, 'D', 1) && !dbstatus::no_row(*Geterrcode())) written = false;
  // The loop below calls write_block before it looks at written, so one failed block does not stop
  // the later rows from being tried, while the failure still sticks.
  prco_record record{};
  while (prco_read(&record, 0, dump_instance, 'N', 1, key)) written = write_block(out, record.row) && written;
  // The walk ends on any failed read; only the no-row status means that the table's end was
  // reached.
  if (!dbstatus::no_row(*Geterrcode())) written = false;
  popdown();
  // Closing flushes what is still buffered and can fail even after good prints, so its result
  // counts towards the message too.
  const int closed = std::fclose(out);
  if (written && closed == 0) poplist("Write to audit finished !!", nullptr);
  else poplist("Failed to write prcom.out", nullptr);
  return closed;
}
