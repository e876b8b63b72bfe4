# Debug information, kept small. Debug sections are most of a build tree, and a
# whole test run builds four trees, so they are compressed (gdb, addr2line and
# the sanitizers' symbolizers read them as they are). Sanitized builds keep line
# tables only, at -O1: a report needs function, file and line, and full debug
# information of instrumented code would double the tree.
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-gz>")
  add_link_options(-gz)
endif()

if(FORMIX_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-gline-tables-only>")
  else()
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-g1>")
  endif()
  add_compile_options("$<$<AND:$<CONFIG:Debug>,$<COMPILE_LANGUAGE:C,CXX>>:-O1>")
endif()
