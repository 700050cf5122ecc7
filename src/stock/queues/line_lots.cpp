// Lot rows of order lines: the table's definition and the deletion of a
// line's lots.
#include "src/stock/queues/line_lots.h"

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/prefix_delete.h"

namespace {

// Offsets and sizes come from oplott_rec, so the definition follows the struct when a member
// moves. The quantity is spelt out because it is stored as a double.
const dictionary::Registration oplott_table({
    oplott_file, "oplott", "oplott.m", "OPFILESDD", "Lots of order lines", 'S', sizeof(oplott_rec),
    {DICTIONARY_FIELD("lot_key", 1, oplott_rec, lot_key),
     DICTIONARY_FIELD("lot_number", 1, oplott_rec, lot_number),
     DICTIONARY_FIELD("expiry_date", 1, oplott_rec, expiry_date),
     {"lot_quantity", 5, offsetof(oplott_rec, lot_quantity), sizeof(double), 2},
     DICTIONARY_FIELD("calc_date", 1, oplott_rec, calc_date)},
    {{"by_lot_key", {"lot_key"}, true}},
    {}});

}  // namespace

bool line_lots_delete(const char* line_key) {
  // Deletes through key 1, the lot key, every row that starts with the first 14 characters of
  // line_key, so one call covers all lots of the line. The text names the rows for row_changed,
  // whose answer is returned.
  return row_changed(FileDeleteByPrefix(oplott_file, 1, line_key, 14), "lots of the order line");
}
