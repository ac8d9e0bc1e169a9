# The program links only what its start needs: Qt Print Support and Qt PDF come with the printing module,
# loaded on the first print. Run by CTest with -DPROGRAM=<the program> -DMODULE=<the printing module>.
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE program_dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
foreach(library libQt6PrintSupport libQt6Pdf)
  if(program_dynamic MATCHES "NEEDED[^\n]*${library}\\.")
    message(FATAL_ERROR "${PROGRAM} links ${library}, which only printing needs")
  endif()
endforeach()

execute_process(COMMAND readelf -d --dyn-syms ${MODULE} OUTPUT_VARIABLE module_dynamic RESULT_VARIABLE failed)
if(failed OR NOT module_dynamic MATCHES "NEEDED[^\n]*libQt6Pdf\\." OR NOT module_dynamic MATCHES "tarevoPrintBackend")
  message(FATAL_ERROR "${MODULE} is not the printing module")
endif()
