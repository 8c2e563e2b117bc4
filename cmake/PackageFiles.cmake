# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged files, before it packs them:
# - strips the programs as Debian's dh_strip does (the symbols, the compiler's .comment and
#   .note sections); debug information, when the build has it, is kept out of the package in
#   <program>.debug beside the package, which the stripped program names (gnu-debuglink);
# - adds what only the Debian package has: lintian's overrides for this package.

set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${usr}/bin")
  message(FATAL_ERROR "no programs staged in ${usr}/bin")
endif()

file(GLOB programs "${usr}/bin/*")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME)
  execute_process(COMMAND ${CPACK_TAMBORIL_READELF} --section-headers --wide "${program}"
                  OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
  set(debug_file "${CPACK_PACKAGE_DIRECTORY}/${name}.debug")
  file(REMOVE "${debug_file}")
  if(sections MATCHES "\\.debug_info")
    execute_process(COMMAND ${CPACK_TAMBORIL_OBJCOPY} --only-keep-debug --compress-debug-sections
                            "${program}" "${debug_file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND ${CPACK_TAMBORIL_STRIP} --remove-section=.comment --remove-section=.note
                          "${program}" COMMAND_ERROR_IS_FATAL ANY)
  if(EXISTS "${debug_file}")
    execute_process(COMMAND ${CPACK_TAMBORIL_OBJCOPY} "--add-gnu-debuglink=${debug_file}"
                            "${program}" COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS "debug symbols of ${name}, kept out of the package: ${debug_file}")
  endif()
endforeach()

set(overrides "${usr}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_TAMBORIL_OVERRIDES}" "${overrides}/${CPACK_PACKAGE_NAME}")
file(CHMOD "${usr}/share/lintian" "${overrides}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE
     OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD "${overrides}/${CPACK_PACKAGE_NAME}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
     WORLD_READ)
