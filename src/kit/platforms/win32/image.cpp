// PNG reading and writing through the Windows Imaging Component, and the few
// file look-ups the data path needs, with wide paths so any folder name works.
#include "windows_api.h"
// after windows.h, which they build on
#include <objbase.h>
#include <wincodec.h>

#include "win32.h"

namespace {

// Bigger pictures than this are taken for corrupt headers (as on Linux).
constexpr UINT kMaxSide = 16384;

// Released at the end of the scope, like the libpng structures on Linux.
template <class T> struct Com {
    T *p = nullptr;
    // Each holder is filled once through operator&, which gives out the address of p without
    // releasing what is there: a second fill would lose a reference. Holders are not to be copied,
    // as both copies would release the same object.
    ~Com() {
        if (p) p->Release();
    }
    T **operator&() { return &p; }
    T *operator->() const { return p; }
};

// The lambda runs on the first call only, and its result is kept for the process. A failure is
// kept too: later calls return the same null, so PngRead and PngWrite test for it first.
IWICImagingFactory *Factory() {
    static IWICImagingFactory *factory = [] {
        // Any apartment will do; one the thread already has is kept.
        HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        (void)init;
        IWICImagingFactory *f = nullptr;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void **>(&f))))
            f = nullptr;
        return f;
    }();
    return factory;
}

} // namespace

namespace kit_win32 {

std::wstring Wide(const char *utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
    // The length -1 makes the count include the closing zero, which is dropped here: "abc" gives n
    // = 4 and a string of 3 units, "" gives n = 1 and an empty string.
    out.resize((size_t)n - 1);
    return out;
}

// Opens with no access rights asked, which is enough to query a file that may not be read. An
// empty result means nothing could be opened or queried, and KitFileIdentity then tries the folder
// instead.
std::string FileIdentity(const char *utf8Path, bool *plain) {
    *plain = false;
    // Backup semantics: a folder opens too, for the folder of a file not made yet.
    HANDLE h = CreateFileW(Wide(utf8Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(h, &info) != 0;
    DWORD type = GetFileType(h);
    CloseHandle(h);
    if (!known) return {};
    *plain = type == FILE_TYPE_DISK && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // The colons keep the numbers apart: without them 1, 23 and 12, 3 would read the same.
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
           std::to_string(info.nFileIndexLow);
}

// Finds out by opening for reading and closing again. Sharing everything lets it succeed beside a
// program that has the file open for writing, if that one shares reading.
bool CanRead(const std::string &utf8Path) {
    HANDLE h = CreateFileW(Wide(utf8Path.c_str()).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

bool IsFile(const std::string &utf8Path) {
    DWORD attributes = GetFileAttributesW(Wide(utf8Path.c_str()).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ExeDir() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), (DWORD)path.size());
        if (n == 0) return {};
        // A result that fills the buffer means the path was cut, so the buffer doubles (260, 520,
        // 1040) until the length comes back smaller than it.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    // Cuts the separator off too: C:\games\kit.exe leaves C:\games, so callers put their own "/"
    // before what they append.
    path.resize(slash);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), (int)path.size(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), (int)path.size(), out.data(), bytes, nullptr, nullptr);
    // Going byte by byte is sound in UTF-8, where every byte of a longer character is 0x80 or
    // above and cannot equal a backslash.
    for (char &c : out)
        if (c == '\\') c = '/';
    return out;
}

// The results are written only after every step has succeeded, so a failed read leaves the
// caller's size and pixels as they were.
bool PngRead(const char *utf8Path, int *outW, int *outH, std::vector<uint32_t> *pixels) {
    IWICImagingFactory *f = Factory();
    if (!f || !utf8Path) return false;
    Com<IWICBitmapDecoder> decoder;
    if (FAILED(f->CreateDecoderFromFilename(Wide(utf8Path).c_str(), nullptr, GENERIC_READ,
                                            WICDecodeMetadataCacheOnDemand, &decoder)))
        return false;
    // PNG only, as the game's files are; WIC would read other formats too.
    GUID container{};
    if (FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatPng) return false;
    Com<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, &frame))) return false;
    UINT w = 0, h = 0;
    if (FAILED(frame->GetSize(&w, &h)) || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    // Transparency is carried by the masks, never by alpha: BGR drops it.
    Com<IWICFormatConverter> converter;
    if (FAILED(f->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
        return false;
    std::vector<uint32_t> out((size_t)w * h);
    if (FAILED(converter->CopyPixels(nullptr, w * 4, (UINT)(out.size() * 4),
                                     reinterpret_cast<BYTE *>(out.data()))))
        return false;
    // The format leaves the fourth byte without meaning; clearing it turns 0xFF102030 into
    // 0x102030.
    for (uint32_t &p : out)
        p &= 0xFFFFFF;
    *outW = (int)w;
    *outH = (int)h;
    pixels->swap(out);
    return true;
}

bool PngWrite(const char *utf8Path, const uint32_t *pixels, int w, int h) {
    IWICImagingFactory *f = Factory();
    if (!f || !utf8Path || !pixels || w <= 0 || h <= 0 || w > (int)kMaxSide || h > (int)kMaxSide)
        return false;
    std::wstring path = Wide(utf8Path);
    std::vector<BYTE> bgr((size_t)w * h * 3);
    for (size_t i = 0, n = (size_t)w * h; i < n; ++i) {
        // Lowest byte first: 0x102030 is stored as 30, 20, 10, and the top byte is dropped.
        bgr[i * 3] = (BYTE)pixels[i];
        bgr[i * 3 + 1] = (BYTE)(pixels[i] >> 8);
        bgr[i * 3 + 2] = (BYTE)(pixels[i] >> 16);
    }
    bool ok = false;
    {
        // This inner scope releases the stream, and with it the open file, before DeleteFileW
        // below, which could not remove a file still held open.
        Com<IWICStream> stream;
        Com<IWICBitmapEncoder> encoder;
        Com<IWICBitmapFrameEncode> frame;
        Com<IPropertyBag2> options;
        // SetPixelFormat may replace this with the nearest format the encoder takes, hence the
        // comparison after it: bytes packed as BGR must not be written as something else.
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        ok = SUCCEEDED(f->CreateStream(&stream)) &&
             SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
             SUCCEEDED(f->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
             SUCCEEDED(encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
             SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) &&
             SUCCEEDED(frame->Initialize(options.p)) && SUCCEEDED(frame->SetSize((UINT)w, (UINT)h)) &&
             SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat24bppBGR &&
             SUCCEEDED(frame->WritePixels((UINT)h, (UINT)w * 3, (UINT)bgr.size(), bgr.data())) &&
             SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    }
    if (!ok) DeleteFileW(path.c_str());
    return ok;
}

} // namespace kit_win32
