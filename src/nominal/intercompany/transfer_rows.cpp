// The dictionary definitions of the inter-company transaction tables.
#include "src/nominal/intercompany/transfer_rows.h"

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/settings/module_switches.h"

namespace {

// Registers the layouts of six inter-company tables with the dictionary during static
// initialisation, and tells callers which pair of journal tables is in use. The journal header and
// line tables exist twice with the same record, so one builder serves both forms and a change to
// the struct reaches both. Row lengths and offsets come from the packed structs; the transaction
// header's length stops at expense_map, byte 218, where its extension columns begin.
const dictionary::Registration ieauhdr_definition({
    ieauhdr_file, "ieauhdr", "ieauhdr.m", "IEFILESDD", "Inter-company transactions", 'S',
    offsetof(ieauhdr_rec, expense_map),
    {DICTIONARY_FIELD_CHARS("trans_seqno", 1, ieauhdr_rec, trans_seqno),
     DICTIONARY_FIELD_CHARS("trans_type", 1, ieauhdr_rec, trans_type),
     DICTIONARY_FIELD_CHARS("trans_key", 1, ieauhdr_rec, trans_key),
     DICTIONARY_FIELD_CHARS("final_dest_co", 1, ieauhdr_rec, final_dest_co),
     {"trans_status", 1, offsetof(ieauhdr_rec, trans_status), 1},
     {"route_status", 1, offsetof(ieauhdr_rec, route_status), 1}},
    {{"ieauhdr_key", {"trans_seqno"}, true}},
    {}});

// The key is named after the table, so "iegljhd" gets "iegljhd_key". Of the record's columns just
// the two listed are made known to the dictionary.
dictionary::TableDefinition ie_journal_header_definition(int file, const char* name, const char* table) {
  return {file, name, table, "IEFILESDD", "Inter-company journal headers", 'S', sizeof(iegljhd_rec),
          {DICTIONARY_FIELD_CHARS("trans_seqno", 1, iegljhd_rec, trans_seqno),
           DICTIONARY_FIELD_CHARS("journal", 1, iegljhd_rec, journal)},
          {{std::string(name) + "_key", {"trans_seqno"}, true}},
          {}};
}

// Both line tables are given the full 567-byte record, including the columns that belong to the
// enhanced form.
dictionary::TableDefinition ie_journal_line_definition(int file, const char* name, const char* table) {
  return {file, name, table, "IEFILESDD", "Inter-company journal lines", 'S', sizeof(iegljdt_rec),
          {DICTIONARY_FIELD_CHARS("line_key", 1, iegljdt_rec, line_key),
           DICTIONARY_FIELD_CHARS("journal", 1, iegljdt_rec, journal),
           DICTIONARY_FIELD_CHARS("nominal_code", 1, iegljdt_rec, nominal_code),
           DICTIONARY_FIELD("amount", 5, iegljdt_rec, amount)},
          {{std::string(name) + "_key", {"line_key"}, true}},
          {}};
}

const dictionary::Registration iegljhd_definition(ie_journal_header_definition(iegljhd_file, "iegljhd", "iegljhd.m"));
const dictionary::Registration ieglphd_definition(ie_journal_header_definition(ieglphd_file, "ieglphd", "ieglphd.m"));
const dictionary::Registration iegljdt_definition(ie_journal_line_definition(iegljdt_file, "iegljdt", "iegljdt.m"));
const dictionary::Registration ieglpdt_definition(ie_journal_line_definition(ieglpdt_file, "ieglpdt", "ieglpdt.m"));

// The second key holds the table name alone, so that a row can be looked up without knowing its
// transaction type.
const dictionary::Registration iecmtab_definition({
    iecmtab_file, "iecmtab", "iecmtab.m", "IEFILESDD", "Inter-company mapped tables", 'S', sizeof(iecmtab_rec),
    {DICTIONARY_FIELD("trans_type", 1, iecmtab_rec, trans_type),
     DICTIONARY_FIELD_CHARS("table_name", 1, iecmtab_rec, table_name)},
    {{"iecmtab_key", {"trans_type", "table_name"}, true}, {"iecmtab_name", {"table_name"}, false}},
    {}});

}  // namespace

// The switch is asked on each call and nothing is remembered here. Header and line must test the
// same switch, so that the files pair up as 590 with 591 or 425 with 426.
int ie_journal_header_file() { return UsingDA0582() ? ieglphd_file : iegljhd_file; }
int ie_journal_line_file() { return UsingDA0582() ? ieglpdt_file : iegljdt_file; }
