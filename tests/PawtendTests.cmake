# How unit tests and fuzz targets run: offscreen, their windows painted in memory. Without
# QT_QPA_OFFSCREEN_NO_GLX the plugin still opens the display's GLX, whose Mesa driver is unloaded
# at exit with allocations LeakSanitizer can no longer name (or, in Debian 13's Mesa, leaks them).
set(PAWTEND_OFFSCREEN_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_OFFSCREEN_NO_GLX=1")

# pawtend_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
#
# LIBS names the layer a test is about (or the one above that holds what it drives), plus
# testsupport where it uses the scripted view and gamesim where it runs the local game site.
# Unit tests carry the label "unit" and run offscreen; tests that need real browser views
# carry "view" (they run under the X server that scripts/test provides).
function(pawtend_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set(env "")
    if("unit" IN_LIST T_LABELS)
        set(env "${PAWTEND_OFFSCREEN_ENVIRONMENT}")
    endif()
    # The program looks for ".\\resources\\..." in the working directory first, as players run it.
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${env}" WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")
endfunction()
