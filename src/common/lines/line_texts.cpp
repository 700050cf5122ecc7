// Extended texts of order lines: the table's definition and the deletion of
// a line's texts.
#include "src/common/lines/line_texts.h"

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/prefix_delete.h"

namespace {

// Field places and the row size are taken from opxtxt_rec, so a layout change belongs in that
// struct. The unique index starts with owner_key, which keeps the texts of one order line together
// under one prefix.
const dictionary::Registration opxtxt_table({
    opxtxt_file, "opxtxt", "opxtxt.m", "OPFILESDD", "Extended texts of order lines", 'S', sizeof(opxtxt_rec),
    {DICTIONARY_FIELD("owner_key", 1, opxtxt_rec, owner_key),
     DICTIONARY_FIELD("line_number", 1, opxtxt_rec, line_number),
     DICTIONARY_FIELD("print_code", 1, opxtxt_rec, print_code),
     DICTIONARY_FIELD("text", 1, opxtxt_rec, text)},
    {{"by_owner_line", {"owner_key", "line_number"}, true}},
    {}});

}  // namespace

bool opxtxt_delete_all(const char* line_key) {
  // The 14 must stay equal to the width of owner_key: a shorter prefix would also take in other
  // lines' texts.
  return row_changed(FileDeleteByPrefix(opxtxt_file, 1, line_key, 14), "extended text of the order line");
}
