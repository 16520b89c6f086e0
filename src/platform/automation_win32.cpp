// OLE automation over ole32 and oleaut32: dispatch interfaces held in
// variants, members resolved by name and invoked with the automation
// calling convention, and a small client site for embedded objects.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <ocidl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/automation.h"
#include "runtime/errors.h"

namespace tailrun::platform {

// Drives COM servers by late binding: a class name becomes a class identifier, the created
// instance is kept in a value's VARIANT, member names become dispatch numbers, and arguments and
// results are converted to and from variants around each call. Containers add an embedded object
// with its own in-memory storage and act as its client site and advise sink. AutomationStartup
// must succeed first, since gComOpen gates the work. Values and containers register themselves in
// gValues and gSites, so that AutomationShutdown can release what they hold before OLE closes and
// destructors that run later touch only memory.
struct AutomationValue::Impl {
  VARIANT v;
  Impl* prev = nullptr;
  Impl* next = nullptr;
};

namespace {

// Also decides how a value is emptied: while true its interface is released, afterwards it is only
// forgotten.
bool gComOpen = false;
// Head of a doubly linked list threaded through the Impl nodes, so a value unlinks itself without
// a search.
AutomationValue::Impl* gValues = nullptr;          // every live value
// A destroyed container leaves a null in its slot, so loops over this vector must test each entry.
std::vector<AutomationContainer::Impl*> gSites;    // every live container

std::wstring Wide(const std::string& s) {
  // The conversion call reports failure for a length of zero, so the empty string is answered
  // here. Otherwise the first call only measures and the second fills; the explicit length keeps
  // embedded zeros and adds no terminator.
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string Narrow(const wchar_t* w, size_t len) {
  if (len == 0) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(len), s.data(), n, nullptr, nullptr);
  return s;
}

// By convention a null BSTR means an empty string. The stored length is used instead of a
// terminator search, so embedded zeros survive.
std::string FromBstr(BSTR b) { return b ? Narrow(b, SysStringLen(b)) : std::string(); }

// Texts for the result codes automation clients meet most; the system's
// message table lacks many of them.
const char* KnownText(HRESULT hr) {
  // HRESULT is signed and failure codes have the top bit set, so the value is compared as unsigned
  // to match the labels.
  switch (static_cast<uint32_t>(hr)) {
    case 0x80004001u: return "Not implemented";
    case 0x80004002u: return "Interface not supported";
    case 0x80004005u: return "Unspecified error";
    case 0x8007000Eu: return "Out of memory";
    case 0x80070057u: return "Invalid argument";
    case 0x80020003u: return "Member not found";
    case 0x80020004u: return "Parameter not found";
    case 0x80020005u: return "Type mismatch";
    case 0x80020006u: return "Unknown name";
    case 0x80020007u: return "No named arguments";
    case 0x8002000Au: return "Out of present range";
    case 0x8002000Eu: return "Invalid number of parameters";
    case 0x8002000Fu: return "Parameter not optional";
    case 0x80020012u: return "Division by zero";
    case 0x80040154u: return "Class not registered";
    case 0x800401E3u: return "Operation unavailable";
    case 0x800401F0u: return "CoInitialize has not been called";
    case 0x800401F3u: return "Invalid class string";
    case 0x800706BAu: return "The RPC server is unavailable";
    case 0x800A0005u: return "Invalid procedure call or argument";
    case 0x800A0009u: return "Subscript out of range";
    case 0x800A0035u: return "File not found";
    case 0x800A003Au: return "File already exists";
    case 0x800A0046u: return "Permission denied";
    case 0x800A004Cu: return "Path not found";
    case 0x800A01C9u: return "This key is already associated with an element of this collection";
    case 0x800A01B6u: return "Object doesn't support this property or method";
    default: return nullptr;
  }
}

// The text for a result code, with the code itself.
std::string ResultText(HRESULT hr) {
  // For example, 0x80020006 gives "Unknown name (OLE error 80020006)". A code that neither
  // KnownText nor the system can name gives just the part without parentheses.
  char code[64];
  std::snprintf(code, sizeof code, "OLE error %08lX", static_cast<unsigned long>(hr));
  if (const char* known = KnownText(hr)) return std::string(known) + " (" + code + ")";
  char buf[512];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(hr), 0, buf, sizeof buf, nullptr);
  // System messages usually end in a full stop and a line break; these are cut so that the code
  // can follow on the same line.
  while (n > 0 && (buf[n - 1] == '\r' || buf[n - 1] == '\n' || buf[n - 1] == ' ' || buf[n - 1] == '.'))
    --n;
  if (n == 0) return code;
  // Built from the trimmed length, because buf still holds the cut characters after position n.
  return std::string(buf, n) + " (" + code + ")";
}

[[noreturn]] void Fail(HRESULT hr) { RaiseError(ErrorKind::Automation, ResultText(hr)); }
[[noreturn]] void Fail(const std::string& message) { RaiseError(ErrorKind::Automation, message); }

void Check(HRESULT hr) {
  // Only failure codes raise. Other success codes, such as S_FALSE, pass like S_OK.
  if (FAILED(hr)) Fail(hr);
}

// OLE opens at the first operation that needs it.
void RequireCom() {
  if (!gComOpen) AutomationStartup();
  if (!gComOpen) Fail("The COM library is not open");
}

// The class identifier of a class name: a programmatic identifier, or a
// class identifier in braces, which is parsed, remembered and turned into
// its programmatic identifier first.
CLSID ClassOf(const std::string& className, uint8_t remembered[16], bool& braced) {
  RequireCom();
  std::wstring name = Wide(className);
  CLSID clsid;
  // The caller's 16 bytes are written only for a name in braces, so they mean something only when
  // braced comes back true.
  braced = false;
  if (!className.empty() && className[0] == '{') {
    Check(CLSIDFromString(name.data(), &clsid));
    // Saved before the round trip below, so the caller gets the identifier as it was written even
    // if another one is used to create the object.
    std::memcpy(remembered, &clsid, 16);
    braced = true;
    LPOLESTR progId = nullptr;
    // Going to the programmatic identifier and back can lead to a different registered class. If
    // either step fails, the parsed identifier stands.
    if (SUCCEEDED(ProgIDFromCLSID(clsid, &progId))) {
      CLSID again;
      if (SUCCEEDED(CLSIDFromProgID(progId, &again))) clsid = again;
      // COM allocated this string and the caller has to free it, whether or not the second lookup
      // worked.
      CoTaskMemFree(progId);
    }
    return clsid;
  }
  Check(CLSIDFromProgID(name.c_str(), &clsid));
  return clsid;
}

// Creates an instance and asks it for an interface. The instance is made
// as a plain IUnknown first: some class factories hand back their main
// interface whatever was asked for, while their QueryInterface answers
// truthfully.
HRESULT CreateAs(REFCLSID id, REFIID iid, void** out) {
  *out = nullptr;
  IUnknown* unk = nullptr;
  HRESULT hr = CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&unk));
  if (FAILED(hr)) return hr;
  // On success the caller's pointer carries its own reference, so the temporary IUnknown is
  // released on both outcomes.
  hr = unk->QueryInterface(iid, out);
  unk->Release();
  return hr;
}

// Stores an interface in a value as VT_DISPATCH (the reference moves in).
void Store(AutomationValue& target, IDispatch* disp) {
  // The old content goes first, since overwriting the variant would lose its reference. No AddRef
  // follows: the caller hands over its reference and must not release it.
  target.Clear();
  target.impl()->v.vt = VT_DISPATCH;
  target.impl()->v.pdispVal = disp;
}

// Returns a borrowed pointer, without AddRef: it is valid only while the value keeps its content,
// and callers must not release it.
IDispatch* DispatchOf(const AutomationValue& value) {
  RequireCom();
  VARIANT& v = value.impl()->v;
  if (v.vt == VT_DISPATCH && v.pdispVal) return v.pdispVal;
  // A plain interface (a property got as an object may be one) is asked
  // for its dispatch interface once, which then replaces it.
  if (v.vt == VT_UNKNOWN && v.punkVal) {
    IDispatch* disp = nullptr;
    if (SUCCEEDED(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)))) {
      // Released only after the query succeeded; the new pointer holds a reference of its own, so
      // the object stays alive through the swap. The value is const, but its variant is changed
      // through impl.
      v.punkVal->Release();
      v.vt = VT_DISPATCH;
      v.pdispVal = disp;
      return disp;
    }
  }
  Fail("The automation object holds no dispatch interface");
}

void FillArg(VARIANT& out, const AutomationArg& a) {
  // Done before anything can raise, so that ArgBlock can always clear this variant.
  VariantInit(&out);
  switch (a.type) {
    case kArgText: {
      std::wstring w = Wide(a.text);
      out.vt = VT_BSTR;
      // Allocated by length, so zeros inside the text reach the server. An empty text still
      // becomes a real BSTR, and a null result therefore means that memory ran out.
      out.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
      if (!out.bstrVal) Fail(E_OUTOFMEMORY);
      break;
    }
    case kArgDouble:
      out.vt = VT_R8;
      out.dblVal = a.d;
      break;
    // A missing object, or a value that is not VT_DISPATCH, is passed as a null dispatch pointer,
    // the automation form of "no object".
    case kArgDispatch: {
      out.vt = VT_DISPATCH;
      out.pdispVal = nullptr;
      if (a.object) {
        const VARIANT& src = a.object->impl()->v;
        if (src.vt == VT_DISPATCH) out.pdispVal = src.pdispVal;
      }
      // The block clears its variants after the call, which releases this pointer; without the
      // extra reference the caller's value would lose its own.
      if (out.pdispVal) out.pdispVal->AddRef();
      break;
    }
    default:
      out.vt = VT_I4;
      out.lVal = a.i;
      break;
  }
}

// Argument variants, released when the call is over.
struct ArgBlock {
  std::vector<VARIANT> v;
  // Runs on an exception too, so strings and references are freed when a later argument or the
  // call itself fails. Every element must have been initialised by then.
  ~ArgBlock() {
    for (auto& x : v) VariantClear(&x);
  }
};

[[noreturn]] void FailInvoke(HRESULT hr, EXCEPINFO& ex, UINT argErr) {
  if (hr == DISP_E_EXCEPTION) {
    // A server may postpone filling in the details, so this has to run before any field is read.
    if (ex.pfnDeferredFillIn) ex.pfnDeferredFillIn(&ex);
    std::string text = FromBstr(ex.bstrDescription);
    // Servers report either scode or the older wCode; the first is preferred when it is set.
    HRESULT code = ex.scode ? ex.scode : static_cast<HRESULT>(ex.wCode);
    // The three strings belong to the caller of Invoke. They are freed here because Fail does not
    // return, and text already holds its own copy of the description.
    SysFreeString(ex.bstrSource);
    SysFreeString(ex.bstrDescription);
    SysFreeString(ex.bstrHelpFile);
    if (!text.empty()) Fail(text);
    Fail(code ? ResultText(code) : std::string("The automation server raised an exception"));
  }
  // Only these two results come with an argument position. It is zero-based here, so index 0 is
  // reported as "argument 1".
  if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND)
    Fail(ResultText(hr) + ", argument " + std::to_string(argErr + 1));
  Fail(hr);
}

// A get through a member call is invoked as method and property get
// together, as clients do (servers answer methods that way too); a get of
// a property as an object of its own asks for the property alone, which
// script objects require of values that are not functions.
constexpr uint8_t kCallPropertyOnly = 0x80;

void Invoke(IDispatch* disp, DISPID id, uint8_t callType, ArgBlock& args, VARIANT* result) {
  // A call type not listed below is invoked as a plain method.
  WORD flags = DISPATCH_METHOD;
  switch (callType) {
    case kCallGet: flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET; break;
    case kCallPropertyOnly: flags = DISPATCH_PROPERTYGET; break;
    case kCallPut: flags = DISPATCH_PROPERTYPUT; break;
    case kCallPutRef: flags = DISPATCH_PROPERTYPUTREF; break;
    default: break;
  }
  // Automation takes the arguments last first.
  std::vector<VARIANT> reversed(args.v.rbegin(), args.v.rend());
  // The reversed variants are bitwise copies that share strings and references with args. Only
  // args is cleared; clearing both would release everything twice.
  DISPPARAMS params{};
  params.cArgs = static_cast<UINT>(reversed.size());
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  DISPID putId = DISPID_PROPERTYPUT;
  // A property put must name its new value, and named arguments come first in the array. Callers
  // therefore pass the value last: (index, value) is reversed to (value, index), and the one name
  // applies to value.
  if (callType == kCallPut || callType == kCallPutRef) {
    params.cNamedArgs = 1;
    params.rgdispidNamedArgs = &putId;
  }
  EXCEPINFO ex{};
  UINT argErr = 0;
  HRESULT hr = disp->Invoke(id, IID_NULL, GetThreadLocale(), flags, &params, result, &ex, &argErr);
  // With three arguments and argErr 0, the failing one is 3 - 1 - 0 = 2 in program order, shown as
  // argument 3. A position outside the list, as in a call without arguments, is passed on as it
  // is, so the subtraction cannot wrap.
  if (FAILED(hr)) {
    // argErr counts from the last argument.
    UINT program = argErr < params.cArgs ? params.cArgs - 1 - argErr : argErr;
    FailInvoke(hr, ex, program);
  }
}

void ToResult(VARIANT& raw, AutomationResult& out) {
  VARIANT v;
  VariantInit(&v);
  // Follows a by-reference result to its value and makes an independent copy, so raw stays the
  // caller's to clear.
  if (FAILED(VariantCopyInd(&v, &raw))) {
    out = AutomationResult{};
    return;
  }
  out.isText = false;
  out.num = 0;
  out.text.clear();
  switch (v.vt) {
    case VT_I2: out.num = v.iVal; break;
    case VT_I4: out.num = v.lVal; break;
    case VT_R4: out.num = v.fltVal; break;
    case VT_R8: out.num = v.dblVal; break;
    // Automation's true is -1, and any nonzero flag is brought to that value.
    case VT_BOOL: out.num = v.boolVal ? -1 : 0; break;
    case VT_UI1: out.num = v.bVal; break;
    case VT_BSTR:
      out.isText = true;
      out.text = FromBstr(v.bstrVal);
      break;
    // These go through the system's conversion to double: a date becomes its day number, and
    // 64-bit integers beyond 2^53 lose their lowest digits. A failed conversion leaves 0.
    case VT_I1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
    case VT_CY: case VT_DATE: case VT_DECIMAL: {
      VARIANT d;
      VariantInit(&d);
      if (SUCCEEDED(VariantChangeType(&d, &v, 0, VT_R8))) out.num = d.dblVal;
      VariantClear(&d);
      break;
    }
    default: break;  // empty, null, interfaces, errors: 0
  }
  VariantClear(&v);
}

}  // namespace

// ---------------------------------------------------------------- values

AutomationValue::AutomationValue() : impl_(new Impl) {
  // A VARIANT has no constructor, and clearing an uninitialised one would release a random
  // pointer. The value then becomes the new list head.
  VariantInit(&impl_->v);
  impl_->next = gValues;
  if (gValues) gValues->prev = impl_;
  gValues = impl_;
}

AutomationValue::~AutomationValue() {
  // The content is released while the node is still linked; after that the neighbours, or the head
  // when there is no predecessor, are joined around it.
  Clear();
  if (impl_->prev) impl_->prev->next = impl_->next;
  else gValues = impl_->next;
  if (impl_->next) impl_->next->prev = impl_->prev;
  delete impl_;
}

void AutomationValue::Clear() {
  // Once the library is closed the interfaces are gone with it.
  if (gComOpen) VariantClear(&impl_->v);
  else VariantInit(&impl_->v);
}

bool AutomationValue::Empty() const { return impl_->v.vt == VT_EMPTY; }

void AutomationValue::CopyFrom(const AutomationValue& source) {
  // Copying onto itself would be wasted work, and it returns before the library check.
  if (&source == this) return;
  RequireCom();
  VARIANT copy;
  VariantInit(&copy);
  // Copied into a local first, so a failure leaves the old content in place.
  Check(VariantCopy(&copy, &source.impl()->v));
  Clear();
  // A plain assignment moves ownership of the strings and references, so the local must not be
  // cleared.
  impl_->v = copy;
}

bool AutomationAvailable() { return true; }

void AutomationStartup() {
  if (gComOpen) return;
  // OLE (not only COM): containers and the clipboard transfer need it.
  gComOpen = SUCCEEDED(OleInitialize(nullptr));
}

// ---------------------------------------------------------------- calls

void AutomationCreate(AutomationValue& target, const std::string& className, uint8_t clsid[16],
                      bool& braced) {
  CLSID id = ClassOf(className, clsid, braced);
  IDispatch* disp = nullptr;
  // Raises before Store is reached, so a failed creation keeps what the target held.
  Check(CreateAs(id, IID_IDispatch, reinterpret_cast<void**>(&disp)));
  Store(target, disp);
}

void AutomationCreateRemote(AutomationValue& target, const std::string& computer,
                            const std::string& className, uint8_t clsid[16], bool& braced) {
  RequireCom();
  using CreateEx = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, COSERVERINFO*, DWORD, MULTI_QI*);
  // The function is looked up at run time, so its absence becomes an error that can be reported
  // and not a failure to load the program.
  HMODULE ole = GetModuleHandleA("ole32.dll");
  auto create = ole ? reinterpret_cast<CreateEx>(reinterpret_cast<void*>(GetProcAddress(ole, "CoCreateInstanceEx")))
                    : nullptr;
  if (!create) Fail("DCOM not installed");
  CLSID id = ClassOf(className, clsid, braced);
  std::wstring host = Wide(computer);
  COSERVERINFO server{};
  // Points into host, which therefore has to live until the call returns.
  server.pwszName = host.data();
  MULTI_QI qi{};
  qi.pIID = &IID_IDispatch;
  Check(create(id, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER, &server, 1, &qi));
  // The call can succeed as a whole while the single interface asked for was refused, so its own
  // result is checked as well.
  if (FAILED(qi.hr)) Fail(qi.hr);
  Store(target, static_cast<IDispatch*>(qi.pItf));
}

void AutomationGetActive(AutomationValue& target, const std::string& className, uint8_t clsid[16],
                         bool& braced) {
  CLSID id = ClassOf(className, clsid, braced);
  IUnknown* unk = nullptr;
  // Attaches to an instance that is already running and registered; none is started, and without
  // one this raises.
  Check(GetActiveObject(id, nullptr, &unk));
  IDispatch* disp = nullptr;
  HRESULT hr = unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
  // Released before the result is checked, since Check may not return.
  unk->Release();
  Check(hr);
  Store(target, disp);
}

int32_t AutomationDispId(const AutomationValue& object, const std::string& name) {
  IDispatch* disp = DispatchOf(object);
  std::wstring w = Wide(name);
  LPOLESTR names[1] = {w.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = disp->GetIDsOfNames(IID_NULL, names, 1, GetThreadLocale(), &id);
  // An unknown name is an answer and not an error, so the caller can decide what it means. Other
  // failures raise.
  if (hr == DISP_E_UNKNOWNNAME) return kUnknownDispId;
  Check(hr);
  return id;
}

void AutomationInvoke(const AutomationValue& object, int32_t dispid, uint8_t callType,
                      const std::vector<AutomationArg>& args, AutomationResult* result) {
  IDispatch* disp = DispatchOf(object);
  ArgBlock block;
  block.v.resize(args.size());
  // All variants are made valid before the first is filled: if the second of three arguments
  // raises, the block still clears all three.
  for (auto& v : block.v) VariantInit(&v);
  for (size_t i = 0; i < args.size(); ++i) FillArg(block.v[i], args[i]);
  // Only a get with somewhere to put the answer asks the server for a result. In the other cases
  // *result is left untouched.
  if (callType == kCallGet && result) {
    VARIANT out;
    VariantInit(&out);
    // The raw variant has no destructor, so the failing path has to clear it by hand.
    try {
      Invoke(disp, dispid, callType, block, &out);
    } catch (...) {
      VariantClear(&out);
      throw;
    }
    ToResult(out, *result);
    VariantClear(&out);
  } else {
    Invoke(disp, dispid, callType, block, nullptr);
  }
}

void AutomationGetInto(const AutomationValue& object, int32_t dispid, AutomationValue& target) {
  IDispatch* disp = DispatchOf(object);
  ArgBlock none;
  VARIANT out;
  VariantInit(&out);
  Invoke(disp, dispid, kCallPropertyOnly, none, &out);
  VARIANT plain;
  VariantInit(&plain);
  HRESULT hr = VariantCopyInd(&plain, &out);
  // Cleared before the check so that it is freed on both outcomes; plain already owns a separate
  // copy.
  VariantClear(&out);
  Check(hr);
  // The target is emptied only when the new content is ready, so object and target may be the same
  // value. A plain IUnknown is stored as it is and converted later by DispatchOf.
  target.Clear();
  target.impl()->v = plain;
}

// ------------------------------------------------------------ containers

struct AutomationContainer::Impl : public IOleClientSite, public IAdviseSink {
  LONG refs = 1;
  // Owned reference, null while the container is empty. The storage and the bytes under it arrive
  // and leave together with it.
  IOleObject* object = nullptr;
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  // Token of the advise connection; 0 means there is none to end.
  DWORD advise = 0;
  // Whether the object shows its own window, as last reported by the object or reset by closing.
  bool open = false;
  bool modified = false;

  virtual ~Impl() = default;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    // The two interfaces have separate vtables, so the cast chooses the right one. IUnknown is
    // answered with the same pointer each time, as COM identity requires.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(riid, IID_IAdviseSink)) {
      *out = static_cast<IAdviseSink*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs)); }
  // The container owns the site; the object's references only count.
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs)); }

  // IOleClientSite
  STDMETHODIMP SaveObject() override {
    if (!object || !storage) return E_FAIL;
    IPersistStorage* ps = nullptr;
    // An object without storage persistence has nothing to write here, which counts as success.
    if (FAILED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&ps)))) return S_OK;
    // TRUE says that the target is the storage the object already works in. SaveCompleted then
    // ends the save; null means that the storage has not changed.
    HRESULT hr = OleSave(ps, storage, TRUE);
    ps->SaveCompleted(nullptr);
    ps->Release();
    return hr;
  }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** mk) override {
    *mk = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** c) override {
    *c = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL show) override {
    open = show != FALSE;
    return S_OK;
  }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IAdviseSink
  STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { modified = true; }
  // A change of appearance counts as a modification just like a change of data.
  STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override { modified = true; }
  STDMETHODIMP_(void) OnRename(IMoniker*) override {}
  STDMETHODIMP_(void) OnSave() override {}
  STDMETHODIMP_(void) OnClose() override { open = false; }

  void ReleaseObject(DWORD closeMode) {
    if (object) {
      // The order matters: the connection ends first, so closing sends no more notices; Close
      // comes while site and storage are still in place, because saving calls back into
      // SaveObject; only then are the site and the references dropped. The pointers are nulled, so
      // a second call does nothing.
      if (advise) object->Unadvise(advise);
      advise = 0;
      object->Close(closeMode);
      object->SetClientSite(nullptr);
      object->Release();
      object = nullptr;
    }
    if (storage) storage->Release();
    if (bytes) bytes->Release();
    storage = nullptr;
    bytes = nullptr;
    open = false;
  }

  // The new object is set up for its container: host names, the advise
  // connection, running, and its dispatch interface handed out.
  void Adopt(IOleObject* obj, AutomationValue& value) {
    // Takes over the caller's reference, which ReleaseObject later gives back.
    object = obj;
    object->SetHostNames(L"tailrun", L"tailrun");
    object->Advise(static_cast<IAdviseSink*>(this), &advise);
    OleSetContainedObject(object, TRUE);
    OleRun(object);
    // Setting up and running the object may already have sent change notices, so the flag is reset
    // after them.
    modified = false;
    IDispatch* disp = nullptr;
    // An object without a dispatch interface stays embedded, but the value is left empty.
    if (SUCCEEDED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp))))
      Store(value, disp);
    else
      value.Clear();
  }

  // Gives a borrowed pointer for one operation; the container keeps the reference.
  IOleObject* Require() {
    RequireCom();
    if (!object) Fail("The container holds no embedded object");
    return object;
  }
};

AutomationContainer::AutomationContainer() : impl_(new Impl) { gSites.push_back(impl_); }

AutomationContainer::~AutomationContainer() {
  // After shutdown the object is already released and OLE must not be called, so only memory is
  // freed. The object has to let go of the site before the site is deleted.
  if (gComOpen) impl_->ReleaseObject(OLECLOSE_NOSAVE);
  for (auto& s : gSites)
    if (s == impl_) s = nullptr;
  delete impl_;
}

namespace {

// Storage for a new embedded object; released unless the container takes it.
struct NewStorage {
  ILockBytes* bytes = nullptr;
  IStorage* storage = nullptr;
  NewStorage() {
    // With a null handle the call allocates its own memory, and TRUE frees it with the last
    // release.
    Check(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes));
    Check(StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0,
                                       &storage));
  }
  ~NewStorage() {
    if (storage) storage->Release();
    if (bytes) bytes->Release();
  }
};

// The new object replaces the old one only once it exists: a failed
// embedding or paste leaves the container as it was.
void Replace(AutomationContainer::Impl& site, IOleObject* obj, NewStorage& fresh, AutomationValue& value) {
  // Must run before the members are overwritten, or the old storage would be lost and the old
  // object would save into the new one.
  site.ReleaseObject(OLECLOSE_SAVEIFDIRTY);
  site.bytes = fresh.bytes;
  site.storage = fresh.storage;
  // Nulled so that the NewStorage destructor does not release what the container now owns.
  fresh.bytes = nullptr;
  fresh.storage = nullptr;
  site.Adopt(obj, value);
}

}  // namespace

void AutomationContainer::Embed(const std::string& className, AutomationValue& value, uint8_t clsid[16],
                                bool& braced) {
  CLSID id = ClassOf(className, clsid, braced);
  NewStorage fresh;
  IOleClientSite* site = static_cast<IOleClientSite*>(impl_);
  IOleObject* obj = nullptr;
  HRESULT hr = OleCreate(id, IID_IOleObject, OLERENDER_DRAW, nullptr, site, fresh.storage,
                         reinterpret_cast<void**>(&obj));
  if (FAILED(hr)) {
    // Controls that keep their state in a stream rather than in storage
    // embed through their stream initialisation.
    if (FAILED(CreateAs(id, IID_IOleObject, reinterpret_cast<void**>(&obj)))) Fail(hr);
    IPersistStreamInit* init = nullptr;
    if (SUCCEEDED(obj->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&init)))) {
      init->InitNew();
      init->Release();
    }
    // OleCreate was given the site as an argument; an object made this way has to be told
    // separately.
    obj->SetClientSite(site);
  }
  Replace(*impl_, obj, fresh, value);
}

void AutomationContainer::DoVerb(int32_t verb, uintptr_t window) {
  IOleObject* obj = impl_->Require();
  HWND wnd = reinterpret_cast<HWND>(window);
  RECT r{0, 0, 0, 0};
  // Without a window the rectangle stays empty and the verb runs with a null parent.
  if (wnd) GetClientRect(wnd, &r);
  Check(obj->DoVerb(verb, nullptr, static_cast<IOleClientSite*>(impl_), 0, wnd, &r));
}

void AutomationContainer::Close() {
  // An empty container or a closed library is accepted silently, unlike DoVerb, which raises. The
  // object stays embedded afterwards.
  if (!gComOpen || !impl_->object) return;
  // Objects that cannot be opened have nothing to close.
  HRESULT hr = impl_->object->Close(OLECLOSE_SAVEIFDIRTY);
  if (hr != E_NOTIMPL) Check(hr);
  impl_->open = false;
}

void AutomationContainer::CopyToClipboard() {
  IOleObject* obj = impl_->Require();
  // Closing with save first brings the stored state up to date before it is offered.
  obj->Close(OLECLOSE_SAVEIFDIRTY);
  impl_->open = false;
  IDataObject* data = nullptr;
  Check(obj->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)));
  HRESULT hr = OleSetClipboard(data);
  // The clipboard keeps its own reference, so ours goes whether or not the transfer worked.
  data->Release();
  Check(hr);
}

void AutomationContainer::PasteFromClipboard(AutomationValue& value) {
  RequireCom();
  IDataObject* data = nullptr;
  Check(OleGetClipboard(&data));
  IOleObject* obj = nullptr;
  HRESULT hr = E_FAIL;
  try {
    NewStorage fresh;
    hr = OleCreateFromData(data, IID_IOleObject, OLERENDER_DRAW, nullptr, static_cast<IOleClientSite*>(impl_),
                           fresh.storage, reinterpret_cast<void**>(&obj));
    data->Release();
    // Nulled so that the handler below does not release it a second time if Fail or Replace
    // raises.
    data = nullptr;
    if (FAILED(hr)) Fail(hr);
    Replace(*impl_, obj, fresh, value);
  } catch (...) {
    if (data) data->Release();
    throw;
  }
}

void AutomationContainer::Update() { Check(impl_->Require()->Update()); }

int32_t AutomationContainer::State() const {
  if (!gComOpen || !impl_->object) return 0;
  // Tested first, because an open object is running as well. The states are 0 for no object, 1 for
  // loaded, 2 for running and 3 for open.
  if (impl_->open) return 3;
  return OleIsRunning(impl_->object) ? 2 : 1;
}

bool AutomationContainer::Modified() const { return impl_->modified; }
void AutomationContainer::SetModified(bool on) { impl_->modified = on; }

void AutomationShutdown() {
  if (!gComOpen) return;
  // Everything that calls into OLE comes before the flag drops and the library closes. Containers
  // and values stay allocated but empty, so their destructors can run later.
  for (auto* s : gSites)
    if (s) s->ReleaseObject(OLECLOSE_NOSAVE);
  for (AutomationValue::Impl* v = gValues; v; v = v->next) VariantClear(&v->v);
  // Turns what we offered on the clipboard into data that outlives this process; it needs OLE
  // still open.
  OleFlushClipboard();
  gComOpen = false;
  OleUninitialize();
}

}  // namespace tailrun::platform
