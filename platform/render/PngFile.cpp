/*
 * Encodes a picture into a PNG held in memory, then hands the finished bytes to
 * Files::WriteAtomic, so a failed encode leaves the target path alone. SavePng checks the buffer,
 * wraps it in an SDL surface and gives SDL_image a hand-built SDL_RWops whose callbacks append to
 * a std::string. The stream finds that string through hidden.unknown.data1, so the string has to
 * outlive the stream.
 */
#include "platform/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace hh {

namespace {

// Collects what IMG_SavePNG_RW writes, so the file can be replaced in one rename.
struct PngBuffer {
    static std::string& Of(SDL_RWops* rw) { return *static_cast<std::string*>(rw->hidden.unknown.data1); }
    static Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Of(rw).size()); }
    // The offset is ignored: bytes are only ever appended, so CUR and END both answer the current
    // size and an absolute seek fails.
    static Sint64 Seek(SDL_RWops* rw, Sint64, int whence) {
        return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? Size(rw) : -1;
    }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    // SDL expects the number of items written, not bytes, hence n rather than size * n.
    static size_t Write(SDL_RWops* rw, const void* p, size_t size, size_t n) {
        Of(rw).append(static_cast<const char*>(p), size * n);
        return n;
    }
    static int Close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
};

}  // namespace

bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("Picture " + path + " not written: the pixel buffer does not match its size");
        return false;
    }
    // The surface borrows the pixels without copying them, so rgba must stay alive until
    // SDL_FreeSurface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("Picture " + path + " not written: " + SDL_GetError());
        return false;
    }
    std::string png;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (ok) {
        rw->size = PngBuffer::Size;
        rw->seek = PngBuffer::Seek;
        rw->read = PngBuffer::Read;
        rw->write = PngBuffer::Write;
        rw->close = PngBuffer::Close;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &png;
        // The last argument makes SDL_image close the stream, which frees rw through Close; rw
        // must not be used after this line.
        ok = IMG_SavePNG_RW(s, rw, 1) == 0 && !png.empty();
    }
    SDL_FreeSurface(s);
    if (!ok) {
        Log::Error("Picture " + path + " not written: " + IMG_GetError());
        return false;
    }
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !Files::Exists(parent.string())) Files::CreateDirectories(parent.string());
    if (!Files::WriteAtomic(path, png)) {
        Log::Error("Picture " + path + " not written");
        return false;
    }
    return true;
}

}  // namespace hh
