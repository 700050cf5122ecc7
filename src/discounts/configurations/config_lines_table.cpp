// The dictionary definition of the configuration lines.
#include "src/discounts/configurations/config_lines_table.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the column layout of the configuration lines as this static object is constructed,
// before any line is read through the dictionary. The offsets must agree with the packed
// opdtcon_rec: code and line number fill bytes 0 to 23, byte 24 is the key's terminator, and
// quantity at 112 plus 8 bytes ends at 120.
const dictionary::Registration opdtcon_table({opdtcon_file, "opdtcon", "opdtcon.m", "OPFILESDD",
                                              "Configuration lines", 'S', int(opdtcon_size),
                                              {{"config_code", 1, 0, 20},
                                               {"line_no", 1, 20, 4},
                                               {"line_kind", 1, 25, 1},
                                               {"warehouse", 1, 26, 3},
                                               {"product", 1, 29, 21},
                                               {"long_desc", 1, 50, 41},
                                               {"short_desc", 1, 91, 21},
                                               {"quantity", 5, 112, 8}},
                                              {{"opdtcon_key", {"config_code", "line_no"}, true}},
                                              {}});

}  // namespace
