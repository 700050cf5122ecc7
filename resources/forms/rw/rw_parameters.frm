# Report parameter entry: one row per parameter, its prompt and its value;
# and the list of a parameter's allowed values.
form parameter_entry
  text 1 2 "Report parameters"
  text 1 40 "Report"
  field report_no 1 48 8
  text 1 58 "Batch"
  field batch_no 1 65 8
  array prompt 3 2 30 18
  array value 3 34 45 18
end
form default_help
  text 2 40 "Allowed values"
  array valid 4 40 38 16
end
