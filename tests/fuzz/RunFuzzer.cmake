# Runs one fuzzer as a test, for SECONDS seconds, starting from the inputs in CORPUS and mutating
# with the words in DICTIONARY. libFuzzer adds the inputs it finds to its first folder, so that
# is a fresh scratch folder under WORK and the corpus in the source tree is only read. An input
# that breaks the code is kept in WORK.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/found")
execute_process(
    COMMAND "${FUZZER}" -max_total_time=${SECONDS} -rss_limit_mb=2048 -timeout=30
            -dict=${DICTIONARY} -artifact_prefix=${WORK}/ -print_final_stats=1
            "${WORK}/found" "${CORPUS}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${FUZZER} stopped with \"${status}\"; the input it failed on is in ${WORK}")
endif()
