// The usage type of a consumable order line ("C"): the types a product's
// model allows, their choice and the usage class the type gives the line.
#pragma once

struct line_ctx;
struct rbausm_rec;

// 1 when the usage type of the model's row is on file (rbutype.m) and
// offered (its metered flag "N").
int usage_type_offered(const rbausm_rec* row);

// The number of offered usage types of the model: 0, 1 (copied into
// usage_type, 11 bytes) or 2 for two or more.
int usage_types_allowed(const char* model, char* usage_type);

// The browse of the model's offered usage types from the current one; 1
// when one was chosen with F9 (copied into usage_type).
int usage_type_browse(const char* model, char* usage_type);

// For a consumable line: with the usage type blank, or force set, the type
// comes from the model's offered ones (none: "no_allow_usage_type" and 0;
// one: taken; more: the browse). The type's class becomes the line's usage
// class. 1 passed, 0 failed (a type just chosen is blanked again when it is
// not on file). Other lines pass.
int usage_type_check(line_ctx* line, int force);

// The model of the line's product, for its usage types (10 characters).
void line_usage_model(const line_ctx* line, char* model);
