# Installing and packaging: `cmake --install BUILD --prefix DIR` puts vxhost on
# BIN, the module where vxhost finds modules by name, the examples, the man
# pages and the shell completions; CPack makes a Debian package (Linux) or a
# zip (Windows) of the same tree.
include(GNUInstallDirs)

if(WIN32)
  # vxhost.exe finds modules beside itself: one folder to unzip anywhere.
  set(FORMIX_MODULE_INSTALL_DIR .)
  set(VXHOST_BIN_INSTALL_DIR .)
  set(VXHOST_SHARE_INSTALL_DIR .)
else()
  set(FORMIX_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/vxhost/modules)
  set(VXHOST_BIN_INSTALL_DIR ${CMAKE_INSTALL_BINDIR})
  set(VXHOST_SHARE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/vxhost)
endif()
# vxhost looks in BIN/../lib/vxhost/modules, whatever the libdir is called.
if(NOT WIN32)
  set(FORMIX_MODULE_INSTALL_DIR lib/vxhost/modules)
endif()

install(TARGETS formix LIBRARY DESTINATION ${FORMIX_MODULE_INSTALL_DIR} RUNTIME DESTINATION ${FORMIX_MODULE_INSTALL_DIR}
        COMPONENT runtime)

if(TARGET vxhost)
  target_compile_definitions(vxhost PRIVATE VXHOST_VERSION="${PROJECT_VERSION}")
  install(TARGETS vxhost RUNTIME DESTINATION ${VXHOST_BIN_INSTALL_DIR} COMPONENT runtime)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${VXHOST_SHARE_INSTALL_DIR}/examples COMPONENT runtime)
  if(NOT WIN32)
    install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vxhost COMPONENT runtime)
  else()
    install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION . COMPONENT runtime)
  endif()

  if(NOT CMAKE_CROSSCOMPILING)
    # Man pages and completions come from the command tree that prints --help.
    set(VXHOST_DOCS_DIR ${CMAKE_BINARY_DIR}/man)
    set(VXHOST_DOC_FILES ${VXHOST_DOCS_DIR}/vxhost.1 ${VXHOST_DOCS_DIR}/vxhost.bash ${VXHOST_DOCS_DIR}/_vxhost)
    add_custom_command(OUTPUT ${VXHOST_DOC_FILES}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${VXHOST_DOCS_DIR}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VXHOST_DOCS_DIR}
      COMMAND vxhost __docs ${VXHOST_DOCS_DIR}
      DEPENDS vxhost
      COMMENT "Writing the man pages and shell completions from vxhost's --help")
    add_custom_target(vxhost_docs ALL DEPENDS ${VXHOST_DOC_FILES})
    install(DIRECTORY ${VXHOST_DOCS_DIR}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime
            FILES_MATCHING PATTERN "*.1")
    install(FILES ${VXHOST_DOCS_DIR}/vxhost.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            RENAME vxhost COMPONENT runtime)
    install(FILES ${VXHOST_DOCS_DIR}/_vxhost DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
            COMPONENT runtime)
  endif()
endif()

set(CPACK_PACKAGE_NAME vxhost)
set(CPACK_PACKAGE_VENDOR "Formix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Development host for Vellix modules, with the Formix shape module")
set(CPACK_PACKAGE_CONTACT "Formix developers <formix@localhost>")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME formix-${PROJECT_VERSION}-windows-i686)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vxhost loads a Vellix module the way the application does and serves every\nsuite it uses from a real document model; it converts SVG drawings with the\nmodule's live effect, drives its dialog and validates modules. The package\ncarries the native Formix module (formix.vxp).")
endif()
include(CPack)
