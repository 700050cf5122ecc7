# The message panel and the report notice of the capital-allowance
# routines.
form progress
  field progress_msg1 8 10 60
  field progress_msg2 9 10 60
  field progress_msg3 10 10 60
  field progress_msg4 11 10 60
  field progress_msg5 12 10 60
  field progress_msg6 13 10 60
end
form creating_report
  field message 11 20 40
end
