// The picking-list row: row sequence text, key and bundle mark.
#include "src/despatch/picking/pick_row.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "src/common/general_text.h"
#include "src/cyclor/rows/order_line.h"

// Converts row sequences to and from four characters, and builds and tests picking rows. Up to
// 9999 the text is plain digits; above that a letter stands for the thousands, so 12345 becomes
// "C345" and 36000 "a000". Digits, capitals and small letters follow each other in ASCII, so the
// texts sort as their numbers do. A sequence out of range gives false and leaves out untouched.
bool pick_sequence_text(int sequence, char out[4]) {
  if (sequence < 0 || sequence >= pick_max_sequences) return false;
  char text[8];
  if (sequence <= 9999) {
    std::snprintf(text, sizeof text, "%04d", sequence);
  } else {
    const int thousands = (sequence - 10000) / 1000;
    const char letter = thousands < 26 ? static_cast<char>('A' + thousands) : static_cast<char>('a' + thousands - 26);
    std::snprintf(text, sizeof text, "%c%03d", letter, (sequence - 10000) % 1000);
  }
  std::memcpy(out, text, 4);
  return true;
}

int pick_sequence_value(const char seqno[4]) {
  const unsigned char first = static_cast<unsigned char>(seqno[0]);
  int base = 0;
  int from = 0;
  if (std::isupper(first)) {
    // Undoes the letter form: "C345" gives 10000 + 2000, and the digits add 345.
    base = 10000 + 1000 * (first - 'A'), from = 1;
  } else if (std::islower(first)) {
    base = 10000 + 1000 * (26 + first - 'a'), from = 1;
  }
  int digits = 0;
  // Bounded at 4 because the field has no terminator; a blank sequence counts as 0.
  for (int i = from; i < 4 && std::isdigit(static_cast<unsigned char>(seqno[i])); ++i)
    digits = digits * 10 + (seqno[i] - '0');
  return base + digits;
}

void pick_row_key(oppick_rec& row, const char* list_no, const char* warehouse, const char* bin,
                  const char* product, int sequence) {
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%-6.6s%-2.2s%-10.10s%-20.20s", list_no, warehouse, bin, product);
  // 38 is 6 + 2 + 10 + 20, the key parts that lead the row; the terminator is not copied.
  std::memcpy(&row, key, 38);
  pick_sequence_text(sequence, row.seqno);
  row.key_end = '\0';
}

char pick_row_bundle_mark(const opdet_rec& line) {
  // Tested first, so a bundle line that also carries a link is marked "H".
  if (std::toupper(static_cast<unsigned char>(line.line_type[0])) == opdet_line_type::bundle) return 'H';
  if (!blank_text(line.bundle_link, sizeof line.bundle_link)) return 'D';
  return '\0';
}

bool pick_row_names_batch(const oppick_rec& row) { return !blank_text(row.queue_seq, sizeof row.queue_seq); }
