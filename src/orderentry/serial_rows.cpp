// The dictionary definition of opserial.m.
#include "src/orderentry/serial_rows.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

const dictionary::Registration opserial_definition({
    opserial_file, "opserial", opserial_table, opserial_directory_key, "Serial numbers of order lines", 'S',
    sizeof(opserial_rec),
    {{"line_key", 1, offsetof(opserial_rec, key), 20}, {"serial_no", 1, offsetof(opserial_rec, serial_no), 20}},
    {{"by_line_key", {"line_key"}, true}, {"by_serial_no", {"serial_no"}, false}},
    {}});

}  // namespace
