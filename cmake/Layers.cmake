# The subsystems stand in layers: a library may include its own folder and the folders below
# it, never one above or beside it. Each library compiles against a folder of its own that links
# to exactly those folders, so an include running the wrong way does not resolve.
#
# pawtend_layer(TARGET folder MAY_INCLUDE lower folders...)
function(pawtend_layer target)
    cmake_parse_arguments(L "" "" "MAY_INCLUDE" ${ARGN})
    set(root "${PROJECT_BINARY_DIR}/layers/${target}")
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}")
    foreach(folder ${target} ${L_MAY_INCLUDE})
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE "${root}")
endfunction()

# Programs, tests and benchmarks stand above every layer.
function(pawtend_sees_everything target)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
endfunction()
