// Within the apportionment: the order lines a hierarchy-limited scheme
// covers (rows of opheadsc.m), the quantity of an order's lines in a
// hierarchy, and the band of a threshold charge.
#pragma once

#include <functional>

struct cgchcode_rec;
struct cgrepos_rec;
struct cg_apportion_rec;
struct opdet_rec;

// The longest unit or hierarchy a threshold's criteria may quote.
inline constexpr int cg_threshold_text = 11;

// True when opheadsc.m holds rows of the scheme (key 2).
bool cg_scheme_has_lines(const char* scheme);
// True when the scheme's row of the line key (14) exists (key 1).
bool cg_scheme_line_exists(const char* scheme, const char* line_key);
// Writes the scheme's row of the line with its value, unless it exists.
void cg_record_scheme_line(const char* scheme, const opdet_rec& line);

// The quantity of the order's stock lines without line history whose
// product belongs to the hierarchy (despatched for a despatched line, else
// ordered, in selling units), each converted into the unit; with a scheme
// each counted line is recorded for it. A line that does not convert is
// left out and handed to the routine given.
double cg_hierarchy_quantity(const char* unit, const char* hierarchy, const char* order_no,
                             const char* record_scheme,
                             const std::function<void(const opdet_rec&)>& not_converted = {});

// The cumulative-threshold flag of the charge (-1 or 0) and its band into
// the record; with the unit "ENQUIRY" the unit and hierarchy (buffers of
// cg_threshold_text + 1) are replaced by those its criteria quote.
int CGThresholdBand(char* hierarchy, char* unit, cg_apportion_rec* record, const cgchcode_rec* code,
                    const cgrepos_rec* row);
// The unit and hierarchy the first criteria row of the rate line (its
// 16-character key) quotes: true with both, else false with both empty (a
// quoted text longer than cg_threshold_text is refused).
bool CGThresholdCriteria(const char* rate_line_key, char* unit, char* hierarchy);
