# The module: standard library only. Its sources build a static core that the
# shared module and the in-process unit tests both link; the exported entry
# point and the allocation operators live only in the shared module, since a
# test executable has its own main and its own heap.
file(GLOB FORMIX_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/framework/*.cpp
  ${CMAKE_SOURCE_DIR}/effect/*.cpp
  ${CMAKE_SOURCE_DIR}/dialog/*.cpp)
set(FORMIX_MODULE_ONLY_SOURCES
  ${CMAKE_SOURCE_DIR}/framework/export_main.cpp
  ${CMAKE_SOURCE_DIR}/framework/allocation_operators.cpp)
list(REMOVE_ITEM FORMIX_CORE_SOURCES ${FORMIX_MODULE_ONLY_SOURCES})

add_library(formix_module_core STATIC ${FORMIX_CORE_SOURCES})
target_include_directories(formix_module_core PUBLIC ${CMAKE_SOURCE_DIR})
# Module allocation gives null instead of throwing; -fcheck-new makes every
# new-expression test for it.
target_compile_options(formix_module_core PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden -fcheck-new)

add_library(formix MODULE ${FORMIX_MODULE_ONLY_SOURCES})
target_link_libraries(formix PRIVATE formix_module_core)
target_compile_options(formix PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden -fcheck-new)
set_source_files_properties(${CMAKE_SOURCE_DIR}/framework/export_main.cpp PROPERTIES COMPILE_OPTIONS -Wno-main)
set_target_properties(formix PROPERTIES PREFIX "" SUFFIX ".vxp" OUTPUT_NAME formix)
add_dependencies(formix formix_resources)

if(WIN32)
  set(FORMIX_RES_COFF ${CMAKE_BINARY_DIR}/resources/formix_res.o)
  add_custom_command(
    OUTPUT ${FORMIX_RES_COFF}
    COMMAND ${FORMIX_WINDRES} --input-format=res --output-format=coff --target=pe-i386 ${FORMIX_RES} -o ${FORMIX_RES_COFF}
    DEPENDS ${FORMIX_RES}
    COMMENT "Converting module resources to COFF")
  target_sources(formix PRIVATE ${FORMIX_RES_COFF})
  set_source_files_properties(${FORMIX_RES_COFF} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
else()
  # Only main leaves the module; the allocation operators stay bound inside it.
  set(FORMIX_RES_SECTION_ASM ${CMAKE_BINARY_DIR}/resources/resource_section.s)
  file(WRITE ${FORMIX_RES_SECTION_ASM}
    "    .section .vxres,\"a\",@progbits\n    .incbin \"${FORMIX_RES}\"\n    .section .note.GNU-stack,\"\",@progbits\n")
  enable_language(ASM)
  target_sources(formix PRIVATE ${FORMIX_RES_SECTION_ASM})
  set_source_files_properties(${FORMIX_RES_SECTION_ASM} PROPERTIES OBJECT_DEPENDS ${FORMIX_RES})
  target_link_options(formix PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/module_exports.map
                      -Wl,-Bsymbolic -Wl,--no-undefined)
endif()
