// Test helper: registers a Scripting.Dictionary holding the entry
// "owner" -> "active helper" as the running instance of its class, creates
// the file named by its argument once it is registered, and stays until it
// is ended. A program attaches to it with GetObject.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (FAILED(OleInitialize(nullptr))) return 2;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"Scripting.Dictionary", &clsid))) return 3;
  IDispatch* dict = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&dict))))
    return 4;
  LPOLESTR add = const_cast<LPOLESTR>(L"Add");
  DISPID id;
  if (FAILED(dict->GetIDsOfNames(IID_NULL, &add, 1, 0, &id))) return 5;
  VARIANT args[2];  // last argument first
  args[1].vt = VT_BSTR;
  args[1].bstrVal = SysAllocString(L"owner");
  args[0].vt = VT_BSTR;
  args[0].bstrVal = SysAllocString(L"active helper");
  DISPPARAMS params{args, nullptr, 2, 0};
  if (FAILED(dict->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr))) return 6;
  DWORD registration;
  if (FAILED(RegisterActiveObject(dict, clsid, ACTIVEOBJECT_STRONG, &registration))) return 7;
  if (argc > 1) {
    HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
