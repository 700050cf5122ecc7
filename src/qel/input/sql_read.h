// The SQL path of a select input: its statement run by the storage layer,
// every row fetched into a row file that the input then delivers from.
#pragma once

namespace qel {

struct input_entry;
struct rvalfile;

// The input's rows, in the order asked for, in a row file positioned at its
// first row; null (with a warning saying why) when the statement could not
// be built or run, and the native engine reads the input then.
rvalfile* sql_read_rows(input_entry& entry);

}  // namespace qel
