/*
 * Serialises the game's archive and model formats, PNG pictures and PCM WAV files into byte
 * vectors. Every integer and float goes out little-endian through appendInt32 and appendFloat,
 * whatever the host's byte order. writePak and writeModel build whole files in memory, and
 * writePakFile puts an archive on disk. The PNG functions drive libpng with a callback that
 * appends to a vector, and pcmWav writes the 44-byte RIFF header before the samples.
 */
#include "writers/pak_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

// Lowest byte first: 0x01020304 becomes 04 03 02 01, and -1 becomes FF FF FF FF through the
// unsigned cast.
void appendInt32(Bytes& out, int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(bits >> (8 * i)));
}

void appendFloat(Bytes& out, float value) {
    // memcpy copies the float's bit pattern into an integer: 1.0f is 0x3F800000 and is written as
    // 00 00 80 3F.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendInt32(out, static_cast<int32_t>(bits));
}

Bytes writePak(const std::vector<PakWriterEntry>& entries) {
    Bytes out;
    appendInt32(out, int32_t(entries.size()));
    for (const PakWriterEntry& entry : entries) {
        // The length is stored in one byte, so a longer name throws and no bytes are returned. An
        // entry "a.wav" with 3 bytes of data gives 05, "a.wav" with no terminator, 03 00 00 00,
        // then the data.
        if (entry.name.size() > 127)
            throw std::length_error("entry name too long: " + entry.name);
        out.push_back(uint8_t(entry.name.size()));
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        appendInt32(out, int32_t(entry.data.size()));
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    return out;
}

bool writePakFile(const std::string& path, const std::vector<PakWriterEntry>& entries) {
    Bytes bytes = writePak(entries);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked too, because buffered data may only fail to reach the disk when the file
    // is closed.
    return std::fclose(file) == 0 && ok;
}

void MeshSpec::addTriangle(const float a[3], const float b[3], const float c[3], const float uvA[2],
                           const float uvB[2], const float uvC[2], const float normal[3]) {
    // Each of the three vertices gets its own copy of the shared normal, so the arrays grow by 9,
    // 9 and 6 floats.
    for (const float* vertex : {a, b, c})
        positions.insert(positions.end(), vertex, vertex + 3);
    for (int i = 0; i < 3; ++i)
        normals.insert(normals.end(), normal, normal + 3);
    for (const float* uv : {uvA, uvB, uvC})
        texCoords.insert(texCoords.end(), uv, uv + 2);
}

namespace {

void appendColour(Bytes& out, const float colour[4]) {
    for (int i = 0; i < 4; ++i)
        appendFloat(out, colour[i]);
}

void appendFloats(Bytes& out, const std::vector<float>& values) {
    for (float value : values)
        appendFloat(out, value);
}

}  // namespace

Bytes writeModel(const std::vector<MeshSpec>& meshes) {
    Bytes out;
    appendInt32(out, int32_t(meshes.size()));
    for (const MeshSpec& mesh : meshes) {
        // The block holds the name plus at least one zero byte, rounded up to four. "tex.png" (7
        // bytes) gives 8, and "abcd.png" (8 bytes) gives 12.
        size_t block = (mesh.textureName.size() + 1 + 3) / 4 * 4;
        appendInt32(out, int32_t(block));
        out.insert(out.end(), mesh.textureName.begin(), mesh.textureName.end());
        out.insert(out.end(), block - mesh.textureName.size(), 0);
        const MaterialSpec& m = mesh.material;
        // Two flag bytes and two zero bytes make four, so the colours that follow stay on a
        // four-byte boundary.
        out.push_back(m.alphaTest ? 1 : 0);
        out.push_back(m.transparent ? 1 : 0);
        out.insert(out.end(), 2, 0);
        appendColour(out, m.ambient);
        appendColour(out, m.diffuse);
        appendColour(out, m.specular);
        appendFloat(out, m.shininess);
        appendInt32(out, 0);
        // The triangle count comes before the arrays, which follow in this order: positions,
        // normals and texture coordinates.
        appendInt32(out, mesh.triangleCount());
        appendFloats(out, mesh.positions);
        appendFloats(out, mesh.normals);
        appendFloats(out, mesh.texCoords);
    }
    return out;
}

namespace {

void appendPngData(png_structp png, png_bytep data, png_size_t length) {
    // png_set_write_fn below makes the io pointer the Bytes being filled.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

Bytes encodePng(int width, int height, const uint8_t* rgba) {
    return encodePngOfLayout(width, height, PngLayout::Rgba, rgba);
}

Bytes encodePngOfLayout(int width, int height, PngLayout layout, const uint8_t* pixels,
                        const std::vector<uint8_t>& paletteRgb) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any error. The structs are freed and a runtime_error is thrown, so
    // the caller never receives partial bytes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(png, &out, appendPngData, nullptr);
    int colourType = layout == PngLayout::Rgba  ? PNG_COLOR_TYPE_RGBA
                     : layout == PngLayout::Rgb ? PNG_COLOR_TYPE_RGB
                                                : PNG_COLOR_TYPE_PALETTE;
    // Sets the row stride: an Rgb picture 100 pixels wide has 300 bytes a row.
    size_t bytesPerPixel = layout == PngLayout::Rgba ? 4 : layout == PngLayout::Rgb ? 3 : 1;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Whole triples only; one or two trailing bytes are dropped. The palette is used only for the
    // Palette layout.
    for (size_t i = 0; i + 2 < paletteRgb.size(); i += 3)
        palette.push_back({paletteRgb[i], paletteRgb[i + 1], paletteRgb[i + 2]});
    if (layout == PngLayout::Palette)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_write_info(png, info);
    for (int row = 0; row < height; ++row) {
        png_write_row(png,
                      const_cast<png_bytep>(pixels + size_t(row) * size_t(width) * bytesPerPixel));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes pcmWav(int rate, int channels, int bitsPerSample, const std::vector<int16_t>& samples) {
    int bytesPerSample = bitsPerSample / 8;
    auto dataBytes = int32_t(samples.size()) * bytesPerSample;
    Bytes out{'R', 'I', 'F', 'F'};
    out.reserve(44 + size_t(dataBytes));
    // The RIFF size counts everything after its own field: the 36 header bytes still to come, plus
    // the data.
    appendInt32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt "))
        out.push_back(uint8_t(c));
    appendInt32(out, 16);
    // Format tag 1 marks integer PCM; each 16-bit field is written little-endian by hand.
    out.insert(out.end(), {1, 0, uint8_t(channels), 0});
    appendInt32(out, rate);
    // Bytes a second: at 44100 Hz with 2 channels of 16 bits, this is 176400.
    appendInt32(out, rate * channels * bytesPerSample);
    // Block align is the size of one frame, 4 bytes for stereo 16-bit.
    out.insert(out.end(), {uint8_t(channels * bytesPerSample), 0, uint8_t(bitsPerSample), 0});
    for (char c : std::string("data"))
        out.push_back(uint8_t(c));
    appendInt32(out, dataBytes);
    for (int16_t sample : samples) {
        // The low byte is always written. The high byte is written only for 16-bit samples, so
        // 8-bit samples given as 0..255 take one byte each.
        out.push_back(uint8_t(sample));
        if (bytesPerSample == 2)
            out.push_back(uint8_t(uint16_t(sample) >> 8));
    }
    return out;
}
