/*
 * Decodes PNG and JPEG data into 8-bit RGBA pixels and encodes them back, in memory or to files.
 * decode() picks the format from the first bytes, while saveToFile() goes by the extension. In
 * each direction a setup function creates the library object and buffers, helpers that call setjmp
 * do the library work, and the setup function frees the object on success and failure alike.
 * Results are built in a local and moved to the caller only once complete.
 */
#include "engine/Image.h"

#include "engine/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

// libpng and libjpeg report errors by longjmp. Every function below that calls setjmp
// keeps only trivially destructible locals; the buffers it fills belong to its caller,
// so a jump never skips a destructor.

namespace engine {

namespace {

// 256 MiB, the largest file that loadFile() will read into memory.
constexpr size_t kMaxFileBytes = size_t(256) << 20;

// Takes long long so that the libraries' unsigned sizes are compared without wrapping to negative
// values.
bool dimensionsOk(long long w, long long h) {
    return w > 0 && h > 0 && w <= Image::kMaxDimension && h <= Image::kMaxDimension;
}

// ---------------------------------------------------------------- PNG ----

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to pos, so a huge count can't overflow.
    // png_error() does not return, so the copy below stays in bounds.
    if (count > src->size - src->pos) png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

// libpng requires an error handler not to return; this one lands in the setjmp of the helper that
// is running.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Without this handler libpng would print warnings to stderr.
void pngWarning(png_structp, png_const_charp) {}

// Reads the header and sets up the RGBA8 transformations; returns the row size.
bool pngReadHeader(png_structp png, png_infop info, int* w, int* h) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // Checked before decodePNG() sizes its buffer from these numbers.
    if (!dimensionsOk(width, height)) return false;

    // Each step turns one kind of input into four bytes per pixel: palettes become RGB, grey below
    // 8 bits is widened, a tRNS chunk becomes alpha, 16-bit samples lose their low byte and grey
    // becomes RGB.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Images with neither an alpha channel nor tRNS get an opaque 0xff after each RGB triple.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Must come before png_read_update_info(), which fixes the output layout. png_read_image()
    // then makes all the passes of an interlaced file itself.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The caller allocates width * 4 bytes a row, so any other layout would overrun or misplace
    // rows.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) return false;
    *w = int(width);
    *h = int(height);
    return true;
}

bool pngReadRows(png_structp png, png_bytep* rows) {
    // Set again here because the jump target of pngReadHeader() became invalid when that function
    // returned.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);  // up to IEND, so that a cut-off download is caught
    return true;
}

bool decodePNG(const uint8_t* data, size_t size, Image* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_user_limits(png, Image::kMaxDimension, Image::kMaxDimension);
    // libpng keeps a pointer to src, so it must live until the read struct is destroyed.
    PngSource src{data, size, 0};
    png_set_read_fn(png, &src, pngRead);

    Image img;
    std::vector<png_bytep> rows;
    bool ok = pngReadHeader(png, info, &img.width, &img.height);
    if (ok) {
        // size_t comes first so that the product is not computed in int. The rows point into this
        // buffer, which must not be resized until decoding ends.
        img.pixels.resize(size_t(img.width) * img.height * 4);
        rows.resize(img.height);
        for (int y = 0; y < img.height; ++y) rows[y] = img.at(0, y);
        ok = pngReadRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok) *out = std::move(img);
    return ok;
}

struct PngSink {
    std::vector<uint8_t>* out;
};

void pngWrite(png_structp png, png_bytep data, png_size_t count) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + count);
}
// Nothing to flush in memory, but it has to be given: with a null flush function libpng uses its
// own, which treats the io pointer as a FILE.
void pngFlush(png_structp) {}

// Writes 8-bit RGBA without interlacing, so one pass over the rows is enough.
bool pngWriteAll(png_structp png, png_infop info, const Image* img, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(img->width), png_uint_32(img->height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// --------------------------------------------------------------- JPEG ----

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated;
};

// libjpeg does not expect error_exit to return, so control jumps back to the helper that set jump.
void jpegErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegOutputMessage(j_common_ptr) {}
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    // A premature end of data makes libjpeg pad the picture with grey; we call that a failure.
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    // Negative levels are warnings. Other warnings are let through, so a slightly damaged picture
    // still decodes.
    if (level < 0 && err->mgr.msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

void initJpegError(JpegError* err) {
    jpeg_std_error(&err->mgr);
    err->mgr.error_exit = jpegErrorExit;
    err->mgr.output_message = jpegOutputMessage;
    err->mgr.emit_message = jpegEmitMessage;
    err->truncated = false;
}

bool jpegReadHeader(jpeg_decompress_struct* cinfo, JpegError* err, const uint8_t* data, size_t size, int* w,
                    int* h, int* channels) {
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!dimensionsOk(cinfo->image_width, cinfo->image_height)) return false;
    // libjpeg can turn YCCK into CMYK but neither of them into RGB, so these files come out as
    // CMYK and decodeJPEG() converts them.
    if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
        cinfo->out_color_space = JCS_CMYK;
        *channels = 4;
    } else {
        // An extended colour space of libjpeg-turbo that writes four bytes per pixel, so rows go
        // straight into the image.
        cinfo->out_color_space = JCS_EXT_RGBA;
        *channels = 4;
    }
    jpeg_start_decompress(cinfo);
    // Confirms that the output has the announced size and four components, which is what the
    // caller's buffer is sized for.
    if (int(cinfo->output_width) != int(cinfo->image_width) ||
        int(cinfo->output_height) != int(cinfo->image_height) || cinfo->output_components != *channels)
        return false;
    *w = int(cinfo->output_width);
    *h = int(cinfo->output_height);
    return true;
}

bool jpegReadRows(jpeg_decompress_struct* cinfo, JpegError* err, Image* img) {
    if (setjmp(err->jump)) return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = img->at(0, int(cinfo->output_scanline));
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
        // Stops at the first padded row instead of decoding the rest of a cut-off file.
        if (err->truncated) return false;
    }
    jpeg_finish_decompress(cinfo);
    // Tested once more because finishing reads on to the end marker and may run out of data there.
    return !err->truncated;
}

bool decodeJPEG(const uint8_t* data, size_t size, Image* out) {
    jpeg_decompress_struct cinfo;
    // Zeroing lets jpeg_destroy_decompress() be called even if creation failed early, since it
    // then finds no memory manager.
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    initJpegError(&err);
    cinfo.err = &err.mgr;

    Image img;
    int channels = 0;
    bool ok = jpegReadHeader(&cinfo, &err, data, size, &img.width, &img.height, &channels);
    if (ok) {
        img.pixels.resize(size_t(img.width) * img.height * 4);
        ok = jpegReadRows(&cinfo, &err, &img);
    }
    // Both values are copied out before the decompressor is destroyed.
    bool cmyk = cinfo.out_color_space == JCS_CMYK;
    bool adobe = cinfo.saw_Adobe_marker;
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return false;
    if (cmyk) {
        // Adobe writes CMYK inverted; either way, multiply each channel by K.
        for (size_t i = 0; i < img.pixels.size(); i += 4) {
            int c = img.pixels[i], m = img.pixels[i + 1], y = img.pixels[i + 2], k = img.pixels[i + 3];
            // After this step both variants hold 255 minus the ink. A plain file with c 55 and k
            // 127 becomes 200 and 128, and 200 * 128 / 255 gives 100, the same as an Adobe file
            // that stores 200 and 128.
            if (!adobe) { c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k; }
            img.pixels[i] = uint8_t(c * k / 255);
            img.pixels[i + 1] = uint8_t(m * k / 255);
            img.pixels[i + 2] = uint8_t(y * k / 255);
            // This byte held K and now becomes opaque alpha.
            img.pixels[i + 3] = 255;
        }
    }
    *out = std::move(img);
    return true;
}

// Collects compressed output in a fixed buffer and appends it to out. mgr must stay first, as the
// callbacks cast cinfo->dest back to the sink.
struct JpegSink {
    jpeg_destination_mgr mgr;
    std::vector<uint8_t>* out;
    uint8_t buffer[16384];
};

void jpegInitDest(j_compress_ptr cinfo) {
    auto* sink = reinterpret_cast<JpegSink*>(cinfo->dest);
    sink->mgr.next_output_byte = sink->buffer;
    sink->mgr.free_in_buffer = sizeof sink->buffer;
}
boolean jpegEmptyBuffer(j_compress_ptr cinfo) {
    auto* sink = reinterpret_cast<JpegSink*>(cinfo->dest);
    // libjpeg calls this when the buffer is full and expects all of it to be written, whatever
    // free_in_buffer says at that moment.
    sink->out->insert(sink->out->end(), sink->buffer, sink->buffer + sizeof sink->buffer);
    sink->mgr.next_output_byte = sink->buffer;
    sink->mgr.free_in_buffer = sizeof sink->buffer;
    return TRUE;
}
void jpegTermDest(j_compress_ptr cinfo) {
    auto* sink = reinterpret_cast<JpegSink*>(cinfo->dest);
    // The last block is usually partial: with 16000 of the 16384 bytes free, 384 are appended.
    size_t used = sizeof sink->buffer - sink->mgr.free_in_buffer;
    sink->out->insert(sink->out->end(), sink->buffer, sink->buffer + used);
}

bool jpegWriteAll(jpeg_compress_struct* cinfo, JpegError* err, JpegSink* sink, const Image* img, int quality) {
    if (setjmp(err->jump)) return false;
    jpeg_create_compress(cinfo);
    cinfo->dest = &sink->mgr;
    cinfo->image_width = JDIMENSION(img->width);
    cinfo->image_height = JDIMENSION(img->height);
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_RGBA;  // alpha is dropped
    // The defaults depend on in_color_space, so that is set first; the quality comes after, since
    // the defaults would overwrite it.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        // libjpeg only reads the row, but its type is not const.
        JSAMPROW row = const_cast<JSAMPROW>(img->at(0, int(cinfo->next_scanline)));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

// --------------------------------------------------------------- files ---

std::string lowerExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

// Takes red from the top byte and alpha from the lowest: 0xFF8000FF gives the bytes FF, 80, 00,
// FF. Sizes out of range give an empty image.
Image Image::blank(int w, int h, uint32_t rgba) {
    Image img;
    if (!dimensionsOk(w, h)) return img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h * 4);
    const uint8_t px[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
    for (size_t i = 0; i < img.pixels.size(); i += 4) std::memcpy(&img.pixels[i], px, 4);
    return img;
}

bool Image::decode(const uint8_t* data, size_t size, Image* out) {
    if (!out) return false;
    *out = Image{};
    // The PNG signature takes 8 bytes, so shorter input can't be checked and is refused.
    if (!data || size < 8) return false;
    // png_sig_cmp() returns 0 on a match.
    if (png_sig_cmp(data, 0, 8) == 0) return decodePNG(data, size, out);
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return decodeJPEG(data, size, out);
    return false;
}

bool Image::loadFile(const std::string& path, Image* out) {
    if (!out) return false;
    *out = Image{};
    // Opens at the end of the file so that tellg() gives its length.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff len = in.tellg();
    // A failed tellg() gives -1 and is caught here along with empty files.
    if (len <= 0 || size_t(len) > kMaxFileBytes) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(len));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), len)) return false;
    return decode(bytes, out);
}

// Leaves *out untouched on failure, unlike decode(), which empties it first.
bool Image::encodePNG(std::vector<uint8_t>* out) const {
    // The row pointers below are computed from width and height, so the pixel buffer must match
    // them exactly.
    if (!out || empty() || !dimensionsOk(width, height) || pixels.size() != size_t(width) * height * 4)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uint8_t> bytes;
    PngSink sink{&bytes};
    png_set_write_fn(png, &sink, pngWrite, pngFlush);
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(at(0, y));
    bool ok = pngWriteAll(png, info, this, rows.data());
    png_destroy_write_struct(&png, &info);
    if (ok) *out = std::move(bytes);
    return ok;
}

bool Image::encodeJPEG(std::vector<uint8_t>* out, int quality) const {
    if (!out || empty() || !dimensionsOk(width, height) || pixels.size() != size_t(width) * height * 4)
        return false;
    // Out-of-range values are pulled in: 0 becomes 1 and 250 becomes 100.
    quality = std::clamp(quality, 1, 100);
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegError err;
    initJpegError(&err);
    cinfo.err = &err.mgr;
    std::vector<uint8_t> bytes;
    // On the heap because of its 16 KB buffer; it must outlive jpegWriteAll(), which keeps a
    // pointer to it in cinfo.
    auto sink = std::make_unique<JpegSink>();
    sink->out = &bytes;
    sink->mgr.init_destination = jpegInitDest;
    sink->mgr.empty_output_buffer = jpegEmptyBuffer;
    sink->mgr.term_destination = jpegTermDest;
    bool ok = jpegWriteAll(&cinfo, &err, sink.get(), this, quality);
    jpeg_destroy_compress(&cinfo);
    if (ok) *out = std::move(bytes);
    return ok;
}

// Any extension other than .jpg or .jpeg, or none, gives a PNG, and jpegQuality is then ignored.
// The file is written only after encoding succeeded, so a failed encode leaves an existing file
// alone.
bool Image::saveToFile(const std::string& path, int jpegQuality) const {
    if (path.empty()) return false;
    std::string ext = lowerExtension(path);
    std::vector<uint8_t> bytes;
    bool encoded = (ext == ".jpg" || ext == ".jpeg") ? encodeJPEG(&bytes, jpegQuality) : encodePNG(&bytes);
    return encoded && writeFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace engine
