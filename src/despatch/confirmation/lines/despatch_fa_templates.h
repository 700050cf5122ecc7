// The fixed-asset templates of a despatched line kept in step with its
// despatch: the identity of the goods, the despatch value and date, and the
// templates a reduced quantity no longer needs.
#pragma once

struct ophead_rec;
struct opdet_rec;
struct stock_rec;

// At the despatch of a stock line with templates: each template takes the
// product's model number and, for a serial product, the next issued serial
// number (others a blank serial), with blank system and component numbers.
void update_line_templates(const ophead_rec* header, const opdet_rec& line, const stock_rec& stock);

// After the stock update of a despatched line: templates valued from cost
// ("N") take the line's cost, those valued from price ("D", with
// "OPDSPLUPD" "YES") its net price, in the base currency ("/" divides by
// the order's rate, else multiplies), with the despatch date when
// "OPFATAUTOD" is "YES". rate 0 or an empty currency leaves amounts as
// they are. A missing template is passed over; one another user holds is
// waited for within the run's bound, past which (or when it cannot be read)
// the order's document fails.
void update_template_values(const opdet_rec& line, const char* currency_code, double rate, char rate_operator,
                            const ophead_rec& header);

// Deletes the line's link rows after the first keep, with their templates;
// held rows are waited for as above.
void trim_line_templates(const char* line_key, int keep);
