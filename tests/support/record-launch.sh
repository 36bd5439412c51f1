#!/bin/sh
# SPDX-License-Identifier: MIT
# Stands in for a program, an editor or a document handler in tests: appends its working
# folder and its arguments, one per line, to the file named by SCRIVLET_RECORD, then "end".
out="${SCRIVLET_RECORD:?SCRIVLET_RECORD names the record file}"
{
    printf 'cwd=%s\n' "$(pwd)"
    for argument in "$@"; do
        printf 'arg=%s\n' "$argument"
    done
    printf 'end\n'
} >>"$out"
