// Writes the files that lie next to the programs: the default settings template
// "cps_default_400_470.bin" and the 13 tree images under pic/Tree.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/defaults.h"
#include "model/image_file.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// 24 x 24, 24-bit bottom-up BMP. Cyan (0, 255, 255) is the transparent colour of the tree.
bool WriteBmp(const std::filesystem::path& path, const std::vector<Rgb>& px) {
  const int w = 24, h = 24, row = w * 3;  // 72 bytes, already a multiple of 4
  const uint32_t dataSize = row * h, fileSize = 54 + dataSize;
  std::vector<uint8_t> out(fileSize, 0);
  auto put32 = [&](size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[o + i] = uint8_t(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, fileSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  out[26] = 1;
  out[28] = 24;
  put32(34, dataSize);
  put32(38, 2835);
  put32(42, 2835);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb& c = px[(h - 1 - y) * w + x];
      const size_t o = 54 + y * row + x * 3;
      out[o] = c.b;
      out[o + 1] = c.g;
      out[o + 2] = c.r;
    }
  return relvan::WriteFileAtomically(path.string(), out.data(), out.size()) == relvan::FileError::None;
}

// A simple glyph per node: a rounded tile in the node's colour with a white mark.
std::vector<Rgb> Glyph(Rgb tile, int mark) {
  const Rgb cyan{0, 255, 255}, white{255, 255, 255}, edge{40, 40, 40};
  std::vector<Rgb> px(24 * 24, cyan);
  for (int y = 2; y < 22; ++y)
    for (int x = 2; x < 22; ++x) {
      const bool corner = (x < 4 || x > 19) && (y < 4 || y > 19);
      if (corner) continue;
      const bool border = x == 2 || x == 21 || y == 2 || y == 21;
      px[y * 24 + x] = border ? edge : tile;
    }
  auto dot = [&](int x, int y) {
    if (x >= 4 && x < 20 && y >= 4 && y < 20) px[y * 24 + x] = white;
  };
  switch (mark % 4) {
    case 0:  // horizontal bars
      for (int y = 7; y < 18; y += 4)
        for (int x = 6; x < 18; ++x) dot(x, y);
      break;
    case 1:  // cross
      for (int i = 6; i < 18; ++i) {
        dot(i, 11);
        dot(11, i);
      }
      break;
    case 2:  // box
      for (int i = 7; i < 17; ++i) {
        dot(i, 7);
        dot(i, 16);
        dot(7, i);
        dot(16, i);
      }
      break;
    default:  // diagonal
      for (int i = 6; i < 18; ++i) {
        dot(i, i);
        dot(i + 1, i);
      }
      break;
  }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: relvan-mkassets OUTDIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path out(argv[1]);
  std::error_code ec;
  fs::create_directories(out / "pic" / "Tree", ec);

  relvan::SettingsImage image;
  relvan::ApplyTemplateDefaults(image);
  // The template ships with the program and holds no keys: readable by every user.
  if (relvan::WriteFileAtomically((out / "cps_default_400_470.bin").string(), image.data(), image.size()) !=
      relvan::FileError::None) {
    std::fprintf(stderr, "relvan-mkassets: cannot write the default template\n");
    return 1;
  }

  struct Icon {
    const char* file;
    Rgb colour;
  };
  const Icon icons[13] = {
      {"00root.bmp", {30, 90, 180}},          {"00SystemSetting.bmp", {90, 90, 90}},
      {"01Contacts.bmp", {40, 150, 70}},      {"02RxGroup.bmp", {150, 110, 30}},
      {"03DigCha.bmp", {0, 110, 200}},        {"04AnaCha.bmp", {200, 90, 30}},
      {"05Zone.bmp", {120, 60, 160}},         {"06Text.bmp", {60, 130, 130}},
      {"07CallLogs.bmp", {170, 40, 60}},      {"08Encrypt.bmp", {100, 100, 30}},
      {"09ScanList.bmp", {30, 120, 100}},     {"10RoamList.bmp", {80, 80, 160}},
      {"11MachineInfo.bmp", {70, 70, 70}},
  };
  for (int i = 0; i < 13; ++i) {
    if (!WriteBmp(out / "pic" / "Tree" / icons[i].file, Glyph(icons[i].colour, i))) {
      std::fprintf(stderr, "relvan-mkassets: cannot write %s\n", icons[i].file);
      return 1;
    }
  }
  return 0;
}
