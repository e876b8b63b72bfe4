# The module's resources are written as .rc and compiled by windres on every
# target: into COFF for the Windows module, and into a .res file that the
# Linux module carries in an ELF section of its own (.vxres).
find_program(FORMIX_WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres windres REQUIRED)

file(GLOB FORMIX_RESOURCE_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
set(FORMIX_RES ${CMAKE_BINARY_DIR}/resources/formix.res)
add_custom_command(
  OUTPUT ${FORMIX_RES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND ${FORMIX_WINDRES} --input-format=rc --output-format=res
          -I ${CMAKE_SOURCE_DIR}/resources ${CMAKE_SOURCE_DIR}/resources/formix.rc -o ${FORMIX_RES}
  DEPENDS ${FORMIX_RESOURCE_INPUTS}
  COMMENT "Compiling module resources (windres)")
add_custom_target(formix_resources DEPENDS ${FORMIX_RES})
