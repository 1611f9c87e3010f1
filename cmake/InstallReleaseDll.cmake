# Run by cmake --install: installs TarnelControl.dll without its debug
# sections and, beside it, TarnelControl.dll.debug with them, which the DLL
# names by its debug link. Expects TARNEL_DLL (the build tree's DLL),
# TARNEL_OBJCOPY and TARNEL_STAGING_DIR (a folder of the build tree).
get_filename_component(dll_name "${TARNEL_DLL}" NAME)
set(stripped "${TARNEL_STAGING_DIR}/${dll_name}")
set(debug_file "${stripped}.debug")
file(MAKE_DIRECTORY "${TARNEL_STAGING_DIR}")
execute_process(COMMAND "${TARNEL_OBJCOPY}" --only-keep-debug "${TARNEL_DLL}" "${debug_file}"
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${TARNEL_OBJCOPY}" --strip-all "--add-gnu-debuglink=${debug_file}" "${TARNEL_DLL}" "${stripped}"
    COMMAND_ERROR_IS_FATAL ANY)
file(INSTALL "${stripped}" DESTINATION "${CMAKE_INSTALL_PREFIX}/bin" TYPE SHARED_LIBRARY)
file(INSTALL "${debug_file}" DESTINATION "${CMAKE_INSTALL_PREFIX}/bin" TYPE FILE)
