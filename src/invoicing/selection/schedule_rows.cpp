// The dictionary definitions of the delivery-schedule tables.
#include "src/invoicing/selection/schedule_rows.h"

#include "platform/core/dictionary/dictionary.h"
#include "src/common/lines/schedule_line_values.h"

namespace {

const dictionary::Registration sohead_definition({
    sohead_file, "sohead", "sohead.m", "SOFILESDD", "Delivery schedule headers", 'S', sizeof(sohead_rec),
    {{"schedule_key", 1, offsetof(sohead_rec, key), sohead_key_length},
     {"last_despatch", 1, offsetof(sohead_rec, last_despatch_date), 10}},
    {{"sohead_key", {"schedule_key"}, true}},
    {}});

const dictionary::Registration sodet_definition({
    sodet_file, "sodet", "sodet.m", "SOFILESDD", "Delivery schedule details", 'S', sizeof(sodet_rec),
    {{"detail_key", 1, offsetof(sodet_rec, key), sodet_key_length},
     {"warehouse", 1, offsetof(sodet_rec, warehouse), 3},
     {"product", 1, offsetof(sodet_rec, product), 21},
     {"description", 1, offsetof(sodet_rec, description), 41},
     {"last_despatch", 1, offsetof(sodet_rec, last_despatch_date), 10},
     {"quantity", 5, offsetof(sodet_rec, quantity), 8},
     {"despatched", 5, offsetof(sodet_rec, despatched_total), 8},
     {"invoiced_value", 5, offsetof(sodet_rec, invoiced_value_total), 8},
     {"last_invoice_qty", 5, offsetof(sodet_rec, last_invoice_qty), 8},
     {"tu_despatched", 5, offsetof(sodet_rec, tu_despatched_total), 8},
     {"last_invoice_tu_qty", 5, offsetof(sodet_rec, last_invoice_tu_qty), 8}},
    {{"sodet_key", {"detail_key"}, true}},
    {}});

const dictionary::Registration sosdet_definition({
    sosdet_file, "sosdet", "sosdet.m", "SOFILESDD", "Delivery schedule order links", 'S', sizeof(sosdet_rec),
    {{"detail_key", 1, offsetof(sosdet_rec, detail_key), 18},
     {"link_ref", 1, offsetof(sosdet_rec, link_ref), 30},
     {"delivery_point", 1, offsetof(sosdet_rec, delivery_point), 10},
     {"status", 1, offsetof(sosdet_rec, status), 2},
     {"invoice_date", 1, offsetof(sosdet_rec, invoice_date), 10},
     {"order_no", 1, offsetof(sosdet_rec, order_no), sosdet_order_key_length},
     {"requested_qty", 5, offsetof(sosdet_rec, requested_qty), 8},
     {"invoiced_tu_qty", 5, offsetof(sosdet_rec, invoiced_tu_total), 8}},
    {{"sosdet_key", {"detail_key", "link_ref"}, true}, {"sosdet_order", {"order_no"}, false}},
    {}});

}  // namespace
