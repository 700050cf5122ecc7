// Dictionary definitions of the cost-queue tables: both queue sets, their
// attribute, time, customs-cost, project and allocation tables.
#include "platform/core/dictionary/dictionary.h"
#include "src/stock/queues/queue_records.h"

#include <string>
#include <vector>

namespace {

using dictionary::ColumnDef;
using dictionary::KeyDef;
using dictionary::TableDefinition;

// Builds and registers the dictionary definitions of the cost-queue tables. Two small helpers make
// the text and amount columns, three functions make the layouts that both queue sets share, and
// the array at the end registers these once per set, followed by three extension tables of the
// first set. The 28-character queue key at offset 0 ties a queue row to its rows in the other
// tables. Offsets are plain numbers while record sizes come from the structs, so a change of a
// struct in queue_records.h must be carried into the columns here by hand.
ColumnDef queue_tables_text(const char* name, int offset, int length) { return {name, 1, offset, length}; }
// An amount is 8 bytes long, the size of a double, so neighbouring amounts lie 8 apart: unit_cost
// at 196 is followed by unit_labour at 204.
ColumnDef amount(const char* name, int offset) { return {name, 5, offset, 8, 10}; }

// The queue rows: the same layout for stque.m and scque.m.
TableDefinition queue_table(int file, const char* name, const char* directory_key, const char* description) {
  // The file name is the table name with ".m" added, so "scque" gives "scque.m". Gaps between
  // columns are bytes the dictionary does not describe: serial_no ends at 70 and batch starts at
  // 72, and nothing is listed from 228, where unit_outwork ends, to expiry_key at 278. The expiry,
  // sell-by and best-before keys are stored as 28-character texts of their own, apart from the
  // 8-character dates, so code that changes such a date has to keep the matching key in step.
  return {file, name, std::string(name) + ".m", directory_key, description, 'S', sizeof(stque_rec),
          {queue_tables_text("queue_key", 0, 28), queue_tables_text("product", 30, 20), queue_tables_text("serial_no", 50, 20),
           queue_tables_text("batch", 72, 10), queue_tables_text("date_received", 84, 8), queue_tables_text("bin", 94, 10),
           queue_tables_text("lot_no", 106, 10), queue_tables_text("expiry_date", 118, 8), queue_tables_text("inspected", 128, 1),
           queue_tables_text("inspector", 130, 4), queue_tables_text("inspection_date", 136, 8), queue_tables_text("source", 146, 10),
           queue_tables_text("certificate", 158, 20), amount("qty_remaining", 180), amount("qty_free", 188),
           amount("unit_cost", 196), amount("unit_labour", 204), amount("unit_overhead", 212),
           amount("unit_outwork", 220), queue_tables_text("expiry_key", 278, 28), queue_tables_text("sellby_key", 308, 28),
           queue_tables_text("bestbefore_key", 338, 28), queue_tables_text("sell_by", 368, 8), queue_tables_text("best_before", 378, 8)},
          {{"queue_key", {"queue_key"}, true},
           {"product_serial", {"product", "serial_no"}, false},
           {"expiry_key", {"expiry_key"}, false},
           {"sellby_key", {"sellby_key"}, false},
           {"bestbefore_key", {"bestbefore_key"}, false}},
          {}};
}

// Attribute rows carry the same queue key as the queue row, which is how the two are matched.
TableDefinition attribute_table(int file, const char* name, const char* directory_key) {
  // The second key puts the lot before the pallet, so rows can be sought by lot alone or by lot
  // and pallet, but not by pallet alone.
  return {file, name, std::string(name) + ".m", directory_key, "Lot, pallet and status of queue records",
          'S', sizeof(stquea_rec),
          {queue_tables_text("queue_key", 0, 28), queue_tables_text("lotno", 30, 10), queue_tables_text("pallet_number", 40, 20),
           queue_tables_text("status_code", 61, 10), queue_tables_text("stock_held_flag", 72, 1), queue_tables_text("held_reason_code", 74, 10)},
          {{"queue_key", {"queue_key"}, true}, {"lot_pallet", {"lotno", "pallet_number"}, false}},
          {}};
}

// The main key joins queue key and reference, 28 + 15 = 43 characters, because one queue record
// can be split over several demand lines and one line can draw on several queue records. The
// second key finds the rows of a line without knowing its queue records.
TableDefinition allocation_table(int file, const char* name, const char* directory_key) {
  return {file, name, std::string(name) + ".m", directory_key, "Queue quantities allocated to demand lines",
          'S', sizeof(stalloc_rec),
          {queue_tables_text("queue_key", 0, 28), queue_tables_text("alloc_ref", 28, 15), amount("qty_allocated", 44)},
          {{"queue_alloc", {"queue_key", "alloc_ref"}, true}, {"alloc_ref", {"alloc_ref"}, false}},
          {}};
}

// The shared layouts are registered with a different file number and directory key for the second
// set, which keeps the sets apart although their columns are the same. In the project table the
// columns start 22 apart and are 21 long, so one byte between them stays undescribed.
const dictionary::Registration registrations[] = {
    dictionary::Registration(queue_table(kStqueFile, "stque", "STFILESDD", "Stock cost queue records")),
    dictionary::Registration(queue_table(kScqueFile, "scque", "SCFILESDD", "Second set of cost queue records")),
    dictionary::Registration(attribute_table(kStqueaFile, "stquea", "STFILESDD")),
    dictionary::Registration(attribute_table(kScqueaFile, "scquea", "SCFILESDD")),
    dictionary::Registration(allocation_table(kStallocFile, "stalloc", "STFILESDD")),
    dictionary::Registration(allocation_table(kScallocFile, "scalloc", "SCFILESDD")),
    dictionary::Registration(TableDefinition{
        kStquetFile, "stquet", "stquet.m", "STFILESDD", "Receipt times of queue records", 'S',
        sizeof(stquet_rec), {queue_tables_text("queue_key", 0, 28), queue_tables_text("txntime", 30, 10)},
        {{"queue_key", {"queue_key"}, true}}, {}}),
    dictionary::Registration(TableDefinition{
        kStqmmiFile, "stqmmi", "stqmmi.m", "STFILESDD", "Customs costs of queue records", 'S',
        sizeof(stqmmi_rec), {queue_tables_text("queue_key", 0, 28), amount("cost_for_customs", 30)},
        {{"queue_key", {"queue_key"}, true}}, {}}),
    dictionary::Registration(TableDefinition{
        kStqueprFile, "stquepr", "stquepr.m", "STFILESDD", "Projects and expense heads of queue records",
        'S', sizeof(stquepr_rec),
        {queue_tables_text("queue_key", 0, 28), queue_tables_text("project", 30, 21), queue_tables_text("material_head", 52, 21),
         queue_tables_text("overhead_head", 74, 21), queue_tables_text("labour_head", 96, 21), queue_tables_text("outwork_head", 118, 21)},
        {{"queue_key", {"queue_key"}, true}}, {}}),
};

}  // namespace
