// The length of a code laid out by a code structure text.
#include "src/datafile/code_structure_length.h"

#include "src/datafile/code_structure.h"

int code_structure_length(const char* structure) {
  int lengths[kCodeSegments] = {};
  code_structure_parse(structure ? structure : "", lengths);
  int length = 0, segments = 0;
  for (int length_of_segment : lengths) {
    if (length_of_segment <= 0) break;
    length += length_of_segment;
    ++segments;
  }
  return segments ? length + segments - 1 : 0;
}
