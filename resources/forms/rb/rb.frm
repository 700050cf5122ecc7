# Forms shared by the service contract programs.
form customer_details
  text   3 2 "Contract"
  field  contract_number 3 14 15
  text   5 2 "Customer"
  field  customer 5 14 8
  field  customer_name 5 24 32
  array  customer_address 6 14 32 5
  field  customer_telephone 11 14 32
  field  customer_currency 11 50 3
  text   12 2 "Exemption"
  field  customer_exempt 12 14 16
  text   13 2 "Bill to"
  field  bill_to 13 14 8
  field  bill_to_name 13 24 32
  array  bill_to_address 14 14 32 5
  field  bill_to_telephone 19 14 32
  field  bill_to_currency 19 50 3
  text   20 2 "Exemption"
  field  bill_to_exempt 20 14 16
end


# The detail of one actual or proposed charge.
form charge_enquiry
  field  customer_name 2 16 32
  text   3 1 "file"
  field  file 3 16 15
  text   4 1 "contract_numbe"
  field  contract_number 4 16 15
  text   5 1 "customer"
  field  customer 5 16 15
  text   6 1 "coverage_group"
  field  coverage_group 6 16 15
  text   7 1 "charge_number"
  field  charge_number 7 16 15
  text   8 1 "system_number"
  field  system_number 8 16 15
  text   9 1 "equip_componen"
  field  equip_component 9 16 15
  text   10 1 "actual_number"
  field  actual_number 10 16 15
  text   11 1 "usage_contract"
  field  usage_contract 11 16 15
  text   12 1 "usage_customer"
  field  usage_customer 12 16 15
  text   13 1 "usage_coverage"
  field  usage_coverage_grp 13 16 15
  text   14 1 "usage_system"
  field  usage_system 14 16 15
  text   15 1 "usage_componen"
  field  usage_component 15 16 15
  text   16 1 "usage_type"
  field  usage_type 16 16 15
  text   17 1 "usage_seq_end"
  field  usage_seq_end 17 16 15
  text   18 1 "usage_seq_star"
  field  usage_seq_start 18 16 15
  text   19 1 "invoice"
  field  invoice 19 16 15
  text   20 1 "bill_to"
  field  bill_to 20 16 15
  text   21 1 "coverage_contr"
  field  coverage_contract 21 16 15
  text   3 32 "from_date"
  field  from_date 3 44 10
  text   4 32 "to_date"
  field  to_date 4 44 10
  text   5 32 "full_from_d"
  field  full_from_date 5 44 10
  text   6 32 "full_to_dat"
  field  full_to_date 6 44 10
  text   7 32 "due_for_inv"
  field  due_for_invoicing 7 44 10
  text   8 32 "date_raised"
  field  date_raised 8 44 10
  text   9 32 "date_revers"
  field  date_reversed 9 44 10
  text   10 32 "debit_or_cr"
  field  debit_or_credit 10 44 10
  text   11 32 "charge_run_"
  field  charge_run_id 11 44 10
  text   12 32 "gl_rule_cod"
  field  gl_rule_code 12 44 10
  text   13 32 "charge_reve"
  field  charge_reversal_id 13 44 10
  text   14 32 "rev_actual_"
  field  rev_actual_number 14 44 10
  text   15 32 "retro_numbe"
  field  retro_number 15 44 10
  text   16 32 "price_categ"
  field  price_category 16 44 10
  text   17 32 "defer_gl_po"
  field  defer_gl_post 17 44 10
  text   18 32 "last_gl_per"
  field  last_gl_period 18 44 10
  text   19 32 "last_gl_yea"
  field  last_gl_year 19 44 10
  text   20 32 "charge_type"
  field  charge_type 20 44 10
  text   3 56 "charge_amount"
  field  charge_amount 4 58 20
  text   5 56 "amount_posted"
  field  amount_posted 6 58 20
  text   7 56 "discount_amount"
  field  discount_amount 8 58 20
  text   9 56 "price"
  field  price 10 58 20
  text   11 56 "discount_percent"
  field  discount_percent 12 58 20
  text   13 56 "price_per"
  field  price_per 14 58 20
  text   15 56 "actual_quantity"
  field  actual_quantity 16 58 20
  text   17 56 "allowance_taken"
  field  allowance_taken 18 58 20
  text   19 56 "real_quantity"
  field  real_quantity 20 58 20
end

# The header of a service contract: its summary and all its fields.
form enter_contract_head
  text   3 1 "Contract"
  field  contract_number 3 13 15
  text   3 30 "Customer"
  field  customer 3 40 8
  field  customer_name 3 50 30
  text   4 1 "Bill to"
  field  bill_to 4 13 8
  field  bill_to_name 4 23 26
  text   4 50 "Renewal st."
  field  renewal_status 4 63 1
  text   5 1 "effective f"
  field  effective_from 5 13 14
  text   5 28 "description"
  field  description 5 40 14
  text   5 55 "customer re"
  field  customer_ref 5 67 13
  text   6 1 "default bil"
  field  default_bill_to 6 13 14
  text   6 28 "effective t"
  field  effective_to 6 40 14
  text   6 55 "maximum usa"
  field  maximum_usage 6 67 13
  text   7 1 "maximum usa"
  field  maximum_usage_type 7 13 14
  text   7 28 "maximum usa"
  field  maximum_usage_ind 7 40 14
  text   7 55 "contract ty"
  field  contract_type 7 67 13
  text   8 1 "contact nam"
  field  contact_name 8 13 14
  text   8 28 "contact tel"
  field  contact_tel 8 40 14
  text   8 55 "contact fax"
  field  contact_fax 8 67 13
  text   9 1 "cancellatio"
  field  cancellation_date 9 13 14
  text   9 28 "last renewa"
  field  last_renewal_date 9 40 14
  text   9 55 "renewal met"
  field  renewal_method 9 67 13
  text   10 1 "renewal ter"
  field  renewal_term 10 13 14
  text   10 28 "renewal ter"
  field  renewal_term_mess 10 40 14
  text   10 55 "renewal not"
  field  renewal_notice 10 67 13
  text   11 1 "renewal not"
  field  renewal_notice_mess 11 13 14
  text   11 28 "contract st"
  field  contract_status 11 40 14
  text   11 55 "status reas"
  field  status_reason 11 67 13
  text   12 1 "signature d"
  field  signature_date 12 13 14
  text   12 28 "estimates a"
  field  estimates_allowed 12 40 14
  text   12 55 "department"
  field  department 12 67 13
  text   13 1 "analysis co"
  field  analysis_code1 13 13 14
  text   13 28 "analysis co"
  field  analysis_code2 13 40 14
  text   13 55 "analysis co"
  field  analysis_code3 13 67 13
  text   14 1 "discount pe"
  field  discount_percent 14 13 14
  text   14 28 "territory"
  field  territory 14 40 14
  text   14 55 "district"
  field  district 14 67 13
  text   15 1 "administrat"
  field  administrator 15 13 14
  text   15 28 "price up al"
  field  price_up_allowed 15 40 14
  text   15 55 "gl rule cod"
  field  gl_rule_code 15 67 13
  text   16 1 "currency"
  field  currency 16 13 14
  text   16 28 "purchase or"
  field  purchase_order 16 40 14
  text   16 55 "po date"
  field  po_date 16 67 13
  text   17 1 "effective t"
  field  effective_term 17 13 14
  text   17 28 "effective u"
  field  effective_unit_mess 17 40 14
  text   17 55 "letter code"
  field  letter_code 17 67 13
end

# Entry of a service contract's header.
form enter_contract_head2
  text   3 1 "Contract"
  field  contract_number 3 13 15
  text   3 30 "Customer"
  field  customer 3 40 8
  field  customer_name 3 50 30
  text   4 1 "Bill to"
  field  bill_to 4 13 8
  field  bill_to_name 4 23 26
  text   4 50 "Renewal st."
  field  renewal_status 4 63 1
  text   5 1 "effective f"
  field  effective_from 5 13 14
  text   5 28 "description"
  field  description 5 40 14
  text   5 55 "customer re"
  field  customer_ref 5 67 13
  text   6 1 "default bil"
  field  default_bill_to 6 13 14
  text   6 28 "effective t"
  field  effective_to 6 40 14
  text   6 55 "maximum usa"
  field  maximum_usage 6 67 13
  text   7 1 "maximum usa"
  field  maximum_usage_type 7 13 14
  text   7 28 "maximum usa"
  field  maximum_usage_ind 7 40 14
  text   7 55 "contract ty"
  field  contract_type 7 67 13
  text   8 1 "contact nam"
  field  contact_name 8 13 14
  text   8 28 "contact tel"
  field  contact_tel 8 40 14
  text   8 55 "contact fax"
  field  contact_fax 8 67 13
  text   9 1 "cancellatio"
  field  cancellation_date 9 13 14
  text   9 28 "last renewa"
  field  last_renewal_date 9 40 14
  text   9 55 "renewal met"
  field  renewal_method 9 67 13
  text   10 1 "renewal ter"
  field  renewal_term 10 13 14
  text   10 28 "renewal ter"
  field  renewal_term_mess 10 40 14
  text   10 55 "renewal not"
  field  renewal_notice 10 67 13
  text   11 1 "renewal not"
  field  renewal_notice_mess 11 13 14
  text   11 28 "contract st"
  field  contract_status 11 40 14 init "A"
  text   11 55 "status reas"
  field  status_reason 11 67 13
  text   12 1 "signature d"
  field  signature_date 12 13 14
  text   12 28 "estimates a"
  field  estimates_allowed 12 40 14
  text   12 55 "department"
  field  department 12 67 13
  text   13 1 "analysis co"
  field  analysis_code1 13 13 14
  text   13 28 "analysis co"
  field  analysis_code2 13 40 14
  text   13 55 "analysis co"
  field  analysis_code3 13 67 13
  text   14 1 "discount pe"
  field  discount_percent 14 13 14
  text   14 28 "territory"
  field  territory 14 40 14
  text   14 55 "district"
  field  district 14 67 13
  text   15 1 "administrat"
  field  administrator 15 13 14
  text   15 28 "price up al"
  field  price_up_allowed 15 40 14
  text   15 55 "gl rule cod"
  field  gl_rule_code 15 67 13
  text   16 1 "currency"
  field  currency 16 13 14
  text   16 28 "purchase or"
  field  purchase_order 16 40 14
  text   16 55 "po date"
  field  po_date 16 67 13
  text   17 1 "effective t"
  field  effective_term 17 13 14
  text   17 28 "effective u"
  field  effective_unit_mess 17 40 14
  text   17 55 "letter code"
  field  letter_code 17 67 13
end

# Another number for a new contract whose number is taken.
form another_contract
  text   10 20 "Contract number"
  field  contract_number 10 37 15
end

# The customer and bill-to of an authorised user.
form confirm_auth_user
  text   3 2 "Contract"
  field  contract_number 3 14 15
  text   5 2 "Customer"
  field  customer 5 14 8
  field  customer_name 5 24 32
  array  customer_address 6 14 32 5
  field  customer_telephone 11 14 32
  field  customer_currency 11 50 3
  text   12 2 "Exemption"
  field  customer_exempt 12 14 16
  text   13 2 "User bill to"
  field  bill_to 13 18 8
  field  bill_to_name 13 28 32
  array  bill_to_address 14 14 32 5
  field  bill_to_telephone 19 14 32
  field  bill_to_currency 19 50 3
  text   20 2 "Exemption"
  field  bill_to_exempt 20 14 16
end

# The customer and bill-to of a section.
form confirm_live_section
  text   3 2 "Contract"
  field  contract_number 3 14 15
  text   5 2 "Customer"
  field  customer 5 14 8
  field  customer_name 5 24 32
  array  customer_address 6 14 32 5
  field  customer_telephone 11 14 32
  field  customer_currency 11 50 3
  text   12 2 "Exemption"
  field  customer_exempt 12 14 16
  text   13 2 "Section bill to"
  field  bill_to 13 18 8
  field  bill_to_name 13 28 32
  array  bill_to_address 14 14 32 5
  field  bill_to_telephone 19 14 32
  field  bill_to_currency 19 50 3
  text   20 2 "Exemption"
  field  bill_to_exempt 20 14 16
end

# The customer and bill-to of a contract before it is accepted.
form confirm_contract
  text   3 2 "Contract"
  field  contract_number 3 14 15
  text   5 2 "Customer"
  field  customer 5 14 8
  field  customer_name 5 24 32
  array  customer_address 6 14 32 5
  field  customer_telephone 11 14 32
  field  customer_currency 11 50 3
  text   12 2 "Exemption"
  field  customer_exempt 12 14 16
  text   13 2 "Bill to"
  field  bill_to 13 14 8
  field  bill_to_name 13 24 32
  array  bill_to_address 14 14 32 5
  field  bill_to_telephone 19 14 32
  field  bill_to_currency 19 50 3
end

# The usage history of a metered usage type.
form browse
  text   3 1 "Seq."
  text   3 8 "Effective"
  text   3 18 "Read on"
  text   3 28 "Reading"
  text   3 42 "Used"
  text   3 56 "Free"
  text   3 70 "T S Type"
  array  record 4 1 6 15
  array  effective_date 4 8 8 15
  array  reading_date 4 18 8 15
  array  reading_value 4 27 13 15
  array  quantity_used 4 41 13 15
  array  free_quantity 4 55 13 15
  array  value_type 4 70 1 15
  array  value_status 4 72 1 15
  array  usage_type 4 74 6 15
end

# The usage history of a usage type that is not metered.
form consumeables
  text   3 1 "Seq."
  text   3 8 "Effective"
  text   3 18 "Used"
  text   3 31 "Unit"
  text   3 38 "Product"
  text   3 50 "Service"
  text   3 62 "Order"
  text   3 69 "S Type"
  array  record 4 1 6 15
  array  effective_date 4 8 8 15
  array  quantity_used 4 17 13 15
  array  unit_code_tran 4 31 6 15
  array  product 4 38 11 15
  array  service 4 50 11 15
  array  order_no 4 62 6 15
  array  value_status 4 69 1 15
  array  usage_type 4 71 9 15
end

# The coverage groups of a contract with their charges, price categories and
# bands: one row of cells per line, each column a level of the tree.
form explode_contract_cgs
  field  contract_number 2 1 15
  field  customer_name 2 18 32
  text   3 1 "Group"
  text   3 14 "Charge"
  text   3 27 "Category"
  text   3 40 "Description"
  field  toggle_head 3 62 16
  array  coverage_group 4 2 10 12
  array  coverage_group_PS 4 12 1 12
  array  charge_number 4 15 10 12
  array  price_category 4 28 10 12
  array  pc_effective_from 4 39 8 12
  array  coverage_group_desc 4 48 30 12
  array  charge_description 4 48 30 12
  array  category_description 4 48 30 12
  array  pc_minimum_quantity 4 48 10 12
  array  price 4 59 10 12
  array  price_per 4 70 8 12
  text   17 1 "Page"
  field  page_number 17 6 5
  field  more_to_come 17 12 20
end

# The search of the shared coverage groups.
form coverage_search_1
  text   3 2 "Coverage group"
  field  coverage_group 3 18 10
  field  contract_number 4 18 15
end

# The search of all coverage groups.
form coverage_search_2
  text   3 2 "Coverage group"
  field  coverage_group 3 18 10
  text   4 2 "Contract"
  field  contract_number 4 18 15
end

# The sections of a contract: authorised users, their coverage groups,
# covered systems and components.
form explode_sections
  field  contract_number 2 1 15
  field  customer_name 2 18 32
  text   3 1 "User"
  text   3 10 "Group"
  text   3 22 "S"
  text   3 24 "System"
  text   3 35 "Component"
  field  toggle_head 3 69 11
  array  user 4 1 8 12
  array  user_name 4 48 20 12
  array  coverage_group 4 10 10 12
  array  live_section 4 22 1 12
  array  system_number 4 24 10 12
  array  component_number 4 35 10 12
  array  covered 4 46 1 12
  array  serial_number 4 48 20 12
  array  price_category 4 69 10 12
  array  bill_to 4 69 8 12
  text   17 1 "Page"
  field  page_number 17 6 5
  field  more_to_come 17 12 20
end

# The authorised user to delete.
form delete_user
  text   20 2 "Delete user"
  field  customer 20 15 8
  field  bill_to_name 20 25 32
end

# The section to delete.
form delete_live_section
  text   20 2 "Delete section"
  field  customer 20 18 8
  field  coverage_group 20 28 10
end

# The charges of a coverage group with their price categories and bands.
form explode_charges
  text   11 1 "Charge"
  text   11 14 "Category"
  array  charge_number 12 2 10 8
  array  price_category 12 14 10 8
  array  pc_effective_from 12 25 8 8
  array  charge_description 12 34 30 8
  array  category_description 12 34 30 8
  array  pc_minimum_quantity 12 34 10 8
  array  price 12 45 10 8
  array  price_per 12 56 8 8
  text   21 1 "Page"
  field  page_number 21 6 5
  field  more_to_come 21 12 20
end

# The price categories of a charge with their bands.
form explode_price_cats
  field  dummy 11 1 1
  text   11 3 "Category"
  array  price_category 12 2 10 8
  array  pc_effective_from 12 13 8 8
  array  category_description 12 22 30 8
  array  pc_minimum_quantity 12 22 10 8
  array  price 12 33 10 8
  array  price_per 12 44 8 8
  text   21 1 "Page"
  field  page_number 21 6 5
  field  more_to_come 21 12 20
end

# The activities of a coverage group.
form explode_activities
  field  dummy 11 1 1
  text   11 3 "Activity"
  array  activity_number 12 2 20 8
  array  activity_description 12 23 40 8
  array  quantity 12 64 12 8
  text   21 1 "Page"
  field  page_number 21 6 5
  field  more_to_come 21 12 20
end

# The allowed price categories of a coverage group.
form explode_allowed_pcs
  field  dummy 11 1 1
  text   11 3 "Category"
  array  price_category 12 2 10 8
  array  category_description 12 13 40 8
  text   21 1 "Page"
  field  page_number 21 6 5
  field  more_to_come 21 12 20
end

# One covered system of a section with its components.
form explode_covd_system
  text   11 1 "System"
  text   11 12 "Component"
  array  system_number 12 1 10 8
  array  component_number 12 12 10 8
  array  covered 12 23 1 8
  array  serial_number 12 25 20 8
  array  description 12 46 30 8
  array  comp_description 12 46 30 8
  text   21 1 "Page"
  field  page_number 21 6 5
  field  more_to_come 21 12 20
end

# An authorised user of a contract and its bill-to customer.
form enter_user
  text   3 2 "Contract"
  field  contract_number 3 14 15
  text   5 2 "Customer"
  field  customer 5 14 8
  field  customer_name 5 24 32
  text   7 2 "Bill to"
  field  bill_to 7 14 8
  field  bill_to_name 7 24 32
  field  notes_exist 3 60 10
end

# A section: the coverage of one user by one coverage group.
form enter_live_section
  text   3 2 "Contract"
  field  contract_number 3 20 15
  text   4 2 "Customer"
  field  customer 4 20 8
  field  customer_name 4 30 32
  text   5 2 "Coverage group"
  field  coverage_group 5 20 10
  field  cg_description 5 32 40
  text   7 2 "Coverage start"
  field  coverage_start 7 20 8
  text   7 32 "Coverage end"
  field  coverage_end 7 46 8
  text   8 2 "Price category"
  field  price_category 8 20 10
  text   9 2 "Bill to"
  field  bill_to 9 20 8
  field  bill_to_name 9 30 32
  text   10 2 "Discount %"
  field  discount_percent 10 20 20
  text   11 2 "Analysis codes"
  field  analysis_code1 11 20 10
  field  analysis_code2 11 32 10
  field  analysis_code3 11 44 10
  text   12 2 "Estimates"
  field  estimates_allowed 12 20 1
  text   13 2 "Posting rule"
  field  gl_rule_code 13 20 10
  field  notes_exist 3 60 10
end

# An activity of a coverage group.
form enter_activity
  text   3 2 "Coverage contract"
  field  coverage_contract 3 21 15
  text   4 2 "Coverage group"
  field  coverage_group 4 21 10
  field  cg_description 4 33 40
  text   6 2 "Activity"
  field  activity_number 6 21 20
  text   7 2 "Description"
  field  description 7 21 40
  text   8 2 "Usage type"
  field  usage_type 8 21 10
  text   9 2 "Quantity"
  field  quantity 9 21 20
  field  notes_exist 3 60 10
end

# An allowed price category of a coverage group.
form enter_allowed_pc
  text   3 2 "Coverage contract"
  field  coverage_contract 3 21 15
  text   4 2 "Coverage group"
  field  coverage_group 4 21 10
  field  cg_description 4 33 40
  text   6 2 "Price category"
  field  price_category 6 21 10
  text   7 2 "Description"
  field  description 7 21 40
  field  notes_exist 3 60 10
end
# Entry and maintenance of one component of an installed system.
form enter_component
  text   2 1 "Contract"
  field  contract_number 2 10 15
  text   2 27 "System"
  field  system_number 2 34 10
  field  system_description 2 45 34
  text   3 1 "Component"
  field  component_number 3 12 10
  field  code_description 3 24 40
  text   5 1 "Description"
  field  description 5 14 40
  text   6 1 "Model"
  field  model_number 6 14 10
  text   6 26 "Product"
  field  product 6 35 20
  text   6 57 "Status"
  field  component_status 6 64 1
  field  status_description 6 66 10
  text   7 1 "Serial"
  field  serial_number 7 14 20
  text   7 36 "Asset"
  field  asset_no 7 43 14
  text   7 59 "Warehouse"
  field  warehouse 7 69 2
  text   8 1 "Birth date"
  field  birth_date 8 14 8
  text   8 26 "Installed"
  field  date_installed 8 37 8
  text   9 1 "Warranty"
  field  warranty_start_date 9 14 8
  text   9 23 "to"
  field  warranty_end_date 9 26 8
  text   9 36 "Term"
  field  warranty_term 9 41 6
  field  warranty_term_mess 9 48 12
  text   10 1 "Refurbished"
  field  refurbished_date 10 14 8
  text   10 26 "Disposed"
  field  disposal_date 10 37 8
  text   10 47 "Reason"
  field  disposal_reason 10 54 10
  text   11 1 "Analysis"
  field  analysis_code1 11 14 10
  field  analysis_code2 11 25 10
  field  analysis_code3 11 36 10
  field  analysis_code4 11 47 10
  field  analysis_code5 11 58 10
  field  analysis_code6 11 69 10
  text   12 1 "Version"
  field  version_number 12 14 10
  text   12 26 "Meter card"
  field  send_meter_card 12 37 1
  text   12 40 "Cycle"
  field  meter_cycle 12 46 10
  text   13 1 "Location"
  array  detail_location 13 14 32 4
  field  notes_exist 18 1 10
end

# The date from which a component's change counts.
form effective_date
  text   20 2 "Effective from"
  field  effective_date 20 18 8
end

# The cover of a system or component under a contract section.
form enter_covered_equip
  text   2 1 "Contract"
  field  contract_number 2 10 15
  text   2 27 "Customer"
  field  customer 2 36 8
  field  customer_name 2 45 34
  text   3 1 "Group"
  field  coverage_group 3 10 10
  text   3 27 "System"
  field  system_number 3 36 10
  text   3 48 "Component"
  field  component_number 3 58 10
  text   5 1 "Cover from"
  field  coverage_start 5 14 8
  text   5 26 "to"
  field  coverage_end 5 30 8
  text   5 42 "Category"
  field  price_category 5 52 10
  text   6 1 "Discount %"
  field  discount_percent 6 14 10
  text   7 1 "Buy period"
  field  buy_period 7 14 6
  field  buy_period_mess 7 21 12
  text   7 36 "Usage"
  field  buy_usage 7 43 12
  field  buy_usage_type 7 56 10
  text   8 1 "Analysis"
  field  analysis_code1 8 14 10
  field  analysis_code2 8 25 10
  field  analysis_code3 8 36 10
  text   9 1 "Territory"
  field  territory 9 14 10
  text   9 26 "District"
  field  district 9 36 10
  text   10 1 "Price term"
  field  price_term 10 14 6
  field  price_unit_mess 10 21 12
  text   10 36 "Periods"
  field  number_of_periods 10 45 6
  text   11 1 "Minimum"
  field  minimum_quantity 11 14 12
  text   11 28 "Maximum"
  field  maximum_quantity 11 37 12
  text   11 51 "Usage type"
  field  usage_type 11 63 10
  text   12 1 "Bill to"
  field  bill_to 12 14 8
  field  notes_exist 18 1 10
end

# The first reading of a meter when its item comes under cover.
form first_reading
  text   14 2 "System"
  field  system_number 14 12 10
  text   14 24 "Component"
  field  component_number 14 35 10
  text   15 2 "Model"
  field  model_number 15 12 10
  text   15 24 "Serial"
  field  serial_number 15 35 20
  text   16 2 "Usage type"
  field  usage_type 16 14 10
  text   17 2 "Reading"
  field  reading 17 14 14
  text   17 30 "Read on"
  field  reading_date 17 39 8
end

# An installed system with all its fields.
form enter_system_full
  text   2 1 "Contract"
  field  contract_number 2 10 15
  text   3 1 "System"
  field  system_number 3 10 10
  text   5 1 "Description"
  field  description 5 14 40
  text   5 56 "Status"
  field  system_status 5 63 1 init "A"
  field  status_description 5 65 10
  text   6 1 "Location"
  field  location 6 14 8
  field  customer_name 6 23 30
  text   7 1 "Owner"
  field  owner 7 14 8
  field  owner_name 7 23 30
  text   8 1 "Ordered"
  field  order_date 8 14 8
  text   8 24 "Order"
  field  order_number 8 31 10
  text   8 43 "Birth"
  field  birth_date 8 50 8
  text   9 1 "Required"
  field  date_required 9 14 8
  text   9 24 "Despatched"
  field  date_despatched 9 36 8
  text   9 46 "Installed"
  field  date_installed 9 57 8
  text   10 1 "Warranty"
  field  warranty_start_date 10 14 8
  text   10 23 "to"
  field  warranty_end_date 10 26 8
  text   10 36 "Term"
  field  warranty_term 10 41 6
  field  warranty_term_mess 10 48 12
  text   11 1 "Disposed"
  field  disposal_date 11 14 8
  text   11 24 "Reason"
  field  disposal_reason 11 31 10
  text   12 1 "Territory"
  field  territory 12 14 10
  text   12 26 "District"
  field  district 12 36 10
  text   13 1 "Analysis"
  field  analysis_code1 13 14 10
  field  analysis_code2 13 25 10
  field  analysis_code3 13 36 10
  field  analysis_code4 13 47 10
  field  analysis_code5 13 58 10
  field  analysis_code6 13 69 10
  text   14 1 "Location"
  array  detail_location 14 14 32 4
  field  notes_exist 19 1 10
end

# An installed system above the list of its components.
form enter_system_head
  text   2 1 "Contract"
  field  contract_number 2 10 15
  text   3 1 "System"
  field  system_number 3 10 10
  field  system_description 3 22 40
  text   4 1 "Location"
  field  customer_name 4 10 30
  text   4 42 "Owner"
  field  owner_name 4 48 30
  text   6 1 "Component"
  array  component_number 7 1 10 12
  array  serial_number 7 12 20 12
  array  comp_description 7 33 30 12
  text   20 1 "Page"
  field  page_number 20 6 5
  field  more_to_come 20 12 20
end

# Another number for a new system whose number is taken.
form another_system
  text   10 20 "System number"
  field  system_number 10 35 10
end

# The owner and customer of an installed system.
form confirm_owner
  text   3 2 "System"
  field  system_number 3 14 10
  text   5 2 "Owner"
  field  owner 5 14 8
  field  owner_name 5 24 32
  array  owner_address 6 14 32 5
  text   13 2 "Customer"
  field  customer 13 14 8
  field  customer_name 13 24 32
  array  customer_address 14 14 32 5
end

# The component to delete.
form delete_component
  text   20 2 "Delete component"
  field  system_number 20 20 10
  field  component_number 20 31 10
end

# A system to cover under a contract section.
form attach_system
  text   14 2 "Customer"
  field  customer 14 18 8
  text   15 2 "Coverage group"
  field  coverage_group 15 18 10
  text   16 2 "System"
  field  system_number 16 18 10
  text   17 2 "Serial number"
  field  serial_number 17 18 20
  text   18 2 "Price category"
  field  price_category 18 18 10
end

# The number of a new system.
form enter_system_number
  text   10 20 "System number"
  field  system_number 10 35 10
end
# A charge of a coverage group, every field.
form enter_charge_full
  text   3 1 "Contract"
  field  contract_number 3 10 15
  text   3 27 "Group"
  field  coverage_group 3 34 10
  text   3 46 "Charge"
  field  charge_number 3 54 10
  field  notes_exist 3 70 8
  text   4 1 "Eff. from"
  field  effectivefrom 4 14 12
  text   4 28 "Chg period"
  field  charge_period 4 41 12
  text   4 55 "Chg unit"
  field  charge_period_mess 4 68 12
  text   5 1 "Price per."
  field  price_period 5 14 12
  text   5 28 "Price unit"
  field  price_period_mess 5 41 12
  text   5 55 "Def. price cat"
  field  def_price_category 5 68 12
  text   6 1 "Charge lag"
  field  charge_lag 6 14 12
  text   6 28 "Lag unit"
  field  charge_lag_mess 6 41 12
  text   6 55 "Cycle type"
  field  cycle_date_type 6 68 12 init "S"
  text   7 1 "Cycle date"
  field  charge_cycle_date 7 14 12
  text   7 28 "Equip. rel."
  field  equip_related 7 41 12 init "N"
  text   7 55 "Debit/credit"
  field  debit_or_credit 7 68 12 init "D"
  text   8 1 "Description"
  field  description 8 14 12
  text   8 28 "Eff. to"
  field  effective_to 8 41 12
  text   8 55 "Term"
  field  charge_term 8 68 12
  text   9 1 "Term unit"
  field  charge_term_mess 9 14 12
  text   9 28 "Quantity"
  field  charge_quantity 9 41 12
  text   9 55 "Min. qty"
  field  minimum_quantity 9 68 12
  text   10 1 "Max. qty"
  field  maximum_quantity 10 14 12
  text   10 28 "Usage type"
  field  usage_type 10 41 12
  text   10 55 "Pool usage"
  field  pool_usage 10 68 12 init "N"
  text   11 1 "Average"
  field  average_usage 11 14 12
  text   11 28 "Discount %"
  field  discount_percent 11 41 12
  text   11 55 "Formula"
  field  price_formula_code 11 68 12
  text   12 1 "Charge type"
  field  charge_type 12 14 12
  text   12 28 "Inv. lag"
  field  invoice_lag 12 41 12
  text   12 55 "Inv. lag unit"
  field  invoice_lag_mess 12 68 12
  text   13 1 "Inv. rel. to"
  field  invoice_rel_to 13 14 12
  text   13 28 "Defer post"
  field  defer_gl_post 13 41 12 init "N"
  text   13 55 "Analysis 1"
  field  analysis_code1 13 68 12
  text   14 1 "Analysis 2"
  field  analysis_code2 14 14 12
  text   14 28 "Analysis 3"
  field  analysis_code3 14 41 12
  text   14 55 "Credits"
  field  credit_charge_no 14 68 12
  text   15 1 "VAT type"
  field  item_vat_type 15 14 12
  text   15 28 "Pro rata"
  field  pro_rata 15 41 12 init "N"
  text   15 55 "Pool min/max"
  field  pool_min_max 15 68 12
  text   16 1 "Pool action"
  field  pool_min_max_act 16 14 12
  text   16 28 "Pool allow."
  field  pool_allowance 16 41 12
  text   16 55 "Rule"
  field  gl_rule_code 16 68 12
  field  credited_by_charge 17 1 60
end

# A charge of a coverage group with its price categories below.
form enter_charge
  text   3 1 "Contract"
  field  contract_number 3 10 15
  text   3 27 "Group"
  field  coverage_group 3 34 10
  text   3 46 "Charge"
  field  charge_number 3 54 10
  field  notes_exist 3 70 8
  text   4 1 "Eff. from"
  field  effectivefrom 4 14 12
  text   4 28 "Chg period"
  field  charge_period 4 41 12
  text   4 55 "Chg unit"
  field  charge_period_mess 4 68 12
  text   5 1 "Price per."
  field  price_period 5 14 12
  text   5 28 "Price unit"
  field  price_period_mess 5 41 12
  text   5 55 "Def. price cat"
  field  def_price_category 5 68 12
  text   6 1 "Debit/credit"
  field  debit_or_credit 6 14 12
  text   6 28 "Description"
  field  description 6 41 12
  text   6 55 "Eff. to"
  field  effective_to 6 68 12
  text   7 1 "Quantity"
  field  charge_quantity 7 14 12
  text   7 28 "Usage type"
  field  usage_type 7 41 12
  text   7 55 "Credits"
  field  credit_charge_no 7 68 12
  field  credited_by_charge 9 1 60
end

# The number of a new charge.
form enter_charge_key
  text   3 1 "Contract"
  field  contract_number 3 10 15
  text   3 27 "Group"
  field  coverage_group 3 34 10
  text   5 1 "Charge"
  field  charge_number 5 10 10
end

# The price categories of a charge after it is saved.
form explode_price_cats2
  field  dummy 18 1 1
  text   18 3 "Category"
  array  price_category 19 2 10 3
  array  pc_effective_from 19 13 8 3
  array  category_description 19 22 30 3
  array  pc_minimum_quantity 19 22 10 3
  array  price 19 33 10 3
  array  price_per 19 44 8 3
  text   22 1 "Page"
  field  page_number 22 6 5
  field  more_to_come 22 12 20
end

# A charge shown before its deletion.
form delete_charge
  text   20 2 "Delete charge"
  field  charge_number 20 17 10
  field  description 20 28 40
  field  usage_type 21 2 10
  field  def_price_category 21 13 10
  field  debit_or_credit 21 24 1
end

# A price category period of a charge with its price bands.
form enter_price_category
  text   3 1 "Group"
  field  coverage_group 3 8 10
  text   3 20 "Charge"
  field  charge_number 3 27 10
  text   3 39 "Currency"
  field  currency 3 48 3
  field  notes_exist 3 70 8
  text   4 1 "Category"
  field  price_category 4 10 10
  text   4 22 "From"
  field  effective_from 4 27 8
  text   5 1 "Allow. period"
  field  allow_period 5 15 20
  text   5 41 "Allow. unit"
  field  allow_period_mess 5 55 20
  text   6 1 "Eff. to"
  field  effective_to 6 15 20
  text   6 41 "Description"
  field  description 6 55 24
  text   7 1 "Allow. type"
  field  allowance_type 7 15 20
  text   7 41 "Free allow."
  field  free_allowance 7 55 20
  text   8 1 "Band type"
  field  band_type 8 15 20 init "B"
  text   8 41 "Price basis"
  field  price_basis_code 8 55 20
  text   10 1 "Page"
  field  page_no 10 6 5
  text   11 2 "Minimum quantity"
  text   11 24 "Price"
  text   11 46 "Per"
  array  minimum_quantity 12 2 20 8
  array  price 12 24 20 8
  array  price_per 12 46 20 8
end

# A price category period shown before its deletion.
form delete_price_cat
  text   21 2 "Delete price category"
  field  description 21 25 40
end

# A coverage group maintained outside any contract.
form enter_coverage_group
  text   3 1 "Group"
  field  coverage_group 3 8 10
  field  prompt_1 3 20 20
  field  contract_number 3 41 15
  field  private_shared 3 41 1
  text   3 58 "Currency"
  field  currency 3 67 3
  field  notes_exist 3 72 8
  text   4 1 "Eff. from"
  field  effective_from 4 12 8
  text   4 22 "Eff. to"
  field  effective_to 4 31 8
  text   4 41 "Short desc."
  field  short_description 4 53 20
  text   5 1 "Description"
  field  description 5 14 40
  text   6 1 "Avail. from"
  field  available_from 6 14 8
  text   6 24 "Avail. to"
  field  available_to 6 35 8
end

# A coverage group of a contract with the contract's maximum usage of it.
form enter_cg_mix
  text   3 1 "Group"
  field  coverage_group 3 8 10
  field  prompt_1 3 20 20
  field  contract_number 3 41 15
  field  private_shared 3 41 1
  text   3 58 "Currency"
  field  currency 3 67 3
  field  notes_exist 3 72 8
  text   4 1 "Eff. from"
  field  effective_from 4 12 8
  text   4 22 "Eff. to"
  field  effective_to 4 31 8
  text   4 41 "Short desc."
  field  short_description 4 53 20
  text   5 1 "Description"
  field  description 5 14 40
  text   6 1 "Avail. from"
  field  available_from 6 14 8
  text   6 24 "Avail. to"
  field  available_to 6 35 8
  text   7 1 "Max. usage"
  field  maximum_usage 7 12 12
  text   7 26 "Type"
  field  maximum_usage_type 7 31 10
  text   7 43 "Ind."
  field  maximum_usage_ind 7 48 1
end

# The charges of a coverage group below the form of a caller.
form explode_charges2
  text   11 1 "Charge"
  text   11 14 "Category"
  array  charge_number 12 2 10 6
  array  price_category 12 14 10 6
  array  pc_effective_from 12 25 8 6
  array  charge_description 12 34 30 6
  array  category_description 12 34 30 6
  array  pc_minimum_quantity 12 34 10 6
  array  price 12 45 10 6
  array  price_per 12 56 8 6
  text   18 1 "Page"
  field  page_number 18 6 5
  field  more_to_come 18 12 20
end

# The charges of a coverage group maintained outside any contract.
form explode_charges3
  text   11 1 "Charge"
  text   11 14 "Category"
  array  charge_number 12 2 10 6
  array  price_category 12 14 10 6
  array  pc_effective_from 12 25 8 6
  array  charge_description 12 34 30 6
  array  category_description 12 34 30 6
  array  pc_minimum_quantity 12 34 10 6
  array  price 12 45 10 6
  array  price_per 12 56 8 6
  text   18 1 "Page"
  field  page_number 18 6 5
  field  more_to_come 18 12 20
end

# A contract's link to a coverage group.
form enter_contract_cg
  text   3 1 "Contract"
  field  contract_number 3 10 15
  field  notes_exist 3 72 8
  text   4 1 "Group"
  field  coverage_group 4 10 10
  field  description 4 22 40
  field  currency 4 64 3
  text   5 1 "Group from"
  field  cg_effective_from 5 12 8
  text   5 22 "to"
  field  cg_effective_to 5 25 8
  text   6 1 "Eff. from"
  field  effective_from 6 12 8
  text   6 22 "Eff. to"
  field  effective_to 6 31 8
  text   7 1 "Max. usage"
  field  maximum_usage 7 12 12
  text   7 26 "Type"
  field  maximum_usage_type 7 31 10
  text   7 43 "Ind."
  field  maximum_usage_ind 7 48 1
end

# A coverage group to copy into a new one.
form copy_coverage_group
  text   14 1 "Copy into"
  field  covgp_description 14 12 40
  field  user_name 15 12 32
  field  contract_description 16 12 40
  field  prompt_1 17 1 20
  field  private_shared 17 22 1
  text   18 1 "From group"
  field  from_coverage_group 18 12 10
  text   18 24 "Contract"
  field  from_contract 18 33 15
end

# Another code for a new coverage group whose code is taken.
form another_cov_group
  text   10 20 "Coverage group"
  field  coverage_group 10 37 10
end

# A contract's coverage group shown before its removal.
form delete_cont_cg
  text   20 2 "Remove group"
  field  coverage_group 20 16 10
  field  description 20 28 40
  field  currency 21 2 3
  field  cg_effective_from 21 7 8
  field  cg_effective_to 21 17 8
end

# An allowed price category shown before its deletion.
form delete_allowed_cat
  text   21 2 "Delete allowed category"
  field  price_category 21 27 10
  field  description 21 38 40
end

# An activity shown before its deletion.
form delete_activity
  text   21 2 "Delete activity"
  field  activity_number 21 18 20
  field  description 21 39 40
end
