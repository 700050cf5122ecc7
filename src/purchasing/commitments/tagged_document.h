// Purchase documents as the commitment routines take them: a kind byte ('R'
// requisition, 'O' order) followed by a copy of the header or of the line.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t requisition_header_size = 595;
inline constexpr std::size_t order_header_size = 681;
inline constexpr std::size_t requisition_line_size = 316;
inline constexpr std::size_t order_line_size = 640;
inline constexpr std::size_t tagged_header_size = 1 + order_header_size;
inline constexpr std::size_t tagged_line_size = 1 + order_line_size;

// Copies the document of length bytes behind its kind byte into out.
void tag_document(char kind, const void* document, std::size_t length, char* out);
// The company of a tagged header (requisition offset 62, order offset 317),
// without trailing blanks.
std::string tagged_company(const char* tagged_header);

// Where the commitment routines find their fields in a tagged document's
// copy (after the kind byte): requisition or order, header or line.
struct tagged_offsets {
  int description;  // of a line
  int currency;     // of a header
  int rate;         // of a header: a double
  int year_shift;   // of a header: "N" next, "P" previous year
  int decimals;     // of a line: the one-digit decimals of its rate
};
const tagged_offsets& tagged_offsets_of(const char* tagged);
