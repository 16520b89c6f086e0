#!/usr/bin/env python3
"""Refuses object files whose code has an SSE instruction that needs its
memory operand aligned to 16 bytes, addressed through a register.

The interpreter's hot files are compiled for the Windows build with
-mincoming-stack-boundary=4: their functions take the stack as 16-byte
aligned instead of aligning it again at every entry (which cost a sixth of
a program function call under Wine). Windows and the code that calls into
them only promise 4 bytes, so those functions must never rely on more: no
instruction in them may need an aligned operand that could lie on the
stack. Constants at fixed addresses are aligned by the linker and pass.

usage: check_stack_alignment.py OBJDUMP [--only NAME,...] OBJECT...
(--only: check only the objects whose file names are among these)
"""
import re
import subprocess
import sys

# Legacy SSE forms whose 128-bit memory operand must be aligned; the
# unaligned moves and the forms that read 64 bits or less are left out.
ALIGNED = re.compile(r"^(movaps|movapd|movdqa|movnt\w+|\w+ps|\w+pd|p\w+)$")
UNALIGNED = {"movups", "movupd", "movlps", "movhps", "movlpd", "movhpd", "movdqu", "lddqu",
             "cvtps2pd", "cvtdq2pd", "cvtpi2pd", "cvtpi2ps", "movddup", "movq", "movd",
             "pinsrw", "pextrw", "prefetchnta", "prefetcht0", "prefetcht1", "prefetcht2"}
LINE = re.compile(r"^\s*[0-9a-f]+:\s+(\S+)\s+(.*)$")


def hazards(objdump, path):
    out = subprocess.run([objdump, "-d", "--no-show-raw-insn", path], capture_output=True,
                         text=True, check=True).stdout
    function = "?"
    for line in out.splitlines():
        m = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if m:
            function = m.group(1)
            continue
        m = LINE.match(line)
        if not m:
            continue
        mnemonic, operands = m.group(1), m.group(2)
        if mnemonic in UNALIGNED or not ALIGNED.match(mnemonic):
            continue
        if "%xmm" in operands and re.search(r"\(%e[a-z]{2}", operands):
            yield function, line.strip()


def main():
    objdump, objects = sys.argv[1], sys.argv[2:]
    if objects[:1] == ["--only"]:
        names = set(objects[1].split(","))
        objects = [o for o in objects[2:] if o.rsplit("/", 1)[-1] in names]
        if len(objects) != len(names):
            print("check_stack_alignment: not all of %s were built" % ", ".join(sorted(names)),
                  file=sys.stderr)
            return 1
    found = [(o, f, l) for o in objects for f, l in hazards(objdump, o)]
    for o, f, l in found:
        print("%s: %s: %s needs an aligned operand" % (o, f, l), file=sys.stderr)
    if found:
        print("check_stack_alignment: these files take the stack as 16-byte aligned and must not "
              "use aligned SSE operands through registers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
