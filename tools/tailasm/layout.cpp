// Layout strings and the walks over them.
//
// Special layouts (the @name entries of the tables):
//
//   @let_param   b kind, b slot; kinds 0..7 and 9: E; 13..20 and 22: S E;
//                21: nothing; every other kind: b selector, then operands
//                this tool does not describe.
//   @dim         b keep, b kind; kind 1: b type, w number; kind 3: D, b type,
//                w number; in both, type 8 adds an E (the fixed length) and
//                types 30 and above continue with undescribed operands.
//                Other kinds: nothing more.
//   @for         b kind; kind 1: b type, w number, E start, E end, E step, J.
//   @locate      m1; m1 not 11: E row, m2; m2 = 2: E size; m2 neither 2 nor
//                11: E column, m3, and E size unless m3 is 11. m1 = 11: m2;
//                m2 not 11: E column, m3, and E size unless m3 is 11;
//                m2 = 11: E size.
//   @case        b n, then items until n expressions are read: b item kind,
//                E; kinds 2 and 19 count one; any other kind adds b, E and
//                counts two. Then J.
//   @fill_array  b type, w array; types below 8: *(E).
//   @literal     b type, then the value: 0 uint16 length and text, 1 u8,
//                2 i16, 3 i32, 4 u16, 5 i32, 6 float32, 7 float64; other
//                types: nothing.
//   @builtin     b function code, then that function's own layout (a code
//                without a row: nothing).
//   @param       b kind, b slot; kinds 0..7 and 9: nothing; 13..20 and 22:
//                S; every other kind: b selector, then undescribed operands.
//   @record      b form; form 0 (declaration): b keep, b kind; kind 1: w
//                record number; other kinds: D, w record-array number; then
//                the field list. Form 63 (field assignment): w record
//                number, then the field and its value. Other forms: nothing.
//                A field list is field type bytes (m, so that the generator
//                ends it soon) until 11: types 1..7 alone, 8 with E (the
//                length), every other type with D, b element type, w array.
//                A field and its value: b field type, w field number; types
//                1..8: E; 14..21: S E; others: nothing.
//   @record_element  b form; form 63: w record-array number, S, then the
//                field and its value. Other forms: nothing.
//   @record_copy b, w target record, then the source: b kind, w number, and
//                S unless the kind is 37.
//   @record_element_copy  b, w target record array, S, then the source as
//                for @record_copy.
//   @rfield      w record number, b form; form 1: the field (below).
//   @rafield     w record-array number, S, then the field.
//                A field: b field type, w field number, S for types 14..21.
//   @rsize       b form, w number, S unless the form is 37.
//   @libcall     a library function call: uint16 length and the library
//                name, the same for the function name, b count C, b result
//                kind, then the arguments (a list of its own, its length
//                given by C): C 0..2 short form, each b kind and E; C 3..200
//                general form with C arguments, C 201..255 with 255 - C;
//                there a kind below 30 is followed by E, a kind of 30 and
//                above by w number and, when that is -1, b slot.
//   @libproc     the same without the result kind.
//   @array_operand  b form; form 12: b slot, b element type; other forms:
//                b element type, w array number. Then E (the dimension).
//   @var_operand b form, w number, b type; S unless the form is 1.
//   @variant_operand  b form; form 1: w number; form 3: w number, S;
//                form 12: b kind, b slot, and S unless the kind is 9;
//                other forms: nothing.
//
// Objects (the selector rows of src/objects/families.def):
//   @object      b type, w index, then the selector (below).
//   @object_element  b type, w array id, S, then the selector.
//   @prop / @aprop   the same in expressions (reader rows).
//                A selector: b selector, then the operands of the type's
//                row for it; a type that names no object type, or a
//                selector without a row, has nothing more; a type whose
//                family this build lacks has undescribed operands.
//   @objop       an object operand: b kind, b type; kind 12: b slot; other
//                kinds: w index, and S after it for kind 29.
//   @ref         a reference argument: b type, b kind; kind 12: b slot;
//                other kinds: w index.
//   @ref_elem    the same, with S after the w for kind 29.
//   @copy_source the source object of a canvas copy: b type, b kind, w
//                index (every kind, 12 included), S after it for kind 29.
//   @stream_array    b form, b element type, w array (form 3) or b slot
//                (other forms), S, E count.
//   @field_operand   b kind; kinds 37 and 38: w record, S (kind 38 only),
//                b field type, w field; other kinds: nothing more.
//   @byte_array  w byte-array variable number; -1: b slot of the current
//                frame's references that holds it.
//   @member_put  b; 1: E (the value an automation member call assigns).
//   @item_ref    a menu item after its type byte: b kind; kind 12: b slot;
//                other kinds: w index, and S after it for kind 29. A list of
//                items is *(@item_ref), each item's type byte its marker.
#include "layout.h"

#include <cctype>

#include "tables.h"

namespace tailasm {
namespace {

constexpr std::string_view kSpecials[] = {"let_param", "dim",     "for",     "locate", "case",
                                          "fill_array", "literal", "builtin", "param",
                                          "record", "record_element", "record_copy",
                                          "record_element_copy", "rfield", "rafield", "rsize",
                                          "array_operand", "var_operand", "variant_operand",
                                          "object", "object_element", "prop", "aprop", "objop", "ref",
                                          "ref_elem", "stream_array", "field_operand", "libcall", "libproc", "byte_array", "member_put",
                                          "copy_source", "item_ref"};

struct LayoutParser {
  std::string_view s;
  size_t i = 0;
  std::string error;
  int depth = 0;

  void SkipSpace() {
    while (i < s.size() && s[i] == ' ') ++i;
  }

  // Items up to the end, a ')' or a '|'.
  std::vector<LayoutItem> Sequence() {
    std::vector<LayoutItem> items;
    if (++depth > 8) {
      error = "layout nests too deeply";
      return items;
    }
    for (;;) {
      SkipSpace();
      if (i >= s.size() || s[i] == ')' || s[i] == '|' || !error.empty()) break;
      LayoutItem item;
      char c = s[i++];
      switch (c) {
        case 'b': item.op = Op::Byte; break;
        case 'w': item.op = Op::Word; break;
        case 'd': item.op = Op::Dword; break;
        case 'J': item.op = Op::Jump; break;
        case 'A': item.op = Op::Addr; break;
        case 'E': item.op = Op::Expr; break;
        case 'S': item.op = Op::Subs; break;
        case 'D': item.op = Op::Dims; break;
        case 'N': item.op = Op::Count; break;
        case 'R': item.op = Op::Args; break;
        case '?': item.op = Op::Unknown; break;
        case 'm':
          if (i < s.size() && s[i] == '(') {
            ++i;
            item.op = Op::Guard;
            item.then = Sequence();
            if (i < s.size() && s[i] == '|') {
              ++i;
              item.otherwise = Sequence();
            }
            if (i >= s.size() || s[i] != ')') {
              if (error.empty()) error = "missing ')' after m(";
            } else {
              ++i;
            }
          } else {
            item.op = Op::Marker;
          }
          break;
        case '*':
          if (i >= s.size() || s[i] != '(') {
            error = "'*' must be followed by '('";
            break;
          }
          ++i;
          item.op = Op::Repeat;
          item.then = Sequence();
          if (i >= s.size() || s[i] != ')') {
            if (error.empty()) error = "missing ')' after *(";
          } else {
            ++i;
          }
          break;
        case '@': {
          size_t start = i;
          while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
          item.op = Op::Special;
          item.special = std::string(s.substr(start, i - start));
          if (!IsKnownSpecial(item.special)) error = "unknown special layout '@" + item.special + "'";
          break;
        }
        default:
          error = std::string("unknown layout letter '") + c + "'";
          break;
      }
      if (!error.empty()) break;
      items.push_back(std::move(item));
    }
    --depth;
    return items;
  }
};

void WalkLetParam(Walker& w) {
  int kind = w.TypeCode();
  w.Byte();  // slot
  if (kind <= 7 || kind == 9) {
    w.Expr();
  } else if ((kind >= 13 && kind <= 20) || kind == 22) {
    WalkSubscripts(w);
    w.Expr();
  } else if (kind == 21) {
    // nothing follows the slot
  } else {
    WalkSelector(w, kind, false);
  }
}

void WalkDeclaredType(Walker& w) {
  int type = w.TypeCode();
  if (type >= 30) {
    const ObjectTypeRows& t = GetTables().objectTypes[static_cast<size_t>(type)];
    if (t.single || t.undeclared) return;
  }
  w.Word();
  if (type == 8) w.Expr();
}

void WalkDim(Walker& w) {
  w.Byte();  // keep
  int kind = w.Byte();
  if (kind == 1) {
    WalkDeclaredType(w);
  } else if (kind == 3) {
    w.Dims();
    WalkDeclaredType(w);
  }
}

void WalkFor(Walker& w) {
  if (w.Byte() != 1) return;
  w.Byte();
  w.Word();
  w.Expr();
  w.Expr();
  w.Expr();
  w.Jump();
}

// E size, or E column then m3 and an optional E size.
void WalkLocateColumn(Walker& w) {
  w.Expr();
  if (w.Marker() != kAbsentMarker) w.Expr();
}

void WalkLocate(Walker& w) {
  if (w.Marker() != kAbsentMarker) {
    w.Expr();  // row
    int m2 = w.Marker();
    if (m2 == kAbsentMarker) return;
    if (m2 == 2) {
      w.Expr();  // size
      return;
    }
    WalkLocateColumn(w);
  } else if (w.Marker() != kAbsentMarker) {
    WalkLocateColumn(w);
  } else {
    w.Expr();  // size
  }
}

void WalkCase(Walker& w) {
  int n = w.Byte();
  int read = 0;
  while (read < n) {
    int kind = w.Byte();
    w.Expr();
    if (kind == 2 || kind == 19) {
      read += 1;
    } else {
      w.Byte();
      w.Expr();
      read += 2;
    }
  }
  w.Jump();
}

void WalkFillArray(Walker& w) {
  int type = w.Byte();
  w.Word();
  if (type >= 8) return;
  w.RepeatOpen();
  for (int i = 0; w.RepeatNext(i); ++i) w.Expr();
}

void WalkLiteral(Walker& w) {
  switch (w.Byte()) {
    case 0: w.Text16(); break;
    case 1: w.Byte(); break;
    case 2: w.Word(); break;
    case 3: w.Dword(); break;
    case 4: w.UWord(); break;
    case 5: w.Dword(); break;
    case 6: w.Float32(); break;
    case 7: w.Float64(); break;
    default: break;
  }
}

void WalkBuiltin(Walker& w) {
  const Row* row = GetTables().builtins.ByCode(w.BuiltinCode());
  if (!row) return;
  w.BeginRow(*row, -1, row->code, true);
  WalkLayout(w, row->layout);
  w.EndRow();
}

void WalkParam(Walker& w) {
  int kind = w.TypeCode();
  w.Byte();  // slot
  if (kind <= 7 || kind == 9) return;
  if ((kind >= 13 && kind <= 20) || kind == 22) {
    WalkSubscripts(w);
    return;
  }
  WalkSelector(w, kind, true);
}

// Record field types: 1..7 numbers, 8 fixed-length text, 14..21 array
// fields (element type t - 13).
bool IsRecordArrayField(int type) { return type >= 14 && type <= 21; }

void WalkRecordFieldList(Walker& w) {
  for (;;) {
    int type = w.Marker();
    if (w.stopped || type == kAbsentMarker) return;
    if (type >= 1 && type <= 7) continue;
    if (type == 8) {
      w.Expr();
      continue;
    }
    w.Dims();
    w.Byte();  // element type
    w.Word();  // array number
  }
}

void WalkRecordFieldValue(Walker& w) {
  int type = w.Byte();
  w.Word();  // field number
  if (type >= 1 && type <= 8) {
    w.Expr();
  } else if (IsRecordArrayField(type)) {
    WalkSubscripts(w);
    w.Expr();
  }
}

void WalkRecord(Walker& w) {
  int form = w.Byte();
  if (form == 0) {
    w.Byte();  // keep
    if (w.Byte() != 1) w.Dims();
    w.Word();
    WalkRecordFieldList(w);
  } else if (form == 63) {
    w.Word();
    WalkRecordFieldValue(w);
  }
}

void WalkRecordElement(Walker& w) {
  if (w.Byte() != 63) return;
  w.Word();
  WalkSubscripts(w);
  WalkRecordFieldValue(w);
}

void WalkRecordSource(Walker& w) {
  int kind = w.Byte();
  w.Word();
  if (kind != 37) WalkSubscripts(w);
}

void WalkRecordCopy(Walker& w, bool element) {
  w.Byte();  // not used
  w.Word();
  if (element) WalkSubscripts(w);
  WalkRecordSource(w);
}

void WalkRecordFieldRead(Walker& w) {
  int type = w.Byte();
  w.Word();  // field number
  if (IsRecordArrayField(type)) WalkSubscripts(w);
}

void WalkRecordField(Walker& w) {
  w.Word();
  if (w.Byte() == 1) WalkRecordFieldRead(w);
}

void WalkRecordArrayField(Walker& w) {
  w.Word();
  WalkSubscripts(w);
  WalkRecordFieldRead(w);
}

void WalkRecordSize(Walker& w) {
  int form = w.Byte();
  w.Word();
  if (form != 37) WalkSubscripts(w);
}

void WalkLibraryCall(Walker& w, bool function) {
  w.Text16();  // library
  w.Text16();  // function
  int count = w.Byte();
  if (w.stopped) return;
  if (function) w.Byte();  // result kind
  const bool general = IsGeneralLibraryCount(count);
  const int n = LibraryArgCount(count);
  w.ListOpen();
  for (int i = 0; i < n && !w.stopped; ++i) {
    w.ListNext(i);
    int kind = w.LibraryArgKind(general);
    if (IsLibraryReferenceKind(kind, general)) {
      if (w.Word() == -1) w.Byte();  // the caller's reference slot
    } else {
      w.Expr();
    }
  }
  if (!w.stopped) w.ListClose();
}

void WalkArrayOperand(Walker& w) {
  if (w.Byte() == 12) {
    w.Byte();  // slot
    w.Byte();  // element type
  } else {
    w.Byte();  // element type
    w.Word();
  }
  w.Expr();
}

void WalkVarOperand(Walker& w) {
  int form = w.Byte();
  w.Word();
  w.Byte();  // type
  if (form != 1) WalkSubscripts(w);
}

void WalkVariantOperand(Walker& w) {
  int form = w.Byte();
  if (form == 1) {
    w.Word();
  } else if (form == 3) {
    w.Word();
    WalkSubscripts(w);
  } else if (form == 12) {
    int kind = w.Byte();
    w.Byte();  // slot
    if (kind != 9) WalkSubscripts(w);
  }
}

void WalkObject(Walker& w, bool element, bool reader) {
  int type = w.TypeCode();
  w.Word();
  if (element) WalkSubscripts(w);
  WalkSelector(w, type, reader);
}

void WalkObjectOperand(Walker& w) {
  int kind = w.Byte();
  w.TypeCode();
  if (kind == 12) {
    w.Byte();
    return;
  }
  w.Word();
  if (kind == 29) WalkSubscripts(w);
}

void WalkReference(Walker& w, bool elements) {
  w.TypeCode();
  int kind = w.Byte();
  if (kind == 12) {
    w.Byte();
    return;
  }
  w.Word();
  if (elements && kind == 29) WalkSubscripts(w);
}

void WalkItemRef(Walker& w) {
  int kind = w.Byte();
  if (kind == 12) {
    w.Byte();
    return;
  }
  w.Word();
  if (kind == 29) WalkSubscripts(w);
}

void WalkStreamArray(Walker& w) {
  int form = w.Byte();
  w.Byte();  // element type
  if (form == 3) w.Word();
  else w.Byte();
  WalkSubscripts(w);
  w.Expr();
}

void WalkFieldOperand(Walker& w) {
  int kind = w.Byte();
  if (kind != 37 && kind != 38) return;
  w.Word();
  if (kind == 38) WalkSubscripts(w);
  w.Byte();  // field type
  w.Word();  // field number
}

void WalkByteArray(Walker& w) {
  if (w.Word() == -1) w.Byte();  // slot
}

// The end of an automation member call: b; 1 adds the E assigned.
void WalkMemberPut(Walker& w) {
  if (w.Byte() == 1) w.Expr();
}

void WalkCopySource(Walker& w) {
  w.TypeCode();
  int kind = w.Byte();
  w.Word();
  if (kind == 29) WalkSubscripts(w);
}

void WalkSpecial(Walker& w, const std::string& name) {
  if (name == "let_param") WalkLetParam(w);
  else if (name == "dim") WalkDim(w);
  else if (name == "for") WalkFor(w);
  else if (name == "locate") WalkLocate(w);
  else if (name == "case") WalkCase(w);
  else if (name == "fill_array") WalkFillArray(w);
  else if (name == "literal") WalkLiteral(w);
  else if (name == "builtin") WalkBuiltin(w);
  else if (name == "param") WalkParam(w);
  else if (name == "record") WalkRecord(w);
  else if (name == "record_element") WalkRecordElement(w);
  else if (name == "record_copy") WalkRecordCopy(w, false);
  else if (name == "record_element_copy") WalkRecordCopy(w, true);
  else if (name == "rfield") WalkRecordField(w);
  else if (name == "rafield") WalkRecordArrayField(w);
  else if (name == "rsize") WalkRecordSize(w);
  else if (name == "libcall") WalkLibraryCall(w, true);
  else if (name == "libproc") WalkLibraryCall(w, false);
  else if (name == "array_operand") WalkArrayOperand(w);
  else if (name == "var_operand") WalkVarOperand(w);
  else if (name == "variant_operand") WalkVariantOperand(w);
  else if (name == "object") WalkObject(w, false, false);
  else if (name == "object_element") WalkObject(w, true, false);
  else if (name == "prop") WalkObject(w, false, true);
  else if (name == "aprop") WalkObject(w, true, true);
  else if (name == "objop") WalkObjectOperand(w);
  else if (name == "ref") WalkReference(w, false);
  else if (name == "ref_elem") WalkReference(w, true);
  else if (name == "copy_source") WalkCopySource(w);
  else if (name == "stream_array") WalkStreamArray(w);
  else if (name == "field_operand") WalkFieldOperand(w);
  else if (name == "byte_array") WalkByteArray(w);
  else if (name == "member_put") WalkMemberPut(w);
  else if (name == "item_ref") WalkItemRef(w);
  else w.Unknown(true);
}

}  // namespace

Layout ParseLayout(std::string_view text) {
  LayoutParser p;
  p.s = text;
  Layout layout;
  layout.items = p.Sequence();
  if (p.error.empty() && p.i < text.size()) p.error = "unexpected '" + std::string(1, text[p.i]) + "'";
  layout.error = p.error;
  if (!layout.error.empty()) layout.items.clear();
  // N and R come in pairs, N first.
  if (layout.error.empty()) {
    int open = 0;
    for (const LayoutItem& item : layout.items) {
      if (item.op == Op::Count) ++open;
      if (item.op == Op::Args && --open < 0) layout.error = "R without a preceding N";
    }
    if (layout.error.empty() && open != 0) layout.error = "N without a following R";
  }
  return layout;
}

bool IsKnownSpecial(std::string_view name) {
  for (std::string_view s : kSpecials)
    if (s == name) return true;
  return false;
}

bool IsExpressionList(const Layout& layout, int* count) {
  if (!layout.error.empty()) return false;
  *count = 0;
  for (const LayoutItem& item : layout.items) {
    if (item.op != Op::Expr) return false;
    ++*count;
  }
  return true;
}

void WalkItems(Walker& w, const std::vector<LayoutItem>& items) {
  // Counts of N waiting for their R, innermost last.
  int pending[8];
  int npending = 0;
  for (const LayoutItem& item : items) {
    if (w.stopped) return;
    switch (item.op) {
      case Op::Byte: w.Byte(); break;
      case Op::Word: w.Word(); break;
      case Op::Dword: w.Dword(); break;
      case Op::Jump: w.Jump(); break;
      case Op::Addr: w.Addr(); break;
      case Op::Expr: w.Expr(); break;
      case Op::Subs: WalkSubscripts(w); break;
      case Op::Dims: w.Dims(); break;
      case Op::Marker: w.Marker(); break;
      case Op::Count: {
        int handle = w.Count();
        if (npending < 8) pending[npending++] = handle;
        break;
      }
      case Op::Args:
        w.Args(npending > 0 ? pending[--npending] : 0);
        break;
      case Op::Guard:
        if (w.Guard() != kAbsentMarker) WalkItems(w, item.then);
        else WalkItems(w, item.otherwise);
        break;
      case Op::Repeat:
        w.RepeatOpen();
        for (int i = 0; !w.stopped && w.RepeatNext(i); ++i) WalkItems(w, item.then);
        break;
      case Op::Special: WalkSpecial(w, item.special); break;
      case Op::Unknown:
        w.Unknown(&item == &items.front());
        return;
    }
  }
}

void WalkLayout(Walker& w, const Layout& layout) {
  if (!layout.error.empty()) {
    w.Unknown(true);
    return;
  }
  WalkItems(w, layout.items);
}

void WalkArgument(Walker& w) {
  int kind = w.ArgKind();
  if (!IsReferenceKind(kind)) {
    w.Expr();
    return;
  }
  int index = w.Word();
  if (index == -1) {
    w.Byte();  // the caller's own slot
  } else if (kind == 9 || kind >= 30) {
    int marker = w.Byte();
    if (marker == 29 || marker == 3) WalkSubscripts(w);
  }
}

void WalkSelector(Walker& w, int type, bool reader) {
  int selector = w.Selector(type, reader);
  if (w.stopped || type < 0 || type > 255) return;
  const Tables& t = GetTables();
  const ObjectTypeRows& rows = t.objectTypes[static_cast<size_t>(type)];
  if (rows.mnemonic.empty()) return;  // no objects: the selector stands alone
  if (!rows.family) {
    w.Unknown(false);
    return;
  }
  SelectorInfo info = t.Selector(type, selector, reader);
  if (info.row) {
    w.BeginRow(*info.row, type, selector, reader);
    WalkItems(w, info.row->layout.items);
    w.EndRow();
  } else if (rows.font && selector >= 200 && selector <= 213 && !t.objectTypes[34].family) {
    w.Unknown(false);
  }
}

void WalkSubscripts(Walker& w) {
  int n = w.Byte();
  if (n < 1) n = 1;
  for (int i = 0; i < n; ++i) w.Expr();
}

}  // namespace tailasm
