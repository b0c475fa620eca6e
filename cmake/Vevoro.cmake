# Shared helpers for the folder libraries, tests and fuzz harnesses.

# Every library of the layout registers itself here so tests can link them all.
set_property(GLOBAL PROPERTY VEVORO_LIBRARIES "")

# vevoro_add_library(<folder> [FORMS <name>.ui...] [DEPENDS <targets>...])
# Builds library vevoro_<folder> from every source, header and resource file
# of the folder (subfolders included); dependencies are named explicitly so the
# layering between folders stays visible. The designer forms of the library
# live in forms/<folder>/ and are listed by name: uic turns exactly those into
# ui_<name>.h, so a form that is forgotten or misplaced fails the build.
function(vevoro_add_library folder)
    cmake_parse_arguments(ARG "" "" "FORMS;DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    set(forms "")
    foreach(form ${ARG_FORMS})
        set(path ${CMAKE_SOURCE_DIR}/forms/${folder}/${form})
        if(NOT EXISTS ${path})
            message(FATAL_ERROR "vevoro_${folder}: form ${form} is not in forms/${folder}/")
        endif()
        list(APPEND forms ${path})
    endforeach()
    set(form_headers "")
    if(forms)
        qt5_wrap_ui(form_headers ${forms})
    endif()
    set(target vevoro_${folder})
    add_library(${target} STATIC ${sources} ${forms} ${form_headers})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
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
