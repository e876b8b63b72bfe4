# The validator's tests: small modules built from formix's own code with one
# fault each (broken/broken_module.cpp), each of which `vxhost validate` must
# fail, naming the right check. Linux only: they carry the resources in the
# ELF section the way formix.vxp does.
if(WIN32 OR NOT TARGET vxhost)
  return()
endif()

# fault :: the check that must fail :: a regular expression its reasons match
# (a sanitizer build names a null dereference before the signal comes)
set(VALIDATE_BROKEN_MODULES
  "LEAK_ON_FAILURE::fault_sweep::left more with the host at the end than the run without the fault"
  "SWALLOWED_ERROR::fault_sweep::answered 0 with another result than without the fault"
  "STRAY_ART::fault_sweep::but left the document changed \\([0-9]+ arts more"
  "SUITE_KEPT_ACROSS_UNLOAD::lifecycle::suite acquisitions"
  "CRASH_AFTER_RELOAD::lifecycle::(crashed: SIGSEGV|sanitizer report: .*null pointer)"
  "SECOND_EXPORT::binary::exports \"FormixDebugLevel\" besides its entry point"
  "HANG_UNDER_PERSISTENT_FAULT::fault_sweep::hung: no answer in 5 s"
  "DOUBLE_FREE::start_stop::misused the host"
  "CANCEL_KEEPS_EDITS::edit_parameters::Cancel answered 0"
  "CRASH_ON_NULL_ANSWER::fault_sweep::(crashed: SIGSEGV|sanitizer report: .*null pointer).* during case [0-9]+ Basic Suite.AcquireHostSuite")

foreach(row ${VALIDATE_BROKEN_MODULES})
  string(REPLACE "::" ";" fields "${row}")
  list(GET fields 0 fault)
  list(GET fields 1 check)
  list(GET fields 2 reason)
  string(TOLOWER ${fault} name)
  set(target broken_${name})
  add_library(${target} MODULE ${CMAKE_CURRENT_LIST_DIR}/broken/broken_module.cpp
              ${CMAKE_SOURCE_DIR}/framework/allocation_operators.cpp ${FORMIX_RES_SECTION_ASM})
  target_link_libraries(${target} PRIVATE formix_module_core)
  target_compile_definitions(${target} PRIVATE BROKEN_${fault})
  target_compile_options(${target} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden -fcheck-new -Wno-main)
  set(map ${CMAKE_SOURCE_DIR}/cmake/module_exports.map)
  if(fault STREQUAL "SECOND_EXPORT")
    set(map ${CMAKE_CURRENT_LIST_DIR}/broken/second_export.map)
  endif()
  target_link_options(${target} PRIVATE -Wl,--version-script=${map} -Wl,-Bsymbolic -Wl,--no-undefined)
  formix_sanitize_module_code(${target})
  set(crash_environment)
  if(fault MATCHES "^CRASH_" AND FORMIX_SANITIZE)
    # The crash is the point: a real SIGSEGV, not the sanitizers' report of it (UBSan's of the null
    # access before it, ASan's abort from its own SEGV handler).
    target_compile_options(${target} PRIVATE -fno-sanitize=null)
    set(crash_environment ENVIRONMENT "ASAN_OPTIONS=handle_segv=0:detect_leaks=0")
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".vxp" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/broken_modules)
  add_dependencies(${target} formix_resources)
  # A short time limit only where the hang is the point, so a loaded machine does not look hung.
  set(timeout 60)
  if(fault STREQUAL "HANG_UNDER_PERSISTENT_FAULT")
    set(timeout 5)
  endif()
  add_test(NAME validate_broken_${name}
           COMMAND vxhost validate $<TARGET_FILE:${target}> --seed 7 --jobs 2 --timeout ${timeout} --keep-going)
  # The check is named failing, with the reason among its findings.
  set_tests_properties(validate_broken_${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "FAIL ${check} .*${reason}"
    FAIL_REGULAR_EXPRESSION "0 failed" ${crash_environment}
    # The validator's own tests: the native preset runs them; the sanitizer presets, which
    # run validate_formix, leave them out to keep a whole test run short on small machines.
    LABELS validator-self-test)
endforeach()
