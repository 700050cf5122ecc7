// The project posting interface line.
#include "src/salesledger/project_postings/project_posting_line.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A text field of the line: its record bytes and its column width.
struct cbe_text_field {
  // Writer and reader both walk these tables, so one entry sets a field's place for both
  // directions. The record must hold width + 1 bytes at the offset. The offsets of 11 and 22
  // within analysis reach its second and third texts.
  std::size_t offset;
  int width;
};

// The text fields before the three amounts, in line order.
constexpr cbe_text_field cbe_leading_fields[] = {
    {offsetof(project_posting_rec, project), 20},
    {offsetof(project_posting_rec, expense_code), 20},
    {offsetof(project_posting_rec, period), 4},
    {offsetof(project_posting_rec, document_reference), 10},
    {offsetof(project_posting_rec, nominal_code), 16},
    {offsetof(project_posting_rec, reference1), 10},
    {offsetof(project_posting_rec, reference2), 10},
    {offsetof(project_posting_rec, reference3), 10},
    {offsetof(project_posting_rec, description), 40},
    {offsetof(project_posting_rec, reference), 20},
    {offsetof(project_posting_rec, source_ledger), 2},
    {offsetof(project_posting_rec, analysis), 10},
    {offsetof(project_posting_rec, analysis) + 11, 10},
    {offsetof(project_posting_rec, analysis) + 22, 10},
    {offsetof(project_posting_rec, date), 8},
    {offsetof(project_posting_rec, further_code), 10},
    {offsetof(project_posting_rec, unit), 10},
};
// The text fields after the two flags.
constexpr cbe_text_field cbe_trailing_fields[] = {
    {offsetof(project_posting_rec, document_kind), 3},
    {offsetof(project_posting_rec, document_number), 8},
    {offsetof(project_posting_rec, document_text1), 20},
    {offsetof(project_posting_rec, document_text2), 40},
    {offsetof(project_posting_rec, text_key), 30},
    {offsetof(project_posting_rec, bom_reference1), 9},
    {offsetof(project_posting_rec, bom_reference2), 9},
};
// Kept apart from the trailing table because the alternative amount stands between them in the
// line.
constexpr cbe_text_field cbe_extra_code = {offsetof(project_posting_rec, extra_code), 10};

void cbe_put_text(std::string& line, const project_posting_rec& posting, cbe_text_field field) {
  const char* text = reinterpret_cast<const char*>(&posting) + field.offset;
  // The search for the NUL stops at the column width, so longer text is cut. "AB" in a field of
  // width 4 becomes "AB" and two blanks.
  const std::size_t length = strnlen(text, static_cast<std::size_t>(field.width));
  line.append(text, length);
  line.append(static_cast<std::size_t>(field.width) - length, ' ');
}

// False when the amount does not fit its 20 columns: it would shift every
// later column, and the reader would take other values from the line.
bool cbe_put_amount(std::string& line, double amount, int decimals) {
  // Large enough for any double: about 309 digits before the point, the sign, the point and six
  // decimals.
  char text[400];
  const int width = std::snprintf(text, sizeof text, "%20.*f", decimals, amount);
  line += text;
  // Six decimals leave 13 characters before the point, sign included: 9999999999999 fits, and its
  // negative takes 21 and is refused. Five decimals leave 14.
  return width == 20;
}

// Copies the field's columns from the line, trailing blanks kept as written.
std::size_t cbe_take_text(const std::string& line, std::size_t column, project_posting_rec* posting,
                          cbe_text_field field) {
  char* text = reinterpret_cast<char*>(posting) + field.offset;
  const std::string part = column < line.size() ? line.substr(column, static_cast<std::size_t>(field.width)) : "";
  std::memcpy(text, part.data(), part.size());
  text[part.size()] = '\0';
  // The column moves on by the full width even when the line has ended, so a short line gives
  // empty texts and does not shift the later fields.
  return column + static_cast<std::size_t>(field.width);
}

double cbe_take_amount(const std::string& line, std::size_t column) {
  // Cutting out exactly 20 columns matters because amounts stand side by side with no separator.
  // Blank columns and a line that ends too early both give 0.
  return column < line.size() ? std::atof(line.substr(column, 20).c_str()) : 0;
}

}  // namespace

int write_cbe_line(std::FILE* file, project_posting_rec* posting) {
  // A NUL inside the line would end the "%s" output at that point and lose the rest, newline
  // included.
  if (posting->flag1 == '\0') posting->flag1 = ' ';
  if (posting->flag2 == '\0') posting->flag2 = ' ';
  std::string line;
  line.reserve(project_posting_line_length + 1);
  // The leading texts take columns 0 to 219, the three amounts 220 to 279 and the flags 280 and
  // 281. The trailing texts run from 282 to 400, the alternative amount to 420 and the extra code
  // to 430, which makes 431 characters.
  for (const cbe_text_field& field : cbe_leading_fields) cbe_put_text(line, *posting, field);
  bool fits = cbe_put_amount(line, posting->quantity, 6);
  fits = cbe_put_amount(line, posting->rate, 6) && fits;
  fits = cbe_put_amount(line, posting->value, 5) && fits;
  line += posting->flag1;
  line += posting->flag2;
  for (const cbe_text_field& field : cbe_trailing_fields) cbe_put_text(line, *posting, field);
  fits = cbe_put_amount(line, posting->alternative_amount, 6) && fits;
  // The line is built in memory up to here, so a refusal leaves the file untouched.
  if (!fits) return -1;
  cbe_put_text(line, *posting, cbe_extra_code);
  line += '\n';
  // A complete line returns 432, the 431 columns and the newline.
  return std::fprintf(file, "%s", line.c_str());
}

void read_cbe_line(const char* line, project_posting_rec* posting) {
  std::memset(posting, 0, sizeof *posting);
  std::string text(line ? line : "");
  // Cut off first, so that a line shorter than the full width does not carry its newline into a
  // text field.
  if (const std::size_t newline = text.find('\n'); newline != std::string::npos) text.erase(newline);
  std::size_t column = 0;
  for (const cbe_text_field& field : cbe_leading_fields) column = cbe_take_text(text, column, posting, field);
  posting->quantity = cbe_take_amount(text, column);
  posting->rate = cbe_take_amount(text, column + 20);
  posting->value = cbe_take_amount(text, column + 40);
  // Past the three amounts of 20 columns each, from 220 to 280, where the flags stand. A flag
  // missing from a short line is read as a blank, the same value the writer uses for an unset one.
  column += 60;
  posting->flag1 = column < text.size() ? text[column] : ' ';
  posting->flag2 = column + 1 < text.size() ? text[column + 1] : ' ';
  column += 2;
  for (const cbe_text_field& field : cbe_trailing_fields) column = cbe_take_text(text, column, posting, field);
  posting->alternative_amount = cbe_take_amount(text, column);
  cbe_take_text(text, column + 20, posting, cbe_extra_code);
}
