// The print progress window "spool_tickover" that the printing programs show
// while they spool documents: what is printed and how many so far.
#pragma once

// Opens the window with the text of the message key in its field "action"
// and shows it at once.
void open_spool_tickover(const char* message_key);
// Closes the window.
void close_spool_tickover();
// Puts the text (such as the documents printed so far) into the field
// "records_spooled" and shows it at once.
void spool_tickover_count(const char* text);
