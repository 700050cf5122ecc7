// The project commitment rows of a coding line.
#include "platform/core/fields.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/projects/project_commitments.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Builds a new project commitment row in memory, for either the currency or the gross table;
// nothing here writes it to file. The coding line's link supplies project and expense for key 1,
// whose sequence is found by reading back from the end of its group. Keys 2 to 4 are then derived
// by unpacking key 1, so key 1 must be set first. The descriptive fields are filled separately and
// do not touch the keys.
constexpr int key_instance = 3;

// Returns 0 when there is no earlier row, or when the placing failed and document_placed did not
// accept the status.
int read_previous(char selector, prco_record* row, char* key) {
  // The key follows every sequence of the group, so no row has it: the
  // read only places the walk for the step back.
  const bool gross = selector == 'G';
  const int placed = gross ? prcog_findkey(key, key_instance, 'D', 1) : prco_findkey(key, key_instance, 'D', 1);
  if (!placed && !document_placed(*Geterrcode(), std::string("the project commitments of ") + key)) return 0;
  return gross ? prcog_read(row, 0, key_instance, 'P', 1, key) : prco_read(row, 0, key_instance, 'P', 1, key);
}

// Every key is derived from the parts of key 1 and carries the same sequence. Key 2 is key 1 with
// project and expense exchanged and the period key taken from the argument, and key 3 leads with
// document and line.
void set_keys(prco_rec* row, const char* tagged_line, const char* requisition_link, const char* period_key) {
  prco_key_fields fields{};
  prco_key1_unpack(row->key1, &fields);
  prco_key_fields second = fields;
  // The exchange copies whole fields, so project and expense must stay the same width.
  std::memcpy(second.project, fields.expense, sizeof second.project);
  std::memcpy(second.expense, fields.project, sizeof second.expense);
  copy_text(second.period_key, period_key, 6);
  prco_key2_pack(row->key2, &second);
  prco_line_fields line{};
  copy_text(line.document, fields.document, 10);
  copy_text(line.line, fields.line, 4);
  copy_text(line.sequence, fields.sequence, 6);
  prco_key3_pack(row->key3, &line);
  prco_line_fields requisition{};
  copy_text(requisition.sequence, fields.sequence, 6);
  // Without a link the tagged line is itself the requisition line; the + 1 steps over its tag
  // character.
  if (!requisition_link) {
    copy_text(requisition.document, tagged_line + 1, 10);
    copy_text(requisition.line, tagged_line + 11, 4);
  } else if (!(UsingDA0585() && std::string(SysKeyValue("POCOMMST", "10")).rfind("PORDER", 0) == 0)) {
    copy_text(requisition.document, requisition_link + 15, 10);
    copy_text(requisition.line, requisition_link + 25, 4);
  }
  prco_key4_pack(row->key4, &requisition);
}

void init_row(int posting_type, const char* tagged_header, const char* tagged_line, const ponlcode_rec* coding,
              prco_rec* row, const char* period) {
  const tagged_offsets& at = tagged_offsets_of(tagged_header);
  const char* header = tagged_header + 1;
  copy_text(row->nominal_code, coding->nominal_code, 16);
  std::snprintf(row->source, sizeof row->source, "PO");
  row->date = int(datchk(Getsysdate()));
  // The period text is YYPP: "2403" gives period "03" here and year 24 below.
  copy_text(row->period, period + 2, 2);
  int year = std::atoi(std::string(period, 2).c_str());
  copy_text(row->description, tagged_line + 1 + tagged_offsets_of(tagged_line).description, 40);
  copy_text(row->currency, header + at.currency, 3);
  const char* types[] = {"R", "C", "G", "A"};
  std::snprintf(row->type, sizeof row->type, "%s", posting_type >= 1 && posting_type <= 3 ? types[posting_type] : "R");
  if (posting_type == 1 && !UsingDA0585()) {
    // A year of 24 becomes 25 with 'N' and 23 with 'P', in either case of letter; other flags
    // leave it alone.
    const char shift = char(std::toupper(static_cast<unsigned char>(header[at.year_shift])));
    if (shift == 'N') year = add_mod_100(year, 1);
    if (shift == 'P') year = add_mod_100(year, -1);
  }
  std::snprintf(row->year, sizeof row->year, "%02d", year);
  double rate = 0;
  // The header is plain text, so the rate is copied out bytewise instead of being read through a
  // double pointer, which would need alignment.
  std::memcpy(&rate, header + at.rate, sizeof rate);
  // A rate of 1 stands in for a blank currency or a zero rate, so that a later division by
  // row->rate is defined.
  row->rate = blank_text(row->currency, 3) || rate == 0 ? 1 : rate;
}

}  // namespace

int coding_line_project(const ponlcode_rec* coding, ponlext_rec* link) {
  *link = ponlext_rec{};
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", ponlcode_key_length, coding->type);
  std::memcpy(link, coding, ponlcode_key_length);
  if (!FileRead(ponlext_file, 1, "D", 1, key, 0, link, 0)) return 0;
  return !blank_text(link->project, 20) && !blank_text(link->exprev, 20) ? 1 : 0;
}

// Packs a key that sorts after the group, steps back one row and takes that row's sequence plus
// one if it belongs to the same group. A last sequence of 4 gives 5.
void next_project_commitment_key(char posting_kind, const ponlcode_rec* coding, const ponlext_rec* link,
                                 prco_rec* currency_row, const char* period_key, prco_rec* gross_row, char selector) {
  prco_key_fields fields{};
  copy_text(fields.project, link->project, 20);
  copy_text(fields.expense, link->exprev, 20);
  copy_text(fields.period_key, period_key, 6);
  fields.kind[0] = posting_kind == 'R' ? '1' : '2';
  copy_text(fields.document, coding->reference, 10);
  copy_text(fields.line, coding->reference + 10, 4);
  // The tilde sorts after digits and blanks in ASCII, which puts this key behind any numbered
  // sequence.
  std::snprintf(fields.sequence, sizeof fields.sequence, "~~~~~~");
  char key[121];
  prco_key1_pack(key, &fields);
  // Packing and unpacking gives the wanted parts the same form as those unpacked from a stored
  // row, so the byte comparison below holds.
  prco_key_fields wanted{};
  prco_key1_unpack(key, &wanted);
  prco_record last{};
  int sequence = 1;
  if (read_previous(selector, &last, key)) {
    prco_key_fields found{};
    prco_key1_unpack(last.row.key1, &found);
    // Period key and kind are not compared, so a preceding row that differs only in those still
    // carries the numbering on.
    if (std::memcmp(found.project, wanted.project, 20) == 0 && std::memcmp(found.expense, wanted.expense, 20) == 0 &&
        std::memcmp(found.document, wanted.document, 10) == 0 && std::memcmp(found.line, wanted.line, 4) == 0)
      sequence = std::atoi(found.sequence) + 1;
  }
  char number[16];
  // Right-aligned in six places, the text sorts like the number: 9 comes before 10.
  std::snprintf(number, sizeof number, "%6d", sequence);
  copy_text(fields.sequence, number, 6);
  prco_rec* row = selector == 'G' ? gross_row : currency_row;
  prco_key1_pack(row->key1, &fields);
}

// The link is ignored too, since project and expense are read back from key 1.
void set_project_commitment_keys(prco_rec* row, const ponlext_rec*, const char* tagged_line,
                                 const char* requisition_link, const char* period_key, const char*) {
  set_keys(row, tagged_line, requisition_link, period_key);
}

void set_project_commitment_keys_gross(prco_rec* row, const ponlext_rec*, const char* tagged_line,
                                       const char* requisition_link, const char* period_key, const char*) {
  set_keys(row, tagged_line, requisition_link, period_key);
}

void init_project_commitment(int posting_type, const char* tagged_header, const char* tagged_line,
                             const ponlcode_rec* coding, prco_rec* row, const char* period) {
  init_row(posting_type, tagged_header, tagged_line, coding, row, period);
}

void init_project_commitment_gross(int posting_type, const char* tagged_header, const char* tagged_line,
                                   const ponlcode_rec* coding, prco_rec* row, const char* period) {
  init_row(posting_type, tagged_header, tagged_line, coding, row, period);
}
