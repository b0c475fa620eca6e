# Shared helpers for the folder libraries, tests and fuzz harnesses.

# Every library of the layout registers itself here so tests can link them all.
set_property(GLOBAL PROPERTY VEVORO_LIBRARIES "")

# vevoro_add_library(<folder> [DEPENDS <targets>...])
# Builds library vevoro_<folder> from every source, header, form and resource
# file of the folder (subfolders included); dependencies are named explicitly
# so the layering between folders stays visible.
function(vevoro_add_library folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    set(target vevoro_${folder})
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    set_property(GLOBAL APPEND PROPERTY VEVORO_LIBRARIES ${target})
endfunction()

# Environment every test runs in: no display, software QML, strict sanitizers.
set(VEVORO_TEST_ENVIRONMENT
    QT_QPA_PLATFORM=offscreen
    QT_QUICK_BACKEND=software
    QT_IM_MODULE=qtvirtualkeyboard
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
