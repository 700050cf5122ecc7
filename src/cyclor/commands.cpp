// The package's module record and its two commands.
#include "src/cyclor/commands.h"

#include "src/cyclor/generate_orders.h"
#include "src/cyclor/price_update.h"
#include "src/cyclor/version.h"

const module_descriptor module_record = {CYCLOR_Version, {3, 0, 0}};

const command_entry command_table[] = {
    {"op:opogen", generate_orders},
    {"op:recreprice", cyclor_price_update},
    {nullptr, nullptr},
};
