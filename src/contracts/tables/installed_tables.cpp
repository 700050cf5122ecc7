// Dictionary definitions of the installed-base tables: systems, components,
// meter cards, models, usage types, the serial register and history.
#include "src/contracts/tables/contract_columns.h"
#include "src/contracts/tables/installed_rows.h"

namespace {

using contract_columns::day;
using contract_columns::real;
using contract_columns::text;

// The key is a field of its own here: system takes 11 bytes, but the column covers only the 10
// before the terminator, the same width the system number has inside the component, meter and
// history keys. The arrays are flattened into numbered columns, detail_location in steps of 33
// from 74 and analysis_code in steps of 11 from 272. Four lines of 33 end at 206, where order_date
// begins.
const dictionary::Registration rbinsys_definition({
    rbinsys_file, "rb_system", "rbinsys.m", "RBFILESDD", "Installed systems", 'S', sizeof(rbinsys_rec),
    {text("system_number", 0, 10), text("description", 11, 41), text("system_status", 52, 2),
     text("status_description", 54, 11), text("location", 65, 9), text("detail_location1", 74, 33),
     text("detail_location2", 107, 33), text("detail_location3", 140, 33), text("detail_location4", 173, 33),
     day("order_date", 206), text("order_number", 210, 11), day("birth_date", 221), day("date_required", 225),
     day("date_despatched", 229), day("date_installed", 233), day("warranty_start_date", 237),
     day("warranty_end_date", 241), real("warranty_term", 245), text("warranty_term_unit", 253, 4),
     day("disposal_date", 257), text("disposal_reason", 261, 11), text("analysis_code1", 272, 11),
     text("analysis_code2", 283, 11), text("analysis_code3", 294, 11), text("analysis_code4", 305, 11),
     text("analysis_code5", 316, 11), text("analysis_code6", 327, 11), text("owner", 338, 9),
     text("territory", 347, 11), text("district", 358, 11)},
    {{"rbinsys_key", {"system_number"}, true}},
    {}});

// The indexes stand in the order of the key numbers given with rbincom_rec, so inserting one
// before another would break that match. Only the first is built from the key array at the start
// of the row; the other two point at ordinary fields, so changing a model, serial or asset number
// also changes the row's place in those indexes.
const dictionary::Registration rbincom_definition({
    rbincom_file, "rb_component", "rbincom.m", "RBFILESDD", "Installed components", 'S', sizeof(rbincom_rec),
    {text("system_number", 0, 10), text("component_number", 10, 10), text("description", 21, 41),
     text("model_number", 62, 11), text("serial_number", 73, 20), text("asset_no", 94, 14),
     text("warehouse", 109, 3), text("product", 112, 21), text("component_status", 133, 2),
     text("status_description", 135, 11), text("detail_location1", 146, 33), text("detail_location2", 179, 33),
     text("detail_location3", 212, 33), text("detail_location4", 245, 33), day("birth_date", 278),
     day("date_installed", 282), day("warranty_start_date", 286), day("warranty_end_date", 290),
     real("warranty_term", 294), text("warranty_term_unit", 302, 4), day("refurbished_date", 306),
     day("disposal_date", 310), text("disposal_reason", 314, 11), text("analysis_code1", 325, 11),
     text("analysis_code2", 336, 11), text("analysis_code3", 347, 11), text("analysis_code4", 358, 11),
     text("analysis_code5", 369, 11), text("analysis_code6", 380, 11), text("version_number", 391, 11),
     text("send_meter_card", 402, 2), text("meter_cycle", 404, 11)},
    {{"rbincom_key", {"system_number", "component_number"}, true},
     {"rbincom_serial", {"model_number", "serial_number"}, false},
     {"rbincom_asset", {"asset_no"}, false}},
    {}});

// Both key arrays are split into columns: key holds 10 + 10 + 6 + 10 = 36 bytes and a terminator,
// and run_card starts at 37 with the run number, followed by the card number at 47. The day stands
// before the usage type, so the cards of a component are ordered by day first. The columns end at
// byte 57, but the row length stays 529 because reserved_58 belongs to the row.
const dictionary::Registration rbmeter_definition({
    rbmeter_file, "rb_meter_card", "rbmeter.m", "RBFILESDD", "Meter cards", 'S', sizeof(rbmeter_rec),
    {text("system_number", 0, 10), text("component_number", 10, 10), text("effective_date", 20, 6),
     text("usage_type", 26, 10), text("run_number", 37, 10), text("meter_card", 47, 10)},
    {{"rbmeter_key", {"system_number", "component_number", "effective_date", "usage_type"}, true},
     {"rbmeter_card", {"run_number", "meter_card"}, false}},
    {}});

// The columns stop at byte 72, where the unit of warranty_term ends. The remaining 13 bytes are
// reserved_72, which has no column but is counted in the row length of 85.
const dictionary::Registration rbmod_definition({
    rbmod_file, "rb_model", "rbmod.m", "RBFILESDD", "Models", 'S', sizeof(rbmod_rec),
    {text("model_number", 0, 10), text("description", 11, 41), day("warranty_start_date", 52),
     day("warranty_end_date", 56), real("warranty_term", 60), text("warranty_term_unit", 68, 4)},
    {{"rbmod_key", {"model_number"}, true}},
    {}});

// The key pairs a model with a usage type, so a model has one row for each usage type allowed for
// it. The count of average_period is at 40 and its unit at 48, which leaves maximum_reading at 52.
const dictionary::Registration rbausm_definition({
    rbausm_file, "rb_allowed_usage", "rbausm.m", "RBFILESDD", "Usage types of models", 'S', sizeof(rbausm_rec),
    {text("model_number", 0, 10), text("usage_type", 10, 10), text("part_type", 21, 11),
     real("average_usage", 32), real("average_period", 40), text("average_period_unit", 48, 4),
     real("maximum_reading", 52)},
    {{"rbausm_key", {"model_number", "usage_type"}, true}},
    {}});

// The first 20 key bytes are laid out like the rbausm key, so the items of one model and usage
// type follow each other. The sequence is right-justified in 5 bytes, which keeps 9 ahead of 10 in
// text order.
const dictionary::Registration rbaism_definition({
    rbaism_file, "rb_allowed_item", "rbaism.m", "RBFILESDD", "Allowed items of models", 'S', sizeof(rbaism_rec),
    {text("model_number", 0, 10), text("usage_type", 10, 10), text("item_sequence", 20, 5)},
    {{"rbaism_key", {"model_number", "usage_type", "item_sequence"}, true}},
    {}});

// The number of decimals is kept as text, one character and a terminator, so it has to be
// converted before use: a usage type stored with "1" prints 2.5 with one decimal. The tolerance is
// a contract_period and so takes two columns, the count at 63 and the unit at 71.
const dictionary::Registration rbutype_definition({
    rbutype_file, "rb_usage_type", "rbutype.m", "RBFILESDD", "Usage types", 'S', sizeof(rbutype_rec),
    {text("usage_type", 0, 10), text("description", 11, 41), text("unit_code", 52, 7),
     text("decimal_places", 59, 2), text("record_against", 61, 2), real("tolerance", 63),
     text("tolerance_unit", 71, 4), text("metered", 75, 2)},
    {{"rbutype_key", {"usage_type"}, true}},
    {}});

// The whole row is its key: 10 bytes of model, 20 of serial and a terminator, 31 in all. The
// model_serial field of rbcomph has the same layout.
const dictionary::Registration rbmodsr_definition({
    rbmodsr_file, "rbmodsr", "rbmodsr.m", "RBFILESDD", "Model and serial register", 'S', sizeof(rbmodsr_rec),
    {text("model_number", 0, 10), text("serial_number", 10, 20)},
    {{"rbmodsr_key", {"model_number", "serial_number"}, true}},
    {}});

// The sequence after the day tells apart several history rows of one component on the same day,
// and right-justifying it in 6 bytes keeps 2 ahead of 10. Unlike in rbmodsr, model and serial form
// a single column of 31 bytes here, so a search by rbcomph_serial needs the model padded to 10
// characters before the serial.
const dictionary::Registration rbcomph_definition({
    rbcomph_file, "rbcomph", "rbcomph.m", "RBFILESDD", "Component history", 'S', sizeof(rbcomph_rec),
    {text("system_number", 0, 10), text("component_number", 10, 10), text("effective_date", 20, 6),
     text("history_sequence", 26, 6), text("model_serial", 33, 31), text("component_status", 64, 2),
     day("date_installed", 66), day("effective_to", 70)},
    {{"rbcomph_key", {"system_number", "component_number", "effective_date", "history_sequence"}, true},
     {"rbcomph_serial", {"model_serial"}, false}},
    {}});

}  // namespace
