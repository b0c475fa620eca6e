#!/bin/sh
# Compiler launcher of clang builds: runs the compiler through ccache with the
# paths that follow -Xclang made relative to the build folder. ccache makes
# the paths of the options it knows relative itself, so two checkouts of the
# same sources share their objects; clang's precompiled header options
# (-Xclang -include-pch, -Xclang -include) it hashes as they are, which would
# keep every object compiled with a precompiled header to its own checkout.
#
# A precompiled header that came from the cache names the files of the
# checkout that made it, and clang lists those in the dependency file of every
# object compiled with it. Once that checkout is gone, ninja would find them
# missing and rebuild the object on every build, so the launcher points those
# entries at this build's own copy of the header.
# Usage: ccache_clang.sh <ccache> <compiler> <arguments>...
previous=
depfile=
pch_header=
for argument do
    shift
    if [ "$previous" = -Xclang ]; then
        case $argument in
            "$PWD"/*) argument=${argument#"$PWD"/} ;;
        esac
        case $argument in
            */cmake_pch.hxx) pch_header=$argument ;;
        esac
    fi
    if [ "$previous" = -MF ]; then
        depfile=$argument
    fi
    set -- "$@" "$argument"
    previous=$argument
done
"$@" || exit
if [ -n "$depfile" ] && [ -n "$pch_header" ] && [ -f "$depfile" ]; then
    pattern=$(printf '%s\n' "$pch_header" | sed 's/[].[*^$\\]/\\&/g')
    sed -i "s|[^ ]*/$pattern|$pch_header|g" "$depfile"
fi
