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
