/*
 * Checks that pictures survive encoding, decoding and saving, and that bad input is refused with
 * an empty result. Generated patterns go through Image's encoders and back, while a small libpng
 * writer produces the storage forms used to test the decoder's conversion to RGBA. Further tests
 * damage valid files byte by byte, forge huge dimensions and check how saving picks a format. The
 * last test covers the identity and version number of textures built from images.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Texture.h"

using engine::Image;
namespace fs = std::filesystem;

namespace {

// A picture with every channel varying, including partial alpha, so that a decoder that
// premultiplies, swaps channels or drops alpha shows up.
Image testPattern(int w, int h) {
    Image img = Image::blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            // Values wrap at 256: in a picture 37 wide and 23 high, the last pixel has 36 * 7 + 22
            // = 274, stored as 18.
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y * 11);
            p[2] = uint8_t(255 - x * 3);
            // Numbers the pixels in row order, so a picture of 256 pixels or more contains every
            // alpha value. The first pixel has alpha 0 but blue 255, a colour that premultiplying
            // would wipe out.
            p[3] = uint8_t((x + y * w) % 256);
        }
    return img;
}

// Smooth colours: what JPEG keeps well.
Image gradient(int w, int h) {
    Image img = Image::blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            // Runs from 0 at the left edge to exactly 255 at the right. Width and height must be
            // at least 2, or the division is by zero.
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = 128;
            // JPEG has no alpha channel, so only an opaque picture can come back the same.
            p[3] = 255;
        }
    return img;
}

// Gives an empty vector when the file cannot be opened.
std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A folder of its own for one test, removed with all its contents even when an ASSERT leaves the
// test early.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "glintra-image-XXXXXX").string();
        // mkdtemp replaces the X characters inside the string's own buffer and returns a pointer
        // to it.
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// Writes a PNG of any colour type with libpng, for the decoder's conversion table.
struct PngSpec {
    const char* name;
    int colorType, bitDepth, interlace;
    // Selects the optional chunks: palette adds a four-colour table, and trns adds transparency,
    // given per palette entry or as one gray value.
    bool palette, trns;
};

// Called by libpng for each piece of output. The target vector is the pointer that was handed to
// png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Passing a null flush function would make libpng fall back to its stdio version, which expects
// the output pointer to be a FILE.
void noFlush(png_structp) {}

// Writes the rows exactly as given, so each must already be packed for the chosen colour type and
// bit depth. On success the encoded bytes have been appended to out.
bool writeRawPng(const PngSpec& s, int w, int h, const std::vector<std::vector<uint8_t>>& rows,
                 std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(const_cast<png_bytep>(r.data()));
    // libpng reports errors by jumping back to this point with a nonzero value. The row pointers
    // are collected beforehand, so the jump does not cross a change to that vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, noFlush);
    png_set_IHDR(png, info, w, h, s.bitDepth, s.colorType, s.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color pal[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    if (s.palette) png_set_PLTE(png, info, pal, 4);
    // One alpha for each palette entry: entry 1, green, is half transparent and entry 2, blue,
    // fully transparent.
    png_byte alphas[4] = {255, 128, 0, 255};
    png_color_16 grayKey{};
    if (s.trns && s.palette) png_set_tRNS(png, info, alphas, 4, nullptr);
    if (s.trns && !s.palette) png_set_tRNS(png, info, nullptr, 0, &grayKey);  // gray 0 is transparent
    png_write_info(png, info);
    // Performs all the passes itself for interlaced pictures, so the rows are always given whole.
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Packs red into the highest byte and alpha into the lowest, the same order as the fill colour of
// Image::blank, so expected values read as RRGGBBAA.
uint32_t pixel(const Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

TEST(ImageTest, BlankPacksRgbaAndRejectsBadSizes) {
    Image img = Image::blank(3, 2, 0x11223344);
    ASSERT_EQ(img.pixels.size(), 3u * 2 * 4);
    // Looks at the last pixel, which shows that the fill reaches the end of the buffer.
    EXPECT_EQ(pixel(img, 2, 1), 0x11223344u);
    EXPECT_TRUE(Image::blank(0, 5).empty());
    EXPECT_TRUE(Image::blank(-1, 5).empty());
    EXPECT_TRUE(Image::blank(Image::kMaxDimension + 1, 1).empty());
}

TEST(ImageTest, PngRoundTripIsPixelExact) {
    Image src = testPattern(37, 23);
    std::vector<uint8_t> png;
    ASSERT_TRUE(src.encodePNG(&png));
    Image back;
    ASSERT_TRUE(Image::decode(png, &back));
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 23);
    EXPECT_EQ(back.pixels, src.pixels);
}

// JPEG is lossy, so the test limits the average difference per channel value to under 2 and the
// worst to 24. Alpha is not subject to loss and has to be exactly 255 everywhere.
TEST(ImageTest, JpegRoundTripIsClose) {
    Image src = gradient(64, 48);
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(src.encodeJPEG(&jpg, 95));
    Image back;
    ASSERT_TRUE(Image::decode(jpg, &back));
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 48);
    long long total = 0;
    int worst = 0;
    for (size_t i = 0; i < src.pixels.size(); ++i) {
        int d = std::abs(int(src.pixels[i]) - int(back.pixels[i]));
        total += d;
        worst = std::max(worst, d);
    }
    EXPECT_LT(double(total) / src.pixels.size(), 2.0);
    EXPECT_LE(worst, 24);
    for (size_t i = 3; i < back.pixels.size(); i += 4) ASSERT_EQ(back.pixels[i], 255);
}

TEST(ImageTest, PngColourTypesDecodeToRgba) {
    // A 4 x 2 picture in each storage form; every form below describes the same pixels
    // in its own way, and the expected RGBA of pixel (1, 0) and (2, 1) is given.
    struct Case {
        PngSpec spec;
        std::vector<std::vector<uint8_t>> rows;
        uint32_t px10, px21;
    };
    // The samples are packed by hand. In "palette2", the row 0b00100111 holds the indices 0, 2, 1,
    // 3, so pixel (1, 0) is entry 2, blue. In "gray-alpha", the pair 50, 60 becomes 0x3232323c. In
    // "rgb16", each channel takes two bytes and the high one is kept, so 0x1200 becomes 0x12.
    const Case cases[] = {
        {{"gray1", PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, false, false}, {{0b01010000}, {0b00100000}},
         0xffffffffu, 0xffffffffu},
        {{"gray8", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, false, false}, {{0, 100, 0, 0}, {0, 0, 200, 0}},
         0x646464ffu, 0xc8c8c8ffu},
        {{"gray8-key", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, false, true}, {{0, 0, 9, 9}, {9, 9, 9, 9}},
         0x00000000u, 0x090909ffu},
        {{"gray-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, false, false},
         {{0, 0, 50, 60, 0, 0, 0, 0}, {0, 0, 0, 0, 70, 80, 0, 0}}, 0x3232323cu, 0x46464650u},
        {{"palette-trns", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, true, true}, {{0, 1, 2, 3}, {3, 2, 1, 0}},
         0x00ff0080u, 0x00ff0080u},
        {{"palette2", PNG_COLOR_TYPE_PALETTE, 2, PNG_INTERLACE_NONE, true, false}, {{0b00100111}, {0b11100100}},
         0x0000ffffu, 0x00ff00ffu},
        {{"rgb16", PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, false, false},
         {std::vector<uint8_t>(24, 0), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0, 0x34, 0, 0x56, 0, 0, 0, 0, 0, 0, 0}},
         0x000000ffu, 0x123456ffu},
        {{"rgba-interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7, false, false},
         {{0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0}},
         0x01020304u, 0x05060708u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec.name);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writeRawPng(c.spec, 4, 2, c.rows, &bytes));
        Image img;
        ASSERT_TRUE(Image::decode(bytes, &img));
        ASSERT_EQ(img.width, 4);
        ASSERT_EQ(img.height, 2);
        ASSERT_EQ(img.pixels.size(), 4u * 2 * 4);
        EXPECT_EQ(pixel(img, 1, 0), c.px10);
        EXPECT_EQ(pixel(img, 2, 1), c.px21);
    }
}

TEST(ImageTest, DamagedDataFailsQuietly) {
    std::vector<uint8_t> png, jpg;
    // The pictures are kept small because the loops below decode each file once per length and
    // three times per byte.
    ASSERT_TRUE(testPattern(20, 12).encodePNG(&png));
    ASSERT_TRUE(gradient(24, 16).encodeJPEG(&jpg, 80));

    for (const auto* file : {&png, &jpg}) {
        const bool isPng = file == &png;
        SCOPED_TRACE(isPng ? "png" : "jpeg");
        // Every truncation fails and leaves the output empty.
        for (size_t len = 0; len < file->size(); ++len) {
            // Starts out filled, so the check for emptiness shows that a failed decode clears the
            // old picture.
            Image img = Image::blank(2, 2);
            ASSERT_FALSE(Image::decode(file->data(), len, &img)) << "length " << len;
            ASSERT_TRUE(img.empty());
        }
        // Flipped bytes: any outcome but a crash; a success is a whole picture.
        for (size_t pos = 0; pos < file->size(); ++pos) {
            // Flips all bits, the lowest bit or the highest bit of one byte, giving both slight
            // and drastic changes to lengths, markers and data.
            for (uint8_t mask : {uint8_t(0xff), uint8_t(0x01), uint8_t(0x80)}) {
                std::vector<uint8_t> bad = *file;
                bad[pos] ^= mask;
                Image img;
                if (Image::decode(bad, &img)) {
                    ASSERT_GT(img.width, 0);
                    ASSERT_EQ(img.pixels.size(), size_t(img.width) * img.height * 4);
                } else {
                    ASSERT_TRUE(img.empty());
                }
            }
        }
    }

    Image img;
    std::vector<uint8_t> noise(4096);
    // A fixed formula instead of random numbers, so a failure repeats on every run.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t((i * 2654435761u) >> 13);
    EXPECT_FALSE(Image::decode(noise, &img));
    const std::string text = "not a picture at all";
    EXPECT_FALSE(Image::decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &img));
    EXPECT_FALSE(Image::decode(nullptr, 0, &img));
    // A valid signature followed by junk.
    std::vector<uint8_t> sigOnly(png.begin(), png.begin() + 8);
    // Keeps the 8 signature bytes and fills the other 192 with junk, so the decoder accepts the
    // format and then has to fail on the first chunk.
    sigOnly.resize(200, 0x42);
    EXPECT_FALSE(Image::decode(sigOnly, &img));
}

TEST(ImageTest, AbsurdDimensionsAreRefused) {
    // PNG: rewrite the IHDR width (and its CRC) to 100000.
    std::vector<uint8_t> png;
    ASSERT_TRUE(testPattern(4, 4).encodePNG(&png));
    // Confirms the layout that the offsets below rely on: 8 signature bytes, 4 length bytes, then
    // the chunk type at 12. The width follows at 16.
    ASSERT_EQ(std::memcmp(&png[12], "IHDR", 4), 0);
    const uint32_t wide = 100000;
    for (int i = 0; i < 4; ++i) png[16 + i] = uint8_t(wide >> (24 - 8 * i));
    // The checksum covers the 4 type bytes and 13 data bytes, so it is stored at 12 + 17 = 29.
    // Without recomputing it, the file could be refused as corrupt and the size would never be
    // tested.
    uLong crc = crc32(0, &png[12], 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    Image img;
    EXPECT_FALSE(Image::decode(png, &img));

    // JPEG: the frame header's height and width fields set to 60000.
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(gradient(8, 8).encodeJPEG(&jpg));
    // Starts after the two-byte start marker and searches for a baseline (C0) or progressive (C2)
    // frame header. Height sits 5 bytes and width 7 bytes after the marker's first byte, and
    // 0xEA60 is 60000.
    size_t sof = 2;
    while (sof + 9 < jpg.size() && !(jpg[sof] == 0xFF && (jpg[sof + 1] == 0xC0 || jpg[sof + 1] == 0xC2))) ++sof;
    ASSERT_LT(sof + 9, jpg.size());
    jpg[sof + 5] = 0xEA, jpg[sof + 6] = 0x60;  // height
    jpg[sof + 7] = 0xEA, jpg[sof + 8] = 0x60;  // width
    EXPECT_FALSE(Image::decode(jpg, &img));
}

TEST(ImageTest, EncodingAnEmptyOrInconsistentImageFails) {
    std::vector<uint8_t> out;
    EXPECT_FALSE(Image().encodePNG(&out));
    EXPECT_FALSE(Image().encodeJPEG(&out));
    Image bad = Image::blank(4, 4);
    // A 4 x 4 picture needs 64 bytes. With only 10 left, an encoder that trusted the dimensions
    // would read past the buffer.
    bad.pixels.resize(10);
    EXPECT_FALSE(bad.encodePNG(&out));
    EXPECT_FALSE(Image().saveToFile((fs::temp_directory_path() / "glintra-never.png").string()));
}

TEST(ImageTest, SaveChoosesFormatByExtensionAndLoadsBack) {
    TempDir dir;
    const Image src = testPattern(16, 9);
    struct Case {
        const char* name;
        bool jpeg;
    };
    // The extension is matched without regard to case, and an unknown or absent one falls back to
    // PNG.
    for (const Case& c : {Case{"a.png", false}, Case{"b.jpg", true}, Case{"c.JPEG", true}, Case{"d.bin", false},
                          Case{"noext", false}}) {
        SCOPED_TRACE(c.name);
        fs::path p = dir.path / c.name;
        ASSERT_TRUE(src.saveToFile(p.string(), 90));
        std::vector<uint8_t> bytes = readFile(p);
        ASSERT_GE(bytes.size(), 8u);
        // Identifies the format by the first bytes of the file, independently of the decoder under
        // test.
        EXPECT_EQ(bytes[0] == 0xFF && bytes[1] == 0xD8, c.jpeg);
        EXPECT_EQ(bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G', !c.jpeg);
        Image back;
        ASSERT_TRUE(Image::loadFile(p.string(), &back));
        EXPECT_EQ(back.width, 16);
        // Only PNG keeps the pixels exactly, so for JPEG the comparison stops at the width.
        if (!c.jpeg) {
            EXPECT_EQ(back.pixels, src.pixels);
        }
    }
    // Overwriting replaces the file whole and leaves no temporary files behind.
    ASSERT_TRUE(gradient(5, 5).saveToFile((dir.path / "a.png").string()));
    Image back;
    ASSERT_TRUE(Image::loadFile((dir.path / "a.png").string(), &back));
    EXPECT_EQ(back.width, 5);
    int files = 0;
    for (auto& e : fs::directory_iterator(dir.path)) {
        ++files;
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    }
    // One file for each of the five names. The overwrite of a.png adds none.
    EXPECT_EQ(files, 5);

    // Saving does not create missing folders.
    EXPECT_FALSE(src.saveToFile((dir.path / "missing-folder" / "x.png").string()));
    EXPECT_FALSE(Image::loadFile((dir.path / "nothing.png").string(), &back));
    // The image still held the 5 x 5 picture, so this shows that a failed load clears it.
    EXPECT_TRUE(back.empty());
}

TEST(TextureTest, IdsAreUniqueAndUpdatesBumpTheVersion) {
    auto a = engine::Texture2D::createWithImage(Image::blank(2, 3), "a");
    auto b = engine::Texture2D::createWithImage(Image::blank(2, 3));
    EXPECT_NE(a->getId(), b->getId());
    EXPECT_EQ(a->getKey(), "a");
    EXPECT_EQ(a->getContentSize(), engine::Size(2, 3));
    // Code that holds a copy of the pixels can compare versions to learn that the copy is out of
    // date, while the id stays with the texture.
    uint64_t v = a->getVersion();
    a->updateImage(Image::blank(7, 1, 0xff0000ff));
    EXPECT_GT(a->getVersion(), v);
    EXPECT_EQ(a->getPixelsWide(), 7);
    // Column 6 exists only in the new 7 x 1 picture, so this shows that the update replaced size
    // and pixels together.
    EXPECT_EQ(a->getImage().at(6, 0)[0], 0xff);
}
