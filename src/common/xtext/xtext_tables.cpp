// The extended-text tables: definitions and what each text type reads.
#include "src/common/xtext/xtext_tables.h"

#include <string>

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the extended-text tables twice: as dictionary registrations, constructed when the
// program starts, and as a constant array that maps a text type to its file, key width and
// offsets. Loading, saving and deleting go through xtext_table and work from that array alone. The
// two descriptions must agree with the record structs, or the dictionary and the text code would
// see different bytes in the same row.
const dictionary::Registration slctxt_definition({
    slctxt_file, "slctxt", "slctxt.m", "SLFILESDD", "Standard texts of customers", 'S', sizeof(slctxt_rec),
    {DICTIONARY_FIELD("customer", 1, slctxt_rec, customer),
     DICTIONARY_FIELD("line_number", 1, slctxt_rec, line_number),
     {"text", 1, offsetof(slctxt_rec, text), xtext_text_size},
     DICTIONARY_FIELD("include", 1, slctxt_rec, include)},
    {{"slctxt_key", {"customer", "line_number"}, true}},
    {}});

// The tables of types 2 to 6: the owner key, the line number, the end
// byte, the print code and the text, one after another.
dictionary::TableDefinition text_definition(int file, const char* name, const char* directory_key,
                                            const char* description, int owner_width, int row_size) {
  // The offsets follow from the owner's width. For width 10 the line number starts at 10, the end
  // byte is 13, the print code starts at 14 and the text at 18; with 71 bytes of text that makes
  // the 89 bytes of order_text_rec.
  return {file, name, std::string(name) + ".m", directory_key, description, 'S', row_size,
          {{"owner_key", 1, 0, owner_width},
           {"line_number", 1, owner_width, 3},
           {"print_code", 1, owner_width + 4, xtext_print_size},
           {"text", 1, owner_width + 4 + xtext_print_size, xtext_text_size}},
          {{std::string(name) + "_key", {"owner_key", "line_number"}, true}},
          {}};
}
// Ties the computed offsets to the structs: a field added before the print code in one of them
// stops the build here.
static_assert(offsetof(sohtxt_rec, print_code) == 28 + 4 && offsetof(soxtxt_rec, print_code) == 18 + 4 &&
              offsetof(order_text_rec, print_code) == 10 + 4);

const dictionary::Registration sohtxt_definition(text_definition(
    sohtxt_file, "sohtxt", "SOFILESDD", "Header texts of delivery schedules", 28, sizeof(sohtxt_rec)));
const dictionary::Registration soxtxt_definition(text_definition(
    soxtxt_file, "soxtxt", "SOFILESDD", "Line texts of delivery schedules", 18, sizeof(soxtxt_rec)));
// Both order tables use order_text_rec, so a change to that struct alters the two definitions and
// the entries of types 5 and 6 below.
const dictionary::Registration ophtxt_definition(
    text_definition(ophtxt_file, "ophtxt", "OPFILESDD", "Header texts of orders", 10, sizeof(order_text_rec)));
const dictionary::Registration opihtxt_definition(
    text_definition(opihtxt_file, "opihtxt", "OPFILESDD", "Invoice texts of orders", 10, sizeof(order_text_rec)));

// There is no entry for type 4, so xtext_table gives null for it. A negative print offset sends
// the row code to the extension record. A new entry's row size must also fit largest_row in
// xtext_rows.cpp.
constexpr XtextTable tables[] = {
    {1, slctxt_file, 8, true, sizeof(slctxt_rec), -1, offsetof(slctxt_rec, text)},
    {2, sohtxt_file, 28, false, sizeof(sohtxt_rec), offsetof(sohtxt_rec, print_code), offsetof(sohtxt_rec, text)},
    {3, soxtxt_file, 18, false, sizeof(soxtxt_rec), offsetof(soxtxt_rec, print_code), offsetof(soxtxt_rec, text)},
    {5, ophtxt_file, 10, false, sizeof(order_text_rec), offsetof(order_text_rec, print_code),
     offsetof(order_text_rec, text)},
    {6, opihtxt_file, 10, false, sizeof(order_text_rec), offsetof(order_text_rec, print_code),
     offsetof(order_text_rec, text)},
    {7, opxtxt_file, 14, false, sizeof(opxtxt_rec), offsetof(opxtxt_rec, print_code), offsetof(opxtxt_rec, text)},
};

}  // namespace

const XtextTable* xtext_table(int type) {
  for (const XtextTable& table : tables)
    if (table.type == type) return &table;
  // Callers take null as "nothing to do": xtext_load returns 0 and the editor does not open.
  // Otherwise the pointer leads into the constant array and stays valid while the program runs.
  return nullptr;
}
