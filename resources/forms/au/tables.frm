# Audit trail forms: the notes of an audited operation, and whether the rows
# of an enclosing event shall have notes.
form Aaudit_notes_entry
  field notes_event_desc 2 3 76
  field notes_super_desc 3 3 76
  text  5 3 "Table"
  field table_name 5 16 20
  text  5 40 "Reference"
  field audit_reference 5 52 12
  field audit_event 5 66 1
  field key_column_name1 7 3 20
  field key_column_value1 7 24 30
  field key_column_name2 8 3 20
  field key_column_value2 8 24 30
  field key_column_name3 9 3 20
  field key_column_value3 9 24 30
  field key_column_name4 10 3 20
  field key_column_value4 10 24 30
  field notes_for 12 3 40
  field notes_column_name 12 44 20
  field column_value_: 13 3 20
  field column_value 13 24 54
  field prev_column_value_: 14 3 20
  field prev_column_value 14 24 54
  text  16 3 "Notes type"
  field notes_type 16 16 3
  field notes_type_desc 16 24 30
  text  17 3 "Notes code"
  field notes_code 17 16 10
  field notes_code_desc 17 28 50
  field notes_text1 19 3 60
  field notes_text2 20 3 60
  field options 22 3 76
end

form Aaudit_notes_sub
  field notes_super_desc 4 3 76
  text  6 3 "Table"
  field table_name 6 16 20
  text  7 3 "Event"
  field audit_event 7 16 1
  text  8 3 "Reference"
  field super_audit_ref 8 16 12
  text  10 3 "Notes for every row (Y/N)"
  field sub_audit_notes 10 30 1
  field options 22 3 76
end

# The audit enquiry screens: the head of a row, the browses of its columns,
# its events and an event's values (a normal form under a head of up to 8
# key columns, a big one, "Abig_", for keys of up to 4), one column, the
# event's head and its notes. One column and the notes stand over a browse:
# blank texts hide what lies beneath them.
form Arow_head
  text  3 2 "Table"
  field table_name 3 9 20
  field table_description 3 31 48
  field comment 4 2 78
  array key_column_name 5 2 20 8
  field key_column_value1 5 24 55
  field key_column_value2 6 24 55
  field key_column_value3 7 24 55
  field key_column_value4 8 24 55
  field key_column_value5 9 24 55
  field key_column_value6 10 24 55
  field key_column_value7 11 24 55
  field key_column_value8 12 24 55
end

form Arow
  text  13 2 "Column"
  text  13 24 "Value"
  array column_name 14 2 20 9
  array column_value 14 24 55 9
  array end_of_file 14 2 20 9
end

form Abig_row
  text  9 2 "Column"
  text  9 24 "Value"
  array column_name 10 2 20 13
  array column_value 10 24 55 13
  array end_of_file 10 2 20 13
end

form Aaudit_events
  text  13 2 "Reference"
  text  13 17 "Event"
  text  13 39 "User"
  text  13 51 "Program"
  text  13 64 "Date"
  text  13 73 "Time"
  array audit_reference 14 2 12 9
  array audit_event 14 15 1 9
  array name_or_event 14 17 18 9
  array by 14 36 2 9
  array audit_user 14 39 8 9
  array in 14 48 2 9
  array audit_program 14 51 12 9
  array audit_date 14 64 8 9
  array audit_time 14 73 8 9
  array end_of_file 14 17 20 9
end

form Abig_audit_events
  text  9 2 "Reference"
  text  9 17 "Event"
  text  9 39 "User"
  text  9 51 "Program"
  text  9 64 "Date"
  text  9 73 "Time"
  array audit_reference 10 2 12 13
  array audit_event 10 15 1 13
  array name_or_event 10 17 18 13
  array by 10 36 2 13
  array audit_user 10 39 8 13
  array in 10 48 2 13
  array audit_program 10 51 12 13
  array audit_date 10 64 8 13
  array audit_time 10 73 8 13
  array end_of_file 10 17 20 13
end

form Aaudit_row
  text  13 2 "Column"
  text  13 23 "Value"
  text  13 50 "Previous value"
  array column_name 14 2 20 9
  array column_value 14 23 26 9
  array prev_column_value 14 50 26 9
  array value_changed 14 78 1 9
  array end_of_file 14 2 20 9
end

form Abig_audit_row
  text  9 2 "Column"
  text  9 23 "Value"
  text  9 50 "Previous value"
  array column_name 10 2 20 13
  array column_value 10 23 26 13
  array prev_column_value 10 50 26 13
  array value_changed 10 78 1 13
  array end_of_file 10 2 20 13
end

form Aaudit_event
  text  3 2 "Table"
  field table_name 3 9 20
  field table_description 3 31 30
  field option_name 3 62 18
  text  4 2 "Event"
  field audit_reference 4 9 12
  field audit_event 4 22 1
  field name_or_event 4 24 30
  field event_name_desc 4 55 25
  array key_column_name 5 2 20 8
  field key_column_value1 5 23 20
  field key_column_value2 6 23 20
  field key_column_value3 7 23 20
  field key_column_value4 8 23 20
  field key_column_value5 9 23 20
  field key_column_value6 10 23 20
  field key_column_value7 11 23 20
  field key_column_value8 12 23 20
  text  5 45 "User"
  field audit_user 5 51 8
  text  5 61 "Date"
  field audit_date 5 66 8
  text  6 45 "Program"
  field audit_program 6 53 27
  text  7 45 "Time"
  field audit_time 7 51 8
  text  7 61 "Saved"
  field audit_saved 7 67 1
  text  7 70 "Notes"
  field maybe_notes 7 76 1
  field super_audit_ref_: 8 45 14
  field super_audit_ref 8 60 12
end

form Aaudit_column
  text  15 1 "                                                                                "
  text  16 1 "                                                                                "
  text  17 1 "                                                                                "
  text  18 1 "                                                                                "
  text  19 1 "                                                                                "
  text  16 2 "Column"
  field column_name 16 18 20
  text  17 2 "Value"
  field column_value 17 18 62
  field prev_column_value_: 18 2 15
  field prev_column_value 18 18 62
end

form Aaudit_notes
  text  13 1 "                                                                                "
  text  14 1 "                                                                                "
  text  15 1 "                                                                                "
  text  16 1 "                                                                                "
  text  17 1 "                                                                                "
  text  18 1 "                                                                                "
  text  19 1 "                                                                                "
  text  20 1 "                                                                                "
  text  21 1 "                                                                                "
  text  22 1 "                                                                                "
  text  14 2 "Notes type"
  field notes_type 14 18 3
  field notes_type_desc 14 23 30
  field notes_code_: 15 2 15
  field notes_code 15 18 10
  field notes_code_desc 15 30 48
  field free_text_: 16 2 15
  field notes_text1 16 18 60
  field notes_text2 17 18 60
  field notes_column_name_: 19 2 15
  field notes_column_name 19 18 20
  field col_notes_type 20 18 3
  field col_notes_type_desc 20 23 30
  field col_notes_code_: 21 2 15
  field col_notes_code 21 18 10
  field col_notes_code_desc 21 30 48
  field col_free_text_: 22 2 15
  field col_notes_text1 22 18 60
end

# The archive history: the order of the browse of archive runs, the entry of
# the set and path of a new archive copy, and the enquiry of one run.
form Aarchive_browse_pick
  text  6 30 "Browse archive runs by"
  array text 8 30 20 4
end

form Aarchive_set_entry
  text  3 2 "Table"
  field main_table 3 18 20
  text  4 2 "Latest archive run"
  text  5 2 "Set"
  field archive_set 5 18 3
  text  6 2 "Instance"
  field set_instance 6 18 6
  text  7 2 "Number"
  field archive_number 7 18 6
  text  8 2 "Table"
  field table_name 8 18 20
  text  9 2 "Description"
  field table_description 9 18 48
  text  10 2 "Date"
  field archive_date 10 18 8
  text  11 2 "Reference"
  field audit_reference 11 18 12
  text  12 2 "File"
  field archive_file 12 18 8
  text  13 2 "Path"
  field archive_path 13 18 30
  text  14 2 "User"
  field archive_user 14 18 8
  text  15 2 "Time"
  field archive_time 15 18 8
  text  16 2 "Completed"
  field completed 16 18 1
  text  17 2 "Rows written"
  field rows_written 17 18 10
  text  18 2 "Rows missed"
  field rows_missed 18 18 10
  text  20 2 "Archive set"
  field archive_set_enter 20 18 3
  text  21 2 "Archive path"
  field archive_path_enter 21 18 30
end

form Aarchive_enquiry
  text  3 2 "Set"
  field archive_set 3 18 3
  text  4 2 "Instance"
  field set_instance 4 18 6
  text  5 2 "Number"
  field archive_number 5 18 6
  text  6 2 "Table"
  field table_name 6 18 20
  text  7 2 "Description"
  field table_description 7 18 48
  text  8 2 "Date"
  field archive_date 8 18 8
  text  9 2 "Reference"
  field audit_reference 9 18 12
  text  10 2 "File"
  field archive_file 10 18 8
  text  11 2 "Path"
  field archive_path 11 18 30
  text  12 2 "User"
  field archive_user 12 18 8
  text  13 2 "Time"
  field archive_time 13 18 8
  text  14 2 "Completed"
  field completed 14 18 1
  text  15 2 "Rows written"
  field rows_written 15 18 10
  text  16 2 "Rows missed"
  field rows_missed 16 18 10
  text  19 2 "The file is now in"
  field archive_path_now 19 22 30
end

form Ajoins
  text  3 2 "Links of"
  field table_name 3 12 20
  text  5 2 "Link"
  text  5 23 "Join"
  text  5 38 "Related table"
  text  5 53 "Column"
  text  5 66 "Key"
  array join_or_table 6 2 20 15
  array join_name 6 23 14 15
  array related_table 6 38 14 15
  array first_column 6 53 12 15
  array key 6 66 14 15
  array end_of_file 6 2 20 15
end
