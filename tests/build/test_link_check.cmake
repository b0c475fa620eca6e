# The link rule's test: configures the throw-away project link_check/ once per
# route from a page library to the device library and expects the rule to
# stop each configuration, naming the route; a page that links neither
# configures.
#
#   cmake -DVEVORO_SOURCE_DIR=<checkout> -DWORK_DIR=<folder> [-DGENERATOR=<generator>]
#         -P test_link_check.cmake

# Route, then what the configuration says ("" for none: it configures).
set(cases
    "none|"
    "private|page links devices \\(page -> devices\\)"
    "interface|page links devices \\(page -> devices\\)"
    "deep-interface|page links devices \\(page -> helper -> devices\\)"
    "interface-library|page links devices \\(page -> bridge -> devices\\)"
    "alias|page links devices \\(page -> devices\\)"
    "generator-expression|page links devices \\(page -> devices\\)"
    "nested-generator-expression|page links devices \\(page -> devices\\)"
    "imported|page links devices \\(page -> prebuilt -> devices\\)")

set(generator "")
if(GENERATOR)
    set(generator -G ${GENERATOR})
endif()

set(failures "")
foreach(case IN LISTS cases)
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} route)
    math(EXPR after "${bar} + 1")
    string(SUBSTRING "${case}" ${after} -1 expected)
    set(build ${WORK_DIR}/${route})
    file(REMOVE_RECURSE ${build})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${VEVORO_SOURCE_DIR}/tests/build/link_check -B ${build} ${generator}
            -DVEVORO_SOURCE_DIR=${VEVORO_SOURCE_DIR} -DROUTE=${route}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "")
        if(NOT status EQUAL 0)
            list(APPEND failures "${route}: the configuration failed:\n${output}")
        endif()
    elseif(status EQUAL 0)
        list(APPEND failures "${route}: the configuration passed the rule")
    elseif(NOT output MATCHES "${expected}")
        list(APPEND failures "${route}: the configuration failed without naming the route:\n${output}")
    endif()
    message(STATUS "${route}: configured with status ${status}")
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})

if(failures)
    string(REPLACE ";" "\n" failures "${failures}")
    message(FATAL_ERROR "${failures}")
endif()
list(LENGTH cases count)
message(STATUS "${count} routes checked")
