// Captions of code fields and the names of their label fields on forms.
#pragma once

// The text of message "c_" + the name cut to 18 characters. The text is the
// message store's: use or copy it before many more messages are read.
const char* code_msg(const char* name);

// The name cut to 18 characters and "_:": the label field of a field. One of
// 20 buffers used in turn, so 20 results stay valid at once.
const char* field_label_name(const char* name);

// 1 unless the text begins with "%%", the mark of a message no file holds.
int not_double_percent(const char* text);
