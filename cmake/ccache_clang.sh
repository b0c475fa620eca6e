#!/bin/sh
# Compiler launcher of clang builds: runs the compiler through ccache with the
# paths that follow -Xclang made relative to the build folder. ccache makes
# the paths of the options it knows relative itself, so two checkouts of the
# same sources share their objects; clang's precompiled header options
# (-Xclang -include-pch, -Xclang -include) it hashes as they are, which would
# keep every object compiled with a precompiled header to its own checkout.
# Usage: ccache_clang.sh <ccache> <compiler> <arguments>...
previous=
for argument do
    shift
    if [ "$previous" = -Xclang ]; then
        case $argument in
            "$PWD"/*) argument=${argument#"$PWD"/} ;;
        esac
    fi
    set -- "$@" "$argument"
    previous=$argument
done
exec "$@"
