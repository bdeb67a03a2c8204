/*
 * Turns encoded picture bytes into a GDI bitmap through a chain of Windows Imaging Component
 * objects, each fed by the one before: stream, decoder, first frame, scaler, format converter. The
 * chain is lazy, so the final copy into the bitmap is what pulls the pixels through it. A failed
 * step throws a UserError that names the step and its error code. On success, ownership of the
 * bitmap passes to the caller.
 */
#include "ui/win32/splashpicture.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "ui/win32/com.h"
#include "ui/win32/resources.h"

#include <wincodec.h>

#include <cstdio>

namespace cvt::win {

namespace {

[[noreturn]] void fail(const char* step, HRESULT hr)
{
    // snprintf cuts a longer text to 95 characters and still terminates it.
    char reason[96];
    std::snprintf(reason, sizeof reason, "%s failed (0x%08lX)", step,
                  static_cast<unsigned long>(hr));
    throw UserError(text::splashPictureUnreadable(reason));
}

void check(const char* step, HRESULT hr)
{
    if (FAILED(hr))
        fail(step, hr);
}

}  // namespace

HBITMAP decodePicture(const void* bytes, size_t size, int width, int height)
{
    // Declared first, so it is destroyed after the interface pointers below, also when a check
    // throws.
    const ComScope com;

    ComPtr<IWICImagingFactory> factory;
    check("Creating the imaging factory",
          CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)));
    // The stream refers to the caller's bytes without copying them, so they must stay valid until
    // CopyPixels has run.
    ComPtr<IWICStream> stream;
    check("Creating a stream", factory->CreateStream(&stream));
    check("Reading the picture",
          stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), DWORD(size)));
    ComPtr<IWICBitmapDecoder> decoder;
    check("Decoding the picture",
          factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                           &decoder));
    ComPtr<IWICBitmapFrameDecode> frame;
    check("Decoding the picture", decoder->GetFrame(0, &frame));
    ComPtr<IWICBitmapScaler> scaler;
    check("Scaling the picture", factory->CreateBitmapScaler(&scaler));
    check("Scaling the picture", scaler->Initialize(frame, UINT(width), UINT(height),
                                                    WICBitmapInterpolationModeFant));
    ComPtr<IWICFormatConverter> converter;
    check("Converting the picture", factory->CreateFormatConverter(&converter));
    // 32-bit BGR is the byte order of a BI_RGB bitmap, so the rows can be copied in unchanged.
    check("Converting the picture",
          converter->Initialize(scaler, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                nullptr, 0.0, WICBitmapPaletteTypeCustom));

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap)
        fail("Making room for the picture", HRESULT_FROM_WIN32(GetLastError()));
    // Four bytes a pixel keep rows DWORD-aligned without padding: width 3 gives 12 bytes.
    const UINT stride = UINT(width) * 4;
    const HRESULT copied =
        converter->CopyPixels(nullptr, stride, stride * UINT(height), static_cast<BYTE*>(pixels));
    // Errors in the picture data may surface only here; the bitmap is freed first because fail()
    // throws.
    if (FAILED(copied)) {
        DeleteObject(bitmap);
        fail("Decoding the picture", copied);
    }
    return bitmap;
}

HBITMAP loadSplashPicture(int width, int height)
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDR_SPLASH_JPEG), RT_RCDATA);
    // A null from one step skips the next, so one test covers them all. Resource memory needs no
    // freeing.
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        fail("Finding the picture in the program", HRESULT_FROM_WIN32(GetLastError()));
    return decodePicture(bytes, SizeofResource(module, found), width, height);
}

}  // namespace cvt::win
