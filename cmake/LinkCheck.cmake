# vevoro_check_no_link(<library> <target>...)
# Stops the configuration when one of the targets links the library by any
# route: directly, or through any library it links, however deep (a page
# through the page it builds on, or through the media engine). The pages
# reach the hardware only through the application, so they must build and
# test without the device library.
#
# A route is every entry of a target's LINK_LIBRARIES and
# INTERFACE_LINK_LIBRARIES (what it links itself and what it hands on to
# whoever links it), whatever the target's kind, imported ones included. An
# alias counts as the target it names, and a generator expression as every
# target named inside it, whatever its condition: the rule holds for every
# configuration and every consumer. Kept apart from the rest of the build's
# helpers so the rule's own test (tests/build/) can configure throw-away
# projects on it.

# The targets one entry of a link list names, aliases resolved, in `result`.
function(vevoro_linked_targets entry result)
    set(names "")
    if(entry MATCHES "\\$<")
        # "Qt5::Core" and "vevoro::x" are one name; the rest of a generator
        # expression's punctuation separates names and keywords.
        string(REPLACE "::" "_vevoro_scope_" text "${entry}")
        string(REGEX REPLACE "[$<>:,]" ";" text "${text}")
        foreach(word IN LISTS text)
            string(REPLACE "_vevoro_scope_" "::" word "${word}")
            list(APPEND names "${word}")
        endforeach()
    else()
        set(names "${entry}")
    endif()
    set(targets "")
    foreach(name IN LISTS names)
        if(name STREQUAL "" OR NOT TARGET "${name}")
            continue()
        endif()
        get_target_property(aliased "${name}" ALIASED_TARGET)
        if(aliased)
            set(name "${aliased}")
        endif()
        list(APPEND targets "${name}")
    endforeach()
    set(${result} "${targets}" PARENT_SCOPE)
endfunction()

function(vevoro_check_no_link library)
    if(TARGET ${library})
        get_target_property(aliased ${library} ALIASED_TARGET)
        if(aliased)
            set(library ${aliased})
        endif()
    endif()
    foreach(target ${ARGN})
        if(NOT TARGET ${target})
            continue()
        endif()
        vevoro_linked_targets(${target} start)
        # Breadth first, so the route named is a shortest one.
        set(pending ${start})
        set(seen "")
        set(route_${start} ${target})
        while(pending)
            list(POP_FRONT pending current)
            list(APPEND seen ${current})
            # An interface library has only what it hands on.
            set(properties INTERFACE_LINK_LIBRARIES)
            get_target_property(type ${current} TYPE)
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                list(APPEND properties LINK_LIBRARIES)
            endif()
            set(links "")
            foreach(property ${properties})
                get_target_property(entries ${current} ${property})
                if(entries)
                    list(APPEND links ${entries})
                endif()
            endforeach()
            foreach(entry IN LISTS links)
                vevoro_linked_targets("${entry}" linked)
                foreach(link IN LISTS linked)
                    if(link STREQUAL library)
                        string(REPLACE ";" " -> " route "${route_${current}};${library}")
                        message(FATAL_ERROR "${target} links ${library} (${route}); "
                            "the widget kit and the page libraries must not depend on the device library")
                    endif()
                    if(NOT link IN_LIST seen AND NOT link IN_LIST pending)
                        set(route_${link} ${route_${current}} ${link})
                        list(APPEND pending ${link})
                    endif()
                endforeach()
            endforeach()
        endwhile()
    endforeach()
endfunction()
