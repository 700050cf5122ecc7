# The legal-paper details of a document, one form per document kind.

form legal_paper_dets_ord
  text   1 2 "Legal-paper details of the order"
  text   3 2 "Operation"
  field  transit_code 3 20 1
  field  use_code 3 22 2 init "01"
  field  nature_of_op 3 26 50
  text   4 2 "Document type"
  field  doc_type 4 20 10
  text   4 34 "Layout"
  field  doc_layout 4 45 10 init "1"
  text   5 2 "Carrier"
  field  freight_comp 5 20 8
  field  freight_comp_name 5 30 33
  field  freight_comp_state 5 65 2
  text   6 2 "Vehicle licence"
  field  licence 6 20 10
  text   6 34 "State"
  field  vehicle_state 6 45 2
  text   7 2 "Transport"
  field  mode_of_tran 7 20 20
  text   7 44 "Time"
  field  hour_of_ship 7 50 2
  field  min_of_ship 7 53 2
  text   8 2 "Surcharge"
  field  surcharge 8 20 1 init "1"
  text   8 34 "Comments"
  field  comments 8 45 30
  text   9 2 "Package marks"
  field  label_name 9 20 20
  text   9 44 "Numbers"
  field  label_no 9 53 10
  field  del_state_msg 10 2 17
  field  del_state2 10 20 2
  field  third_party_msg 10 34 11
  field  third_party 10 46 8
  field  comment1_msg 11 2 17
  field  comment1 11 20 6
  field  comment2_msg 11 34 10
  field  comment2 11 45 6
  text   13 2 "Freight"
  field  freight_val 13 20 20
  text   13 44 "ICMS"
  field  icms_tax_tot 13 58 20
  text   14 2 "Insurance"
  field  insurance_val 14 20 20
  text   14 44 "ICMS discount"
  field  icms_disc_tot 14 58 20
  text   15 2 "Other expenses"
  field  other_expenses 15 20 20
  text   15 44 "ICMS base"
  field  icms_base_val 15 58 20
  text   16 2 "Gross weight"
  field  gross_wt 16 20 20
  text   16 44 "IPI"
  field  ipi_tax_tot 16 58 20
  text   17 2 "Net weight"
  field  nett_wt 17 20 20
  text   18 2 "ICMS subst. value"
  field  icms_sub_val 18 20 20
  text   18 44 "Subst. base"
  field  icms_sub_base 18 58 20
end

form legal_paper_dets_quo
  text   1 2 "Legal-paper details of the quotation"
  text   3 2 "Operation"
  field  transit_code 3 20 1
  field  use_code 3 22 2 init "01"
  field  nature_of_op 3 26 50
  text   4 2 "Document type"
  field  doc_type 4 20 10
  text   4 34 "Layout"
  field  doc_layout 4 45 10 init "1"
  text   5 2 "Carrier"
  field  freight_comp 5 20 8
  field  freight_comp_name 5 30 33
  field  freight_comp_state 5 65 2
  text   6 2 "Vehicle licence"
  field  licence 6 20 10
  text   6 34 "State"
  field  vehicle_state 6 45 2
  text   7 2 "Transport"
  field  mode_of_tran 7 20 20
  text   7 44 "Time"
  field  hour_of_ship 7 50 2
  field  min_of_ship 7 53 2
  text   8 2 "Surcharge"
  field  surcharge 8 20 1 init "1"
  text   8 34 "Comments"
  field  comments 8 45 30
  text   9 2 "Package marks"
  field  label_name 9 20 20
  text   9 44 "Numbers"
  field  label_no 9 53 10
  field  del_state_msg 10 2 17
  field  del_state2 10 20 2
  field  third_party_msg 10 34 11
  field  third_party 10 46 8
  field  comment1_msg 11 2 17
  field  comment1 11 20 6
  field  comment2_msg 11 34 10
  field  comment2 11 45 6
  text   13 2 "Freight"
  field  freight_val 13 20 20
  text   13 44 "ICMS"
  field  icms_tax_tot 13 58 20
  text   14 2 "Insurance"
  field  insurance_val 14 20 20
  text   14 44 "ICMS discount"
  field  icms_disc_tot 14 58 20
  text   15 2 "Other expenses"
  field  other_expenses 15 20 20
  text   15 44 "ICMS base"
  field  icms_base_val 15 58 20
  text   16 2 "Gross weight"
  field  gross_wt 16 20 20
  text   16 44 "IPI"
  field  ipi_tax_tot 16 58 20
  text   17 2 "Net weight"
  field  nett_wt 17 20 20
  text   18 2 "ICMS subst. value"
  field  icms_sub_val 18 20 20
  text   18 44 "Subst. base"
  field  icms_sub_base 18 58 20
end

form legal_paper_dets_inv
  text   1 2 "Legal-paper details of the invoice"
  text   3 2 "Operation"
  field  transit_code 3 20 1
  field  use_code 3 22 2 init "01"
  field  nature_of_op 3 26 50
  text   4 2 "Document type"
  field  doc_type 4 20 10
  text   4 34 "Layout"
  field  doc_layout 4 45 10 init "1"
  text   5 2 "Carrier"
  field  freight_comp 5 20 8
  field  freight_comp_name 5 30 33
  field  freight_comp_state 5 65 2
  text   6 2 "Vehicle licence"
  field  licence 6 20 10
  text   6 34 "State"
  field  vehicle_state 6 45 2
  text   7 2 "Transport"
  field  mode_of_tran 7 20 20
  text   7 44 "Time"
  field  hour_of_ship 7 50 2
  field  min_of_ship 7 53 2
  text   8 2 "Surcharge"
  field  surcharge 8 20 1 init "1"
  text   8 34 "Comments"
  field  comments 8 45 30
  text   9 2 "Package marks"
  field  label_name 9 20 20
  text   9 44 "Numbers"
  field  label_no 9 53 10
  field  del_state_msg 10 2 17
  field  del_state2 10 20 2
  field  third_party_msg 10 34 11
  field  third_party 10 46 8
  field  comment1_msg 11 2 17
  field  comment1 11 20 6
  field  comment2_msg 11 34 10
  field  comment2 11 45 6
  text   13 2 "Freight"
  field  freight_val 13 20 20
  text   13 44 "ICMS"
  field  icms_tax_tot 13 58 20
  text   14 2 "Insurance"
  field  insurance_val 14 20 20
  text   14 44 "ICMS discount"
  field  icms_disc_tot 14 58 20
  text   15 2 "Other expenses"
  field  other_expenses 15 20 20
  text   15 44 "ICMS base"
  field  icms_base_val 15 58 20
  text   16 2 "Gross weight"
  field  gross_wt 16 20 20
  text   16 44 "IPI"
  field  ipi_tax_tot 16 58 20
  text   17 2 "Net weight"
  field  nett_wt 17 20 20
  text   18 2 "ICMS subst. value"
  field  icms_sub_val 18 20 20
  text   18 44 "Subst. base"
  field  icms_sub_base 18 58 20
end

form legal_paper_dets_des
  text   1 2 "Legal-paper details of the despatch"
  text   3 2 "Operation"
  field  transit_code 3 20 1
  field  use_code 3 22 2 init "01"
  field  nature_of_op 3 26 50
  text   4 2 "Document type"
  field  doc_type 4 20 10
  text   4 34 "Layout"
  field  doc_layout 4 45 10 init "1"
  text   5 2 "Carrier"
  field  freight_comp 5 20 8
  field  freight_comp_name 5 30 33
  field  freight_comp_state 5 65 2
  text   6 2 "Vehicle licence"
  field  licence 6 20 10
  text   6 34 "State"
  field  vehicle_state 6 45 2
  text   7 2 "Transport"
  field  mode_of_tran 7 20 20
  text   7 44 "Time"
  field  hour_of_ship 7 50 2
  field  min_of_ship 7 53 2
  text   8 2 "Surcharge"
  field  surcharge 8 20 1 init "1"
  text   8 34 "Comments"
  field  comments 8 45 30
  text   9 2 "Package marks"
  field  label_name 9 20 20
  text   9 44 "Numbers"
  field  label_no 9 53 10
  field  del_state_msg 10 2 17
  field  del_state2 10 20 2
  field  third_party_msg 10 34 11
  field  third_party 10 46 8
  field  comment1_msg 11 2 17
  field  comment1 11 20 6
  field  comment2_msg 11 34 10
  field  comment2 11 45 6
  text   13 2 "Freight"
  field  freight_val 13 20 20
  text   13 44 "ICMS"
  field  icms_tax_tot 13 58 20
  text   14 2 "Insurance"
  field  insurance_val 14 20 20
  text   14 44 "ICMS discount"
  field  icms_disc_tot 14 58 20
  text   15 2 "Other expenses"
  field  other_expenses 15 20 20
  text   15 44 "ICMS base"
  field  icms_base_val 15 58 20
  text   16 2 "Gross weight"
  field  gross_wt 16 20 20
  text   16 44 "IPI"
  field  ipi_tax_tot 16 58 20
  text   17 2 "Net weight"
  field  nett_wt 17 20 20
  text   18 2 "ICMS subst. value"
  field  icms_sub_val 18 20 20
  text   18 44 "Subst. base"
  field  icms_sub_base 18 58 20
end

form legal_paper_dets
  text   1 2 "Legal-paper details"
  text   3 2 "Operation"
  field  transit_code 3 20 1
  field  use_code 3 22 2 init "01"
  field  nature_of_op 3 26 50
  text   4 2 "Document type"
  field  doc_type 4 20 10
  text   4 34 "Layout"
  field  doc_layout 4 45 10 init "1"
  text   5 2 "Carrier"
  field  freight_comp 5 20 8
  field  freight_comp_name 5 30 33
  field  freight_comp_state 5 65 2
  text   6 2 "Vehicle licence"
  field  licence 6 20 10
  text   6 34 "State"
  field  vehicle_state 6 45 2
  text   7 2 "Transport"
  field  mode_of_tran 7 20 20
  text   7 44 "Time"
  field  hour_of_ship 7 50 2
  field  min_of_ship 7 53 2
  text   8 2 "Surcharge"
  field  surcharge 8 20 1 init "1"
  text   8 34 "Comments"
  field  comments 8 45 30
  text   9 2 "Package marks"
  field  label_name 9 20 20
  text   9 44 "Numbers"
  field  label_no 9 53 10
  field  del_state_msg 10 2 17
  field  del_state2 10 20 2
  field  third_party_msg 10 34 11
  field  third_party 10 46 8
  field  comment1_msg 11 2 17
  field  comment1 11 20 6
  field  comment2_msg 11 34 10
  field  comment2 11 45 6
  text   13 2 "Freight"
  field  freight_val 13 20 20
  text   13 44 "ICMS"
  field  icms_tax_tot 13 58 20
  text   14 2 "Insurance"
  field  insurance_val 14 20 20
  text   14 44 "ICMS discount"
  field  icms_disc_tot 14 58 20
  text   15 2 "Other expenses"
  field  other_expenses 15 20 20
  text   15 44 "ICMS base"
  field  icms_base_val 15 58 20
  text   16 2 "Gross weight"
  field  gross_wt 16 20 20
  text   16 44 "IPI"
  field  ipi_tax_tot 16 58 20
  text   17 2 "Net weight"
  field  nett_wt 17 20 20
  text   18 2 "ICMS subst. value"
  field  icms_sub_val 18 20 20
  text   18 44 "Subst. base"
  field  icms_sub_base 18 58 20
end
