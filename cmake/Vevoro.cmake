# Shared helpers for the folder libraries, tests and fuzz harnesses.

# Every library of the layout registers itself here so tests can link them all.
set_property(GLOBAL PROPERTY VEVORO_LIBRARIES "")

# The test trees build the project's libraries as shared libraries: about a
# hundred and fifty test programs then link them once each instead of pulling
# the instrumented objects out of static archives every time. The console
# program and the benchmarks keep static libraries, as the console ships.
set(vevoro_shared_default OFF)
if((VEVORO_SANITIZE OR VEVORO_TSAN) AND NOT VEVORO_FUZZ)
    set(vevoro_shared_default ON)
endif()
option(VEVORO_SHARED_LIBS "Build the project's libraries as shared libraries" ${vevoro_shared_default})
# The test trees also compile each library in a few large batches of its
# sources (unity build): most of a source's compile time is parsing the Qt
# headers it includes, which a batch parses once. Names private to a source
# (anonymous namespaces, static functions) must therefore differ across the
# sources of a library. Other builds compile every source alone, which keeps
# each source's own includes honest.
option(VEVORO_UNITY "Compile each library in batches of its sources" ${vevoro_shared_default})
set(VEVORO_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")
# The test trees link about a hundred and sixty programs and libraries: gold
# (part of binutils) links each in a third of the time of the default linker.
# With clang they link with lld: as fast, and it takes the symbols clang's
# sanitizer runtimes keep local without a word (gold warns of each, over a
# hundred lines for every program).
set(vevoro_linker_default "")
if(vevoro_shared_default)
    include(CheckLinkerFlag)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        check_linker_flag(CXX -fuse-ld=lld VEVORO_HAS_LLD)
        if(VEVORO_HAS_LLD)
            set(vevoro_linker_default lld)
        endif()
    endif()
    if(NOT vevoro_linker_default)
        check_linker_flag(CXX -fuse-ld=gold VEVORO_HAS_GOLD)
        if(VEVORO_HAS_GOLD)
            set(vevoro_linker_default gold)
        endif()
    endif()
endif()
set(VEVORO_LINKER "${vevoro_linker_default}" CACHE STRING "Linker for -fuse-ld= (empty: the compiler's default)")
option(VEVORO_PCH "Precompile the Qt headers of the widget kit, the pages, the application and (with clang) the tests" ON)

# The headers the widget kit, the pages and the application precompile once
# and reuse. GCC loads a precompiled header whole, which on this kind of
# machine costs seconds of page faults in every source that loads it, so the
# set holds only what all of those sources parse anyway, where it saves more
# than it costs; the libraries below the widget kit compile without.
set(VEVORO_PCH_HEADERS_WIDGETS <QWidget> <QPainter> <QMouseEvent> <QLabel> <QAbstractButton> <QTimer> <QDebug>)
# Clang reads only the parts of a precompiled header a source uses, so with
# clang the test programs and fuzz replays precompile QtTest (whose mouse
# events travel as the window system delivers them: QTEST_QPA_MOUSE_HANDLING
# is defined for every program on the test support library) and the widget
# headers. With GCC they measured no faster: most of their time goes into
# their own code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    if(VEVORO_GUI)
        set(VEVORO_PCH_HEADERS_TESTS <QtTest> ${VEVORO_PCH_HEADERS_WIDGETS})
    else()
        set(VEVORO_PCH_HEADERS_TESTS <QtTest> <QTimer> <QDebug>)
    endif()
endif()

# vevoro_target_settings(<target>)
# The build settings every target of the project carries, as properties of
# that target: warnings (errors with VEVORO_WERROR), and the sanitizers and
# fuzzing instrumentation the build was configured with. Executables and
# shared libraries get the matching link options.
function(vevoro_target_settings target)
    set(options -Wall -Wextra)
    if(VEVORO_WERROR)
        list(APPEND options -Werror)
    endif()
    set(link_options "")
    if(VEVORO_LINKER)
        list(APPEND link_options -fuse-ld=${VEVORO_LINKER})
    endif()
    if(VEVORO_SANITIZE)
        list(APPEND options -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        list(APPEND link_options -fsanitize=address,undefined)
    endif()
    if(VEVORO_TSAN)
        list(APPEND options -fsanitize=thread -fno-omit-frame-pointer)
        list(APPEND link_options -fsanitize=thread)
    endif()
    if(VEVORO_FUZZ)
        # Coverage for the fuzzers reaches into the libraries, not only the harness.
        list(APPEND options -fsanitize=fuzzer-no-link)
        list(APPEND link_options -fsanitize=fuzzer-no-link)
    endif()
    if(VEVORO_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # A precompiled header the compiler cache can keep (no time in it)
        # and use in another checkout (see vevoro_precompiled_headers).
        list(APPEND options "SHELL:-Xclang -fno-pch-timestamp" "SHELL:-Xclang -fmodules-embed-all-files")
    endif()
    target_compile_options(${target} PRIVATE ${options})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "SHARED_LIBRARY")
        target_link_options(${target} PRIVATE ${link_options})
    endif()
    if(VEVORO_UNITY AND (type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "STATIC_LIBRARY"))
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VEVORO_UNITY_BATCH_SIZE})
    endif()
    if(type STREQUAL "SHARED_LIBRARY")
        # Nothing is exported by name, and a symbol of the library's own
        # would make the precompiled headers it shares unusable elsewhere.
        set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
    endif()
endfunction()

# vevoro_precompiled_headers(<target> CORE|WIDGETS|TESTS <dependencies>...)
# Every target of a kind reuses one precompiled header of that kind's
# headers, made by a target of its own that compiles like them and links the
# given dependencies (those of the first target of the kind). A target
# reusing it must compile with the same options, which vevoro_target_settings
# gives every target, and at least its definitions (the build fails on a
# header it cannot use). The CORE kind has no set: its targets compile
# without.
#
# The compiler cache shares the header between checkouts, and with it every
# object compiled with it: clang's header then names the files of the
# checkout that made it. It carries their content (-fmodules-embed-all-files),
# so it still works once that checkout is gone, and the target making it is
# named after its set of headers, so a file it names never changes size
# (which clang would refuse).
function(vevoro_precompiled_headers target kind)
    if(NOT VEVORO_PCH OR NOT DEFINED VEVORO_PCH_HEADERS_${kind})
        return()
    endif()
    string(SHA1 set_hash "${VEVORO_PCH_HEADERS_${kind}}")
    string(SUBSTRING ${set_hash} 0 10 set_hash)
    string(TOLOWER ${kind} kind_name)
    set(owner vevoro_pch_${kind_name}_${set_hash})
    if(NOT TARGET ${owner})
        set(source ${CMAKE_BINARY_DIR}/${owner}.cpp)
        file(CONFIGURE OUTPUT ${source} CONTENT "// Makes the precompiled headers of the ${kind_name} kind.\n")
        add_library(${owner} OBJECT ${source})
        vevoro_target_settings(${owner})
        set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
        if(VEVORO_SHARED_LIBS AND NOT kind STREQUAL "TESTS")
            set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        endif()
        target_link_libraries(${owner} PRIVATE ${ARGN})
        target_precompile_headers(${owner} PRIVATE ${VEVORO_PCH_HEADERS_${kind}})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# vevoro_add_executable(<name> <sources>...)
# A program of the project (the console, its tools, tests, harnesses) with the
# project's build settings.
# In a ThreadSanitizer build every program carries tests/support/tsan_qt_sync.cpp,
# which makes Qt's own hand-offs between threads visible to it.
function(vevoro_add_executable name)
    add_executable(${name} ${ARGN})
    vevoro_target_settings(${name})
    if(VEVORO_TSAN)
        if(NOT TARGET vevoro_tsan_qt_sync)
            add_library(vevoro_tsan_qt_sync OBJECT ${CMAKE_SOURCE_DIR}/tests/support/tsan_qt_sync.cpp)
            vevoro_target_settings(vevoro_tsan_qt_sync)
            target_link_libraries(vevoro_tsan_qt_sync PUBLIC Qt5::Core ${CMAKE_DL_LIBS})
        endif()
        # The object file itself, so its definitions take the place of Qt's.
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:vevoro_tsan_qt_sync>)
        target_link_libraries(${name} PRIVATE Qt5::Core ${CMAKE_DL_LIBS})
    endif()
endfunction()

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
    # A form left in forms/<folder>/ but not listed would never be compiled.
    file(GLOB present_forms ${CMAKE_SOURCE_DIR}/forms/${folder}/*.ui)
    foreach(path ${present_forms})
        if(NOT path IN_LIST forms)
            get_filename_component(form ${path} NAME)
            message(FATAL_ERROR "vevoro_${folder}: forms/${folder}/${form} is not listed in FORMS")
        endif()
    endforeach()
    set(form_headers "")
    if(forms)
        qt5_wrap_ui(form_headers ${forms})
    endif()
    set(target vevoro_${folder})
    if(VEVORO_SHARED_LIBS)
        add_library(${target} SHARED ${sources} ${forms} ${form_headers})
    else()
        add_library(${target} STATIC ${sources} ${forms} ${form_headers})
    endif()
    vevoro_target_settings(${target})
    # A library on the widget kit (or on Qt's widgets) is of the widgets kind.
    set(kind CORE)
    foreach(dependency ${ARG_DEPENDS})
        if(dependency STREQUAL "Qt5::Widgets")
            set(kind WIDGETS)
        elseif(TARGET ${dependency})
            get_target_property(dependency_kind ${dependency} VEVORO_KIND)
            if(dependency_kind STREQUAL "WIDGETS")
                set(kind WIDGETS)
            endif()
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES VEVORO_KIND ${kind})
    vevoro_precompiled_headers(${target} ${kind} ${ARG_DEPENDS})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    set_property(GLOBAL APPEND PROPERTY VEVORO_LIBRARIES ${target})
endfunction()

# Environment every test runs in: no display, software QML, strict sanitizers.
# Leaks are reported except the toolkit's one-time allocations named in
# tests/lsan.supp. The input method is the program's own, selected by every
# test program itself (tests/support/input_method.cpp).
# A test program that has not ended after VEVORO_TEST_TIMEOUT seconds hangs:
# the largest ones took more than a quarter of an hour on a heavily loaded
# shared machine. One test function may take as long (QtTest alone would stop
# it after five minutes, which a case building a main window can need there).
set(VEVORO_TEST_TIMEOUT 1800)
set(VEVORO_TEST_ENVIRONMENT
    QTEST_FUNCTION_TIMEOUT=${VEVORO_TEST_TIMEOUT}000
    QT_QPA_PLATFORM=offscreen
    QT_QUICK_BACKEND=software
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1)

# The link rule between the layers (vevoro_check_no_link).
include(${CMAKE_CURRENT_LIST_DIR}/LinkCheck.cmake)
