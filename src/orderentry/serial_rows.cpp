// The dictionary definition of opserial.m.
#include "src/orderentry/serial_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Describes the serial-number row to the dictionary when static objects are initialised: two
// character fields and two keys, the second of which finds a number across orders.
const dictionary::Registration opserial_definition({
    opserial_file, "opserial", opserial_table, opserial_directory_key, "Serial numbers of order lines", 'S',
    sizeof(opserial_rec),
    {DICTIONARY_FIELD_CHARS("line_key", 1, opserial_rec, key), DICTIONARY_FIELD_CHARS("serial_no", 1, opserial_rec, serial_no)},
    {{"by_line_key", {"line_key"}, true}, {"by_serial_no", {"serial_no"}, false}},
    {}});

}  // namespace
