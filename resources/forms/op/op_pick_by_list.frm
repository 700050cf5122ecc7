# Despatch by pick list: the pick list or EDI pick file, the action for one
# order of the list, and the run summary.
form main
  text  5 10 "Pick list"
  field pick_list 5 40 10
  field edi_file_prompt 7 10 28
  field edi_file_name 7 40 10
  field batch_info_prompt 9 10 28
  field batch_info_yn 9 40 1
  field report_only_prompt 10 10 28
  field report_only_yn 10 40 1
  field desp_less_prompt 11 10 28
  field desp_less_flag 11 40 1
end
form pick_options
  text  8 10 "Order"
  field order_number 8 30 10
  text 10 10 "Fully picked"
  field fully_picked 10 30 1
  text 11 10 "Partially picked"
  field partially_picked 11 30 1
  text 12 10 "Not picked"
  field not_picked 12 30 1
end
form run_summary
  text  6 10 "Orders read"
  field order_reads 6 40 8
  text  7 10 "Orders fully picked"
  field order_fully_picked 7 40 8
  text  8 10 "Orders part picked"
  field order_part_picked 8 40 8
  text  9 10 "Orders skipped"
  field order_skipped 9 40 8
  text 10 10 "Orders despatched"
  field order_despatched 10 40 8
  text 11 10 "Orders failed"
  field order_failed 11 40 8
end
