// Writes the fuzz targets' seed corpora with the game's own writers:
// fuzz_seeds FOLDER makes FOLDER/TARGET/seed-N for every target.

#include "game/progress_book.h"
#include "settings/settings_file.h"
#include "writers/pak_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Corpus = std::vector<Bytes>;

Bytes textBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// A square of two triangles facing +z.
MeshSpec square(float size, const std::string& texture) {
    MeshSpec mesh;
    mesh.textureName = texture;
    // Corners run a, b, c, d counterclockwise seen from +z, so triangles (a, b, c) and (a, c, d)
    // share the diagonal a to c and wind alike.
    const float a[3] = {0, 0, 0}, b[3] = {size, 0, 0}, c[3] = {size, size, 0}, d[3] = {0, size, 0};
    const float ua[2] = {0, 0}, ub[2] = {1, 0}, uc[2] = {1, 1}, ud[2] = {0, 1};
    const float normal[3] = {0, 0, 1};
    mesh.addTriangle(a, b, c, ua, ub, uc, normal);
    mesh.addTriangle(a, c, d, ua, uc, ud, normal);
    return mesh;
}

// Seeds go from no meshes, through one textured square, to material flags beside a mesh with no
// triangles and an untextured one, then one generated-texture name of each kind.
Corpus modelSeeds() {
    MeshSpec flagged = square(2, "tex");
    flagged.material.transparent = true;
    flagged.material.alphaTest = true;
    flagged.material.shininess = 20;
    MeshSpec empty;
    empty.textureName = "model";  // names the entry itself, which is not a picture
    return {writeModel({}), writeModel({square(1, "tex")}),
            writeModel({flagged, empty, square(3, "")}),
            writeModel({square(1, "p#Plasma16x16,10,20,30"), square(1, "f#Fire16x8")})};
}

Bytes png(PngLayout layout, int width, int height) {
    // Four bytes per pixel for RGBA, three for RGB, otherwise one palette index.
    int bytesPerPixel = layout == PngLayout::Rgba ? 4 : layout == PngLayout::Rgb ? 3 : 1;
    std::vector<uint8_t> pixels(size_t(width * height * bytesPerPixel));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = layout == PngLayout::Palette ? uint8_t(i % 3) : uint8_t(i * 37);
    return encodePngOfLayout(width, height, layout, pixels.data(),
                             {0, 0, 0, 250, 120, 30, 255, 255, 255});
}

Corpus pictureSeeds() {
    return {png(PngLayout::Rgba, 1, 1), png(PngLayout::Rgba, 16, 9), png(PngLayout::Rgb, 5, 3),
            png(PngLayout::Palette, 7, 2)};
}

Bytes tone(int rate, int channels, int bits, size_t frames) {
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames * size_t(channels); ++i)
        samples.push_back(int16_t(bits == 8 ? 128 + (i % 50) : int(i % 200) * 100 - 10000));
    return pcmWav(rate, channels, bits, samples);
}

Corpus soundSeeds() {
    Bytes withList = tone(22050, 2, 16, 64);
    Bytes list = textBytes("LIST");
    appendInt32(list, 4);
    list.insert(list.end(), {'I', 'N', 'F', 'O'});
    // Offset 12 is just past the RIFF id, size and WAVE tag, so the 12-byte LIST chunk comes ahead
    // of every chunk pcmWav wrote.
    withList.insert(withList.begin() + 12, list.begin(), list.end());
    return {tone(22050, 2, 16, 300), tone(11025, 1, 8, 200), tone(44100, 2, 16, 100),
            tone(8000, 1, 16, 50), withList};
}

Bytes settingsBytes(const ProgressBook& book) {
    std::ostringstream out;
    writeTo(book, out);
    std::string text = out.str();
    return textBytes(text);
}

// The played book sets a language and a free custom paint, and fills two pages under different
// colouring modes.
Corpus settingsSeeds() {
    ProgressBook fresh;
    ProgressBook played;
    played.showHelpAtStart = false;
    played.languageIndex = 3;
    played.freeCustomPaints.push_back({2, {0.5, 0.25, 1}});
    played.selectPage(4);
    played.fillElement(7, {1, 0, 0}, 2);
    played.setCustomPaint(1, {0.1, 0.2, 0.3});
    played.setColouringMode(ColouringMode::free);
    played.fillElement(3, {0, 1, 0}, 0);
    played.selectPage(11);
    played.setColouringMode(ColouringMode::numbersHard);
    played.fillElement(12, {0, 0, 1}, 5);
    Bytes otherVersion = settingsBytes(fresh);
    // Only the first byte changes, so this seed differs from the fresh one at its very start.
    otherVersion[0] = 1;
    return {settingsBytes(fresh), settingsBytes(played), otherVersion};
}

// Both kinds at size edges, tints with explicit signs and above 255, and an unknown prefix.
Corpus textureSpecSeeds() {
    return {textBytes("p#Plasma64x64,0,40,90"), textBytes("p#Plasma2x1024,-1,+255,300"),
            textBytes("f#Fire32x64"), textBytes("f#Fire2x2"), textBytes("x#Fire1024x1024")};
}

Corpus archiveSeeds() {
    Bytes model = writeModel({square(1, "tex")});
    // An empty name with no bytes beside a 127-character name, then a model whose texture "tex"
    // sits in the same archive.
    return {writePak({}), writePak({{"one", textBytes("bytes")}}),
            writePak({{"", {}}, {std::string(127, 'n'), {1, 2, 3}}, {"one", {4}}}),
            writePak({{"model", model}, {"tex", png(PngLayout::Rgba, 2, 2)}})};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    // Each key names the subfolder and the target it seeds.
    std::map<std::string, Corpus> corpora = {
        {"pak_archive", archiveSeeds()},    {"model", modelSeeds()},
        {"settings_file", settingsSeeds()}, {"texture_spec", textureSpecSeeds()},
        {"picture", pictureSeeds()},        {"sound", soundSeeds()}};
    for (const auto& [target, seeds] : corpora) {
        std::filesystem::path folder = std::filesystem::path(argv[1]) / target;
        std::filesystem::create_directories(folder);
        for (size_t i = 0; i < seeds.size(); ++i) {
            std::ofstream out(folder / ("seed-" + std::to_string(i)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[i].data()),
                      std::streamsize(seeds[i].size()));
            // A file that failed to open also leaves the stream failed; the message names the
            // target's folder.
            if (!out) {
                std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", folder.c_str());
                return 1;
            }
        }
    }
    return 0;
}
