# How the tree's programs become CTest entries. Under Wine a program that
# crashed or whose Wine server was ended can exit with 0, so no entry trusts
# an exit code: each passes only on a line its program prints when it has
# reached its own end.

# One CTest entry running COMMAND in the tests' Wine prefix, with the
# variables given after ENVIRONMENT. It passes when the output shows the
# PASSES_ON regular expression and never FAILS_ON.
function(tarnel_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PASSES_ON;FAILS_ON;WORKING_DIRECTORY" "COMMAND;ENVIRONMENT")
    if(NOT arg_PASSES_ON)
        message(FATAL_ERROR "tarnel_add_test(${name}): PASSES_ON names the line that shows its program's end")
    endif()
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    set(environment WINEPREFIX=${TARNEL_WINE_PREFIX} WINEDEBUG=-all WINEARCH=win64 ${arg_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" PASS_REGULAR_EXPRESSION "${arg_PASSES_ON}")
    if(arg_FAILS_ON)
        set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "${arg_FAILS_ON}")
    endif()
    if(arg_WORKING_DIRECTORY)
        set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    endif()
endfunction()

# The library beside the program after each build, as a host ships it.
function(tarnel_copy_library_beside target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:TarnelControl> $<TARGET_FILE_DIR:${target}>)
endfunction()
