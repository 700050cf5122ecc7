# Purchase orders for subcontracted operations: the ranges of works orders,
# subcontractors, operation dates and projects, and the counts of the run.
form details
  text  4 4 "Raise purchase orders for subcontracted operations"
  text  6 24 "From                  To"
  text  7 4 "Works order"
  field wo_start 7 24 10
  field wo_end 7 46 10
  text  8 4 "Subcontractor"
  field su_start 8 24 8
  field su_end 8 46 8
  text  9 4 "Operation date"
  field dt_start 9 24 8
  field dt_end 9 46 8
  field proj_code_msg 10 4 18
  field pr_start 10 24 20
  field pr_end 10 46 20
  field count_wo 13 4 40
  field count_po 14 4 40
end
