// Label fields of forms: the caption of a code field shown in the field
// named after it with "_:" (see field_label_name).
#pragma once

// The label text of the field on the open form: the caption (code_msg),
// padded with blanks and ended with ":" to fill the label field when it is
// at least two wider than the caption; an empty text when the form has no
// label field for it. One of 20 buffers of 79 bytes used in turn. The status
// code is kept.
const char* field_label_text(const char* form, const char* name);
// Writes the label text into the form's label field.
void put_field_label(const char* form, const char* name);
// Binds field number field_no of the current form, as a display field, to
// the label field and its text (the text stays valid for 19 further calls
// of field_label_text). The result of AccessScreen.
int bind_field_label(int field_no, const char* name);
