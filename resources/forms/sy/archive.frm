# The archive set a module's enquiry reads, under the module's programs.
form archive_set
  text  10 10 "Archive directory"
  field directory 10 30 30
  text  12 10 "Archive set"
  field set_name 12 30 8
end
