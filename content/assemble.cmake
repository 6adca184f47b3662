# Writes a data file from its base file and the fragments of its NAME.d
# folder: each fragment's elements are placed, in file-name order, before the
# base file's closing root tag. Written to a temporary file renamed into place.
# -DBASE=... -DFRAGMENTS="a;b;c" -DOUT=...
file(READ ${BASE} text)
string(FIND "${text}" "</" close REVERSE)
if(close EQUAL -1)
  message(FATAL_ERROR "${BASE} has no closing root tag")
endif()
string(SUBSTRING "${text}" 0 ${close} head)
string(SUBSTRING "${text}" ${close} -1 tail)
set(body "")
foreach(fragment ${FRAGMENTS})
  file(READ ${fragment} part)
  get_filename_component(fname ${fragment} NAME)
  string(APPEND body "  <!-- from ${fname} -->\n${part}\n")
endforeach()
file(WRITE ${OUT}.tmp "${head}${body}${tail}")
file(RENAME ${OUT}.tmp ${OUT})
