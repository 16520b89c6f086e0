// A test helper that reads an executable's resources back the way Windows
// programs do:
//   resource_reader version APP.exe
//       the fixed versions and every text of the version resource, one
//       "name=value" a line (GetFileVersionInfo / VerQueryValue)
//   resource_reader icon APP.exe ID SIZE OUT.ppm
//       loads group icon ID at SIZE pixels (LoadImage) and writes its pixels,
//       drawn on black, as a binary PPM
//   resource_reader manifest APP.exe
//       the bytes of the manifest resource (type 24, id 1) on standard output
//   resource_reader checksum APP.exe
//       "header=X computed=Y": the PE checksum field and the one Windows
//       computes (MapFileAndCheckSum)
// Exits 1 when the resource is missing.
#include <windows.h>
#include <imagehlp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Version(const char* path) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) {
    std::printf("no version resource\n");
    return 1;
  }
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(path, 0, size, data.data())) return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT n = 0;
  if (VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &n) && fixed) {
    std::printf("FixedFileVersion=%lu.%lu.%lu.%lu\n", (unsigned long)HIWORD(fixed->dwFileVersionMS), (unsigned long)LOWORD(fixed->dwFileVersionMS),
                (unsigned long)HIWORD(fixed->dwFileVersionLS), (unsigned long)LOWORD(fixed->dwFileVersionLS));
    std::printf("FixedProductVersion=%lu.%lu.%lu.%lu\n", (unsigned long)HIWORD(fixed->dwProductVersionMS),
                (unsigned long)LOWORD(fixed->dwProductVersionMS), (unsigned long)HIWORD(fixed->dwProductVersionLS),
                (unsigned long)LOWORD(fixed->dwProductVersionLS));
    std::printf("FileType=%lu\n", fixed->dwFileType);
  }
  WORD* translation = nullptr;
  if (!VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &n) || n < 4)
    return 1;
  char table[32];
  std::snprintf(table, sizeof table, "%04X%04X", translation[0], translation[1]);
  std::printf("Translation=%s\n", table);
  const char* keys[] = {"CompanyName",    "FileDescription", "FileVersion",     "InternalName",
                        "LegalCopyright", "LegalTrademarks", "OriginalFilename", "ProductName",
                        "ProductVersion", "Comments"};
  for (const char* key : keys) {
    std::string q = std::string("\\StringFileInfo\\") + table + "\\" + key;
    char* value = nullptr;
    if (VerQueryValueA(data.data(), q.c_str(), reinterpret_cast<void**>(&value), &n) && value)
      std::printf("%s=%s\n", key, value);
  }
  return 0;
}

int Icon(const char* path, int id, int size, const char* out) {
  HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) {
    std::printf("cannot open %s\n", path);
    return 1;
  }
  HICON icon = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
  if (!icon) {
    std::printf("no icon %d\n", id);
    return 1;
  }
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = size;
  bi.bmiHeader.biHeight = -size;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  std::memset(bits, 0, static_cast<size_t>(size) * size * 4);
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  GdiFlush();
  std::FILE* f = std::fopen(out, "wb");
  if (!f) return 1;
  std::fprintf(f, "P6\n%d %d\n255\n", size, size);
  const unsigned char* p = static_cast<const unsigned char*>(bits);
  for (int i = 0; i < size * size; ++i) {
    unsigned char rgb[3] = {p[4 * i + 2], p[4 * i + 1], p[4 * i]};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  DestroyIcon(icon);
  return 0;
}

int Manifest(const char* path) {
  HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC res = module ? FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) : nullptr;
  if (!res) {
    std::printf("no manifest\n");
    return 1;
  }
  DWORD n = SizeofResource(module, res);
  const void* data = LockResource(LoadResource(module, res));
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  WriteFile(out, data, n, &written, nullptr);
  return 0;
}

int Checksum(const char* path) {
  DWORD header = 0, computed = 0;
  if (MapFileAndCheckSumA(path, &header, &computed) != CHECKSUM_SUCCESS) return 1;
  std::printf("header=%08lX computed=%08lX\n", header, computed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "version" && argc == 3) return Version(argv[2]);
  if (cmd == "icon" && argc == 6) return Icon(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  if (cmd == "manifest" && argc == 3) return Manifest(argv[2]);
  if (cmd == "checksum" && argc == 3) return Checksum(argv[2]);
  std::fprintf(stderr, "usage: resource_reader version APP | icon APP ID SIZE OUT.ppm | manifest APP | checksum APP\n");
  return 2;
}
