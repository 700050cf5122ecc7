// The rows an inter-company transaction is made of: its header (ieauhdr.m),
// the journal header and lines that travel with it (iegljhd.m / iegljdt.m,
// or ieglphd.m / ieglpdt.m in the enhanced form), and the column-mapping
// table that gives each travelling table its transaction type (iecmtab.m).
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int ieauhdr_file = 416;
inline constexpr int iecmtab_file = 418;
inline constexpr int iegljhd_file = 425;
inline constexpr int iegljdt_file = 426;
inline constexpr int ieglphd_file = 590;
inline constexpr int ieglpdt_file = 591;

#pragma pack(push, 1)
// The transaction header; key 1 the transaction number. The stored row ends
// at 218: the expense mapping and the long transfer file names are columns
// of its extension table (enhanced form), read and written with it.
struct ieauhdr_rec {
  char trans_seqno[11];        // digits, zero-filled on the left
  char trans_type[4];
  char trans_key[33];          // the journal number
  char sent_from_seqno[11];
  char orig_create_date[9];
  char orig_source_co[4];
  char curr_source_co[4];      // the company that sends it now
  char curr_target_co[4];
  char final_dest_co[4];       // where it ends
  char sent_from_co[4];
  char mapping_co[4];
  char iec_ref_co[4];          // recorded beside a clearing route
  char mapped_indicator[2];    // "N" when created
  char period_map[3];
  char account_map[5];
  char trans_status;           // "M" when created, no terminator
  char route_status;           // "S" source, "E" en route, "T" target
  char trans_type_2[4];
  char fail_status[5];
  char auto_approval_date[9];
  char in_ascii_file[13];
  char create_date[9];
  char out_ascii_file[13];
  char out_ascii_date[9];
  char orig_trans_seqno[11];
  char short_name[4];
  char gen_trans_key[33];
  char expense_map[5];         // extension columns from here
  char in_ascii_ext[18];
  char out_ascii_ext[18];
};

// The journal header of a transaction; key 1 the transaction number.
struct iegljhd_rec {
  char trans_seqno[11];
  char journal[33];
  char route_kind[2];          // "C", "R", "P" or "T"
  char short_name[4];
  char target_co[4];
  char clearing_co[4];
  char source_co[3];           // three characters, no terminator
  char first_trans_seqno[10];  // no terminator
  char original_journal[11];
  char description[21];
  char marker[4];              // "COM" or blank
  char year_indicator[2];
  char year[5];
  char base_currency[4];
  char period[3];
  char blank_121[3];
  char codes[3][11];
  char journal_date[9];
  char document_reference[11];
  char trailer_code[11];
  std::int32_t trailer_number;
  char vat_register[4];
  char clearing_short_name[4];
  char current_period[3];
  char period_again[3];
  char phantom_ind[2];
  std::int32_t approval_days;
  char phantom_co[12];
  char target_short_name[4];
  char texts[5][61];
};

// A line of a transaction's journal; key 1 the line key (the transaction
// number and a ten-digit running number).
struct iegljdt_rec {
  char line_key[21];
  char journal[11];
  char nominal_code[17];
  char blank_49[17];
  double amount;
  char line_code[4];
  char narrative[21];
  char currency[4];
  char currency_type[3];
  char line_type[2];
  char flag2[2];
  double currency_amount;
  double rate;
  double account_amount;
  char account_currency[4];
  char unused_138[4];
  char project[21];            // from here the enhanced form only
  char target_project[21];
  char expense_code[21];
  char blank_205[21];
  char texts[5][61];
  char analysis[3][12];
};

// A travelling table and its transaction type; key 2 the table's name.
struct iecmtab_rec {
  char trans_type[4];
  char table_name[31];
};
#pragma pack(pop)
static_assert(offsetof(ieauhdr_rec, trans_type) == 11);
static_assert(offsetof(ieauhdr_rec, final_dest_co) == 80);
static_assert(offsetof(ieauhdr_rec, trans_status) == 106);
static_assert(offsetof(ieauhdr_rec, trans_type_2) == 108);
static_assert(offsetof(ieauhdr_rec, in_ascii_file) == 126);
static_assert(offsetof(ieauhdr_rec, orig_trans_seqno) == 170);
static_assert(offsetof(ieauhdr_rec, gen_trans_key) == 185);
static_assert(offsetof(ieauhdr_rec, expense_map) == 218);
static_assert(offsetof(ieauhdr_rec, out_ascii_ext) == 241);
static_assert(sizeof(ieauhdr_rec) == 259);
static_assert(offsetof(iegljhd_rec, route_kind) == 44);
static_assert(offsetof(iegljhd_rec, source_co) == 58);
static_assert(offsetof(iegljhd_rec, first_trans_seqno) == 61);
static_assert(offsetof(iegljhd_rec, original_journal) == 71);
static_assert(offsetof(iegljhd_rec, description) == 82);
static_assert(offsetof(iegljhd_rec, year) == 109);
static_assert(offsetof(iegljhd_rec, blank_121) == 121);
static_assert(offsetof(iegljhd_rec, codes) == 124);
static_assert(offsetof(iegljhd_rec, journal_date) == 157);
static_assert(offsetof(iegljhd_rec, document_reference) == 166);
static_assert(offsetof(iegljhd_rec, trailer_code) == 177);
static_assert(offsetof(iegljhd_rec, trailer_number) == 188);
static_assert(offsetof(iegljhd_rec, vat_register) == 192);
static_assert(offsetof(iegljhd_rec, current_period) == 200);
static_assert(offsetof(iegljhd_rec, phantom_ind) == 206);
static_assert(offsetof(iegljhd_rec, approval_days) == 208);
static_assert(offsetof(iegljhd_rec, phantom_co) == 212);
static_assert(offsetof(iegljhd_rec, target_short_name) == 224);
static_assert(offsetof(iegljhd_rec, texts) == 228);
static_assert(sizeof(iegljhd_rec) == 533);
static_assert(offsetof(iegljdt_rec, journal) == 21);
static_assert(offsetof(iegljdt_rec, blank_49) == 49);
static_assert(offsetof(iegljdt_rec, amount) == 66);
static_assert(offsetof(iegljdt_rec, narrative) == 78);
static_assert(offsetof(iegljdt_rec, currency_type) == 103);
static_assert(offsetof(iegljdt_rec, currency_amount) == 110);
static_assert(offsetof(iegljdt_rec, account_currency) == 134);
static_assert(offsetof(iegljdt_rec, project) == 142);
static_assert(offsetof(iegljdt_rec, expense_code) == 184);
static_assert(offsetof(iegljdt_rec, texts) == 226);
static_assert(offsetof(iegljdt_rec, analysis) == 531);
static_assert(sizeof(iegljdt_rec) == 567);

// The journal header and line tables in use: ieglphd.m / ieglpdt.m in the
// enhanced form, else iegljhd.m / iegljdt.m.
int ie_journal_header_file();
int ie_journal_line_file();
