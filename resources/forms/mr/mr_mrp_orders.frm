# Raising orders from the MRP planned records: the selection of the batch
# run, the two selections of a raise from the stock roll, the progress of
# the run, its results, and the notice that the planned records are in use.
form main
  text  4 1 "                                                                                "
  text  5 1 "                                                                                "
  text  6 1 "                                                                                "
  text  7 1 "                                                                                "
  text  8 1 "                                                                                "
  text  9 1 "                                                                                "
  text 10 1 "                                                                                "
  text 11 1 "                                                                                "
  text 12 1 "                                                                                "
  text 13 1 "                                                                                "
  text 14 1 "                                                                                "
  text  4 4 "Raise orders from MRP planned records"
  text  6 4 "Purchase, works orders or both (P/W/B)"
  field purchase_works 6 50 1
  text  7 4 "Reject planned records without due date (y/n)"
  field no_due_date 7 50 1
  field bom_supers 8 4 44
  field load_bom_supers 8 50 1 init "y"
  text  9 4 "Load routes (y/n)"
  field load_routes 9 50 1 init "n"
  field route_supers 10 4 44
  field load_route_supers 10 50 1 init "y"
  text 11 4 "Cut-off date (blank: none)"
  field cutoff_date 11 50 8
  text 12 4 "Order date: planned or today (r/t)"
  field order_date 12 50 1 init "t"
  text 13 4 "Run in the background (y/n)"
  field background 13 50 1 init "n"
end
form main_requisitions
  text  4 1 "                                                                                "
  text  5 1 "                                                                                "
  text  6 1 "                                                                                "
  text  7 1 "                                                                                "
  text  8 1 "                                                                                "
  text  9 1 "                                                                                "
  text 10 1 "                                                                                "
  text 11 1 "                                                                                "
  text 12 1 "                                                                                "
  text 13 1 "                                                                                "
  text 14 1 "                                                                                "
  text  4 4 "Raise orders from MRP planned records"
  text  5 4 "Raise works orders (y/n)"
  field raise_works_orders 5 50 1
  text  6 4 "Purchase orders, requisitions or none (P/R/N)"
  field purchase_type 6 50 1
  text  7 4 "Reject planned records without due date (y/n)"
  field no_due_date 7 50 1
  field bom_supers 8 4 44
  field load_bom_supers 8 50 1 init "y"
  text  9 4 "Load routes (y/n)"
  field load_routes 9 50 1 init "n"
  field route_supers 10 4 44
  field load_route_supers 10 50 1 init "y"
  text 11 4 "Cut-off date (blank: none)"
  field cutoff_date 11 50 8
  text 12 4 "Order date: planned or today (r/t)"
  field order_date 12 50 1 init "t"
  text 13 4 "Run in the background (y/n)"
  field background 13 50 1 init "n"
end
form main_purch
  text  4 1 "                                                                                "
  text  5 1 "                                                                                "
  text  6 1 "                                                                                "
  text  7 1 "                                                                                "
  text  8 1 "                                                                                "
  text  9 1 "                                                                                "
  text 10 1 "                                                                                "
  text 11 1 "                                                                                "
  text 12 1 "                                                                                "
  text 13 1 "                                                                                "
  text  4 4 "Raise a purchase order from the planned record"
  text  6 4 "Raise as order or requisition (P/R)"
  field purch_req 6 50 1
  text  7 4 "Reject planned records without due date (y/n)"
  field no_due_date 7 50 1
  text  9 4 "Load routes (y/n)"
  field load_routes 9 50 1 init "n"
  text 11 4 "Cut-off date (blank: none)"
  field cutoff_date 11 50 8
  text 12 4 "Order date: planned or today (r/t)"
  field order_date 12 50 1 init "t"
  text 13 4 "Run in the background (y/n)"
  field background 13 50 1 init "n"
end
form main_works
  text  4 1 "                                                                                "
  text  5 1 "                                                                                "
  text  6 1 "                                                                                "
  text  7 1 "                                                                                "
  text  8 1 "                                                                                "
  text  9 1 "                                                                                "
  text 10 1 "                                                                                "
  text 11 1 "                                                                                "
  text 12 1 "                                                                                "
  text 13 1 "                                                                                "
  text  4 4 "Raise a works order from the planned record"
  text  7 4 "Reject planned records without due date (y/n)"
  field no_due_date 7 50 1
  field bom_supers 8 4 44
  field load_bom_supers 8 50 1 init "y"
  text  9 4 "Load routes (y/n)"
  field load_routes 9 50 1 init "n"
  field route_supers 10 4 44
  field load_route_supers 10 50 1 init "y"
  text 11 4 "Cut-off date (blank: none)"
  field cutoff_date 11 50 8
  text 12 4 "Order date: planned or today (r/t)"
  field order_date 12 50 1 init "t"
  text 13 4 "Run in the background (y/n)"
  field background 13 50 1 init "n"
end
form tickover
  text  4 1 "                                                                                "
  text  5 1 "                                                                                "
  text  6 1 "                                                                                "
  text  7 1 "                                                                                "
  text  8 1 "                                                                                "
  text  9 1 "                                                                                "
  text 10 1 "                                                                                "
  field progress 4 4 60
  text  6 4 "Planned item"
  field requirement 6 20 22
  text  6 50 "Records"
  field records 6 60 4
  text  7 4 "Order"
  field order 7 20 10
  field detail 7 34 14
  field text 8 4 40
  field operation 8 50 4
  field error 9 4 76
end
form results
  text  4 1 "                                                                                "
  text  5 1 "                                                                                "
  text  6 1 "                                                                                "
  text  7 1 "                                                                                "
  text  8 1 "                                                                                "
  text  9 1 "                                                                                "
  text 10 1 "                                                                                "
  field message 4 4 76
  text  6 4 "Purchase orders raised"
  field raised_po 6 34 4
  text  6 44 "rejected"
  field invalid_po 6 56 4
  text  7 4 "Works orders raised"
  field raised_wo 7 34 4
  text  7 44 "rejected"
  field invalid_wo 7 56 4
end
form results2
  text  4 1 "                                                                                "
  text  5 1 "                                                                                "
  text  6 1 "                                                                                "
  text  7 1 "                                                                                "
  text  8 1 "                                                                                "
  text  9 1 "                                                                                "
  text 10 1 "                                                                                "
  field message 4 4 76
  text  6 4 "Purchase orders raised"
  field raised_po 6 34 4
  text  6 44 "rejected"
  field invalid_po 6 56 4
  text  7 4 "Requisitions raised"
  field raised_pq 7 34 4
  text  7 44 "rejected"
  field invalid_pq 7 56 4
  text  8 4 "Works orders raised"
  field raised_wo 8 34 4
  text  8 44 "rejected"
  field invalid_wo 8 56 4
end
form exclusive
  text 10 1 "                                                                                "
  text 11 1 "    The MRP planned records are in use by another program: try again later      "
  text 12 1 "                                                                                "
end
form status_entry
  text 16 1 "                                                                                "
  text 17 1 "                                                                                "
  text 16 4 "Status of the requisitions raised"
  field requisition_status 16 50 1 init "0"
end
form inst_status_entry
  text 16 1 "                                                                                "
  text 17 1 "                                                                                "
  text 16 4 "Status of the requisition raised"
  field requisition_status 16 50 1 init "0"
  text 17 4 "Purchase schedule (blank: none)"
  field schedule_number 17 50 10
end
form number_entry
  text 16 1 "                                                                                "
  text 17 1 "                                                                                "
  text 16 4 "Number of the new requisition"
  field requisition_number 16 50 10
end
