# Run by CPack on the package's files before it packs them. Debian keeps
# manual pages and the changelog compressed with gzip -9n, the licence in
# the copyright file (which holds the same MIT text), not beside it, and
# the programs without the compiler's notes that stripping leaves.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/vorlane")

file(GLOB pages "${root}/share/man/man*/*")
list(FILTER pages EXCLUDE REGEX "\\.gz$")
file(COPY_FILE "${CPACK_VORLANE_CHANGELOG}" "${doc}/changelog")
foreach(file ${pages} "${doc}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()
file(REMOVE "${doc}/LICENSE")

file(GLOB programs "${root}/bin/*")
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_VORLANE_STRIP}" --remove-section=.comment
                          --remove-section=.note "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
