// Dictionary definition of the line history table.
#include "src/cyclor/order_line_history.h"

#include "platform/core/dictionary.h"

namespace {

const dictionary::Registration opdeth_table({opdeth_file, "opdeth", "opdeth.m", "OPFILESDD", "Order line history",
                                             'S', int(sizeof(opdeth_rec)),
                                             {{"line_key", 1, 0, 14},
                                              {"line_key_end", 1, 14, 1},
                                              {"display_key", 1, 15, 14},
                                              {"display_key_end", 1, 29, 1},
                                              {"text", 1, 34, 22}},
                                             {{"opdeth_key", {"line_key"}, true},
                                              {"opdeth_display", {"display_key"}, false}},
                                             {}});

}  // namespace
