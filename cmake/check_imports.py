#!/usr/bin/env python3
"""Refuses an executable whose import table names a DLL outside a list.

The runtime maps only a few DLLs at start and reaches the others through
delay-import libraries; a function taken from an ordinary import library by
mistake would bring its DLL back into every start. Delay imports are listed
apart by objdump and are not counted here.

usage: check_imports.py OBJDUMP EXECUTABLE DLL...
"""
import re
import subprocess
import sys


def startup_dlls(objdump, exe):
    out = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    # The ordinary import table comes before the delay-import table.
    ordinary = out.split("The Import Tables", 1)[-1].split("Delay Import", 1)[0]
    return re.findall(r"^\s*DLL Name: (\S+)$", ordinary, re.M)


def main():
    objdump, exe, *allowed = sys.argv[1:]
    allowed_lower = {a.lower() for a in allowed}
    extra = [d for d in startup_dlls(objdump, exe) if d.lower() not in allowed_lower]
    if extra:
        sys.exit("%s loads at start %s; only %s may be (the others through delay-import libraries)"
                 % (exe, ", ".join(extra), ", ".join(allowed)))


if __name__ == "__main__":
    main()
