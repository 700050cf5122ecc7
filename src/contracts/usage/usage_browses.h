// Look-ups of usage types and of the usage types of meter models.
#pragma once

// rbutype.m from the code; on F9 the code copied back (when a buffer was
// given) and -1, else 0.
int usage_type_browse(char* code);
// rbausm.m from model + usage type; on F9 both copied back and -1, else 0.
int meter_model_browse(char* model, char* usage_type);
// The width of the longest period-unit text, worked out once per run.
int period_unit_text_width();
