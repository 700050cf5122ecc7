// The routines of higher subsystems registered with the data file layer.
#include "src/datafile/upper_calls.h"

DatafileUpperCalls& datafile_upper_calls() {
  static DatafileUpperCalls calls;
  return calls;
}
