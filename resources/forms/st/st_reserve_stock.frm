# The project reservations of stock: the entry of a whole item
# (res_quantity) or one batch (res_btch_qty), the take-over from other
# projects, and the four summaries.
form res_quantity
  text   3 2 "Stock item"
  field  stock_code 3 20 22
  field  stk_desc 3 44 20
  text   4 2 "Project"
  field  this_project 4 20 20
  field  this_prj_desc 4 42 36
  text   5 2 "Batch"
  field  batch_num 5 20 22
  field  batch_code 5 44 10
  text   7 2 "Reserved for it"
  field  num_units 7 20 12
  text   8 2 "Other projects"
  field  res_units 8 20 12
  text   9 2 "Free"
  field  free_units 9 20 12
  field  stk_units 9 34 6
  text   11 2 "New reservation"
  field  new_res_qty 11 20 10
  field  units 11 34 6
end
form res_btch_qty
  text   3 2 "Stock item"
  field  stock_code 3 20 22
  field  stk_desc 3 44 20
  text   4 2 "Project"
  field  this_project 4 20 20
  field  this_prj_desc 4 42 36
  text   5 2 "Batch"
  field  batch_num 5 20 22
  field  batch_code 5 44 10
  text   7 2 "Reserved for it"
  field  num_units 7 20 12
  text   8 2 "Other projects"
  field  res_units 8 20 12
  text   9 2 "Free"
  field  free_units 9 20 12
  field  stk_units 9 34 6
  text   11 2 "New reservation"
  field  new_res_qty 11 20 10
  field  units 11 34 6
end
form res_take_over
  text   12 2 "Increase"
  field  extra 12 20 12
  field  free_title 12 40 16
  field  res_from_free 12 58 10
  text   13 2 "Project              Reserved     Take"
  array  project_code 14 2 20 10
  array  p_res 14 23 12 10
  array  steal 14 36 12 10
end
form prj_summary
  text   3 2 "Project"
  field  project_code 3 12 20
  field  prj_desc 3 34 40
  text   5 2 "Stock item             Description          Free        Project     Others"
  array  stock_code 6 2 22 10
  array  stk_desc 6 25 20 10
  array  free 6 46 11 10
  array  p_res 6 58 11 10
  array  o_res 6 70 10 10
end
form stk_summary
  text   3 2 "Stock item"
  field  stock_code 3 14 22
  field  stk_desc 3 38 20
  text   4 2 "Free"
  field  free 4 14 12
  text   4 30 "Allocated"
  field  alloc_sales 4 42 12
  text   6 2 "Project              Description                              Reserved"
  array  project_code 7 2 20 10
  array  prj_desc 7 23 40 10
  array  p_res 7 64 12 10
end
form prj_stk_summary
  text   3 2 "Stock item"
  field  stock_code 3 14 22
  text   3 40 "Project"
  field  project_code 3 50 20
  text   4 2 "Showing"
  field  disp_mode 4 14 24
  text   5 2 "Required"
  field  tot_p_req 5 14 12
  text   5 28 "Reserved"
  field  tot_p_res 5 38 12
  text   5 52 "Free"
  field  tot_free 5 58 12
  text   7 2 "Batch       Project     Others      Free        Changed"
  array  batch_num 8 2 10 10
  array  p_res 8 14 11 10
  array  o_res 8 26 11 10
  array  free 8 38 11 10
  array  last_modified 8 50 20 10
end
form batch_summary
  text   3 2 "Stock item"
  field  stock_code 3 14 22
  field  stk_desc 3 38 20
  text   4 2 "Batch"
  field  batch_num 4 14 10
  text   4 28 "Free"
  field  free 4 34 12
  text   4 48 "Allocated"
  field  alloc_sales 4 58 12
  text   6 2 "Project              Description                              Reserved"
  array  project_code 7 2 20 10
  array  prj_desc 7 23 40 10
  array  p_res 7 64 12 10
end
