# Sanitizer and fuzzing instrumentation, for the whole build.
#
# FORMIX_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer. float-cast-
# overflow is not part of "undefined": a double beyond a float's range, or a
# NaN made an int, is caught only with it.
# FORMIX_BUILD_FUZZ (clang only): every object is also instrumented for
# libFuzzer's coverage (fuzzer-no-link), and fuzz/ builds the targets.
if(FORMIX_SANITIZE)
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize=address,undefined,float-cast-overflow;-fno-omit-frame-pointer;-fno-sanitize-recover=undefined,float-cast-overflow>")
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize-ignorelist=${CMAKE_SOURCE_DIR}/cmake/sanitizer_ignore.txt>")
  endif()
endif()

if(FORMIX_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FORMIX_BUILD_FUZZ needs clang (libFuzzer); this is ${CMAKE_CXX_COMPILER_ID}")
  endif()
  if(NOT FORMIX_SANITIZE)
    message(FATAL_ERROR "FORMIX_BUILD_FUZZ needs FORMIX_SANITIZE: a fuzzer finds what the sanitizers report")
  endif()
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-fsanitize=fuzzer-no-link>")
endif()

# The module's code: clang links the sanitizer runtimes into executables only,
# so a shared module finds them in the process that loads it and its symbols
# stay undefined at link time. And it carries no fuzzing coverage: vxhost
# unmaps a module (Unload, the end of a session, each reload copy), and
# libFuzzer would go on reading the coverage counters of the unmapped code.
# The fuzzers are guided by the host's coverage of what the module asks.
function(formix_sanitize_module_code target)
  if(FORMIX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
      target_link_options(${target} PRIVATE -Wl,-z,undefs)
    endif()
  endif()
  if(FORMIX_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()
