// The transaction-code defaults of new purchase orders and lines.
#include "src/purchasing/orders/tran_code_defaults.h"

#include <cstdio>
#include <cstring>

#include "src/datafile/settings/syskeys.h"

namespace {

// Fills three transaction codes, each from its own setting, on either a header or a line. Lines
// may copy the header's codes, so the header must be filled first.
constexpr const char* source_keys[3] = {"POTRANCOA", "POTRANCOB", "POTRANCOC"};

char source_letter(const char* key) {
  const char letter = SysKeyValue(key, "10")[0];
  // The letter is tested for null first because strchr also finds the terminating null and would
  // let an empty setting through.
  return letter && std::strchr("SHDNIB", letter) ? letter : 'S';
}

void copy_code(char (&target)[11], const char* source) { std::snprintf(target, sizeof target, "%.10s", source); }

}  // namespace

void po_tran_codes_default(pohead_rec* header, podet_rec* line, const plsupp_rec* supplier) {
  for (int i = 0; i < 3; ++i) {
    const char letter = source_letter(source_keys[i]);
    if (line) {
      if (letter == 'S' || letter == 'I') copy_code(line->tran_codes[i], header->tran_codes[i]);
      else if (letter == 'B' || letter == 'D') copy_code(line->tran_codes[i], supplier->tran_codes[i]);
    } else if (letter == 'S' || letter == 'H' || letter == 'B') {
      // With D the header keeps its own code, and only the lines take the supplier's.
      copy_code(header->tran_codes[i], supplier->tran_codes[i]);
    }
  }
}
