# The transport-planning export program: the batch and its export file.
form main
  text   3  3 "Batch"
  field  batch_number 3 22 8
  text   4  3 "Description"
  field  batch_desc 4 22 40
  text   5  3 "Plan date"
  field  trans_plan_date 5 22 8
  field  trans_plan_day 5 32 15
  text   7  3 "Export directory"
  field  filepath 7 22 32
  text   8  3 "File name"
  field  filename 8 22 8
end

# The ranges of a new batch or of orders added to one.
form create_new_batch
  text   2  3 "Batch"
  field  batch_number 2 22 8
  field  trans_plan_date 2 32 8
  field  trans_plan_day 2 42 15
  text   3  3 "Description"
  field  batch_desc 3 22 40
  text   4 22 "From"
  text   4 45 "To"
  text   5  3 "Order"
  field  order_no_from 5 22 10
  field  order_no_to 5 45 10
  text   6  3 "Customer order"
  field  cust_order_from 6 22 20
  field  cust_order_to 6 45 20
  text   7  3 "Order status"
  field  status_from 7 22 1
  field  status_to 7 45 1
  text   8  3 "Carrier"
  field  carrier_from 8 22 10
  field  carrier_to 8 45 10
  text   9  3 "Delivery method"
  field  del_meth_from 9 22 10
  field  del_meth_to 9 45 10
  text  10  3 "Region"
  field  region_from 10 22 6
  field  region_to 10 45 6
  text  11  3 "Territory"
  field  territory_from 11 22 6
  field  territory_to 11 45 6
  text  12  3 "Industrial class"
  field  ind_class_from 12 22 6
  field  ind_class_to 12 45 6
  text  13  3 "Plan zone"
  field  zone_from 13 22 10
  field  zone_to 13 45 10
  text  14  3 "Priority"
  field  priority_from 14 22 1
  field  priority_to 14 45 1
  text  15  3 "Account"
  field  account_from 15 22 8
  field  account_to 15 45 8
  text  16  3 "Alpha code"
  field  alpha_from 16 22 8
  field  alpha_to 16 45 8
  text  17  3 "Customer analysis"
  array  analcode_from 17 22 10 3
  array  analcode_to 17 45 10 3
end

form more_create_ranges
  text   3 22 "From"
  text   3 45 "To"
  text   4  3 "Required date"
  field  req_date_from 4 22 8
  field  req_date_to 4 45 8
  text   5  3 "Order analysis"
  array  order_anal_from 5 22 10 3
  array  order_anal_to 5 45 10 3
  text   8  3 "Warehouse"
  field  warehouse_from 8 22 2
  field  warehouse_to 8 45 2
  text   9  3 "Product"
  field  product_from 9 22 20
  field  product_to 9 45 20
  field  product_grp_prompta 10 3 18
  field  product_grp_promptb 11 3 18
  field  product_grp_promptc 12 3 18
  array  product_grp_from 10 22 10 3
  array  product_grp_to 10 45 10 3
  field  product_grp_promptd 13 3 18
  field  product_grp_prompte 14 3 18
  field  product_grp_promptf 15 3 18
  field  product_grpd_from 13 22 10
  field  product_grpd_to 13 45 10
  field  product_grpe_from 14 22 10
  field  product_grpe_to 14 45 10
  field  product_grpf_from 15 22 10
  field  product_grpf_to 15 45 10
end

form progress_ind
  text  20  3 "Selected"
  field selected 20 22 6
  text  21  3 "Order"
  field order_no 21 22 10
end
