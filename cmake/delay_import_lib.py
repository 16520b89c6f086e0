#!/usr/bin/env python3
"""Makes a delay-import library from a mingw-w64 import library.

A function reached through a delay-import library loads its DLL at the
function's first call instead of at process start. The functions are taken
from the import library itself (every name it imports through a thunk), so
that the delay library offers what the ordinary one does; data exports have
no thunk and stay with the ordinary library.

usage: delay_import_lib.py NM DLLTOOL IMPORT_LIB DLL_NAME OUTPUT_LIB
"""
import os
import re
import subprocess
import sys

IMPORT = re.compile(r"^\s*[0-9a-f]*\s+I __imp__(\S+)$")
THUNK = re.compile(r"^\s*[0-9a-f]+\s+T _(\S+)$")


def functions(nm, lib):
    out = subprocess.run([nm, lib], capture_output=True, text=True, check=True).stdout
    imports, thunks = set(), set()
    for line in out.splitlines():
        m = IMPORT.match(line)
        if m:
            imports.add(m.group(1))
            continue
        m = THUNK.match(line)
        if m:
            thunks.add(m.group(1))
    return sorted(imports & thunks)


def main():
    nm, dlltool, lib, dll, output = sys.argv[1:6]
    names = functions(nm, lib)
    if not names:
        sys.exit("delay_import_lib: no functions in " + lib)
    definition = output + ".def"
    with open(definition, "w") as f:
        f.write("LIBRARY %s\nEXPORTS\n" % dll)
        for n in names:
            f.write(n + "\n")
    if os.path.exists(output):
        os.remove(output)
    # -k: the names are imported without their @n, as the DLL exports them.
    subprocess.run([dlltool, "-k", "-d", definition, "-D", dll, "-y", output], check=True)


if __name__ == "__main__":
    main()
