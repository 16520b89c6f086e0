// Compiles the sources of tools/tailasm (all but its main) into the unit-test
// binary, which has no library of the tool to link. The tailasm_*_test.cpp
// files test them through their headers.
#include "../../tools/tailasm/asm_expr.cpp"
#include "../../tools/tailasm/asm_parser.cpp"
#include "../../tools/tailasm/assembler.cpp"
#include "../../tools/tailasm/binder.cpp"
#include "../../tools/tailasm/disassembler.cpp"
#include "../../tools/tailasm/dump_decode.cpp"
#include "../../tools/tailasm/layout.cpp"
#include "../../tools/tailasm/lexer.cpp"
#include "../../tools/tailasm/tables.cpp"
#include "../../tools/tailasm/text_format.cpp"
