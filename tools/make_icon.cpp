// Writes the program's icon file from the icon the program draws itself:
//   make_icon <path of the .ico to write>
// The file holds one 32-bit entry for each size Windows picks from at the usual scales.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "pictures/Pictures.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64};
constexpr std::uint32_t kDirectorySize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kBitmapHeaderSize = 40;

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<unsigned char>(value));
  bytes.push_back(static_cast<unsigned char>(value >> 8));
}

void Put32(Bytes& bytes, std::uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

// One entry's image: a BITMAPINFOHEADER whose height counts the colour rows and the mask rows,
// the colour rows bottom-up as BGRA with straight alpha, then the AND mask rows bottom-up, one
// bit a pixel (set where the pixel is transparent), each row padded to 32 bits. The mask serves
// only where the alpha is not used; there a pixel less than half covered counts as transparent.
Bytes IconImage(const kalvendo::PixelImage& picture) {
  const int size = picture.width;
  const std::uint32_t maskStride = (static_cast<std::uint32_t>(size) + 31) / 32 * 4;
  Bytes bytes;
  Put32(bytes, kBitmapHeaderSize);
  Put32(bytes, static_cast<std::uint32_t>(size));
  Put32(bytes, static_cast<std::uint32_t>(size) * 2);
  Put16(bytes, 1);   // planes
  Put16(bytes, 32);  // bits a pixel
  Put32(bytes, 0);   // BI_RGB
  Put32(bytes, static_cast<std::uint32_t>(size * size * 4) + maskStride * size);
  for (int i = 0; i < 4; ++i) Put32(bytes, 0);  // resolution and palette: unused
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y) * size + x];
      const std::uint32_t alpha = pixel >> 24;
      for (int shift : {0, 8, 16}) {
        const std::uint32_t premultiplied = (pixel >> shift) & 0xFF;
        bytes.push_back(
            static_cast<unsigned char>(alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha));
      }
      bytes.push_back(static_cast<unsigned char>(alpha));
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(maskStride, 0);
    for (int x = 0; x < size; ++x) {
      if ((picture.pixels[static_cast<std::size_t>(y) * size + x] >> 24) < 128) {
        row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}

Bytes IconFile() {
  std::vector<Bytes> images;
  for (int size : kSizes) images.push_back(IconImage(kalvendo::RenderAppIcon(size)));
  Bytes file;
  Put16(file, 0);  // reserved
  Put16(file, 1);  // an icon, not a cursor
  Put16(file, static_cast<std::uint32_t>(images.size()));
  std::uint32_t offset = kDirectorySize + kEntrySize * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<unsigned char>(kSizes[i]));  // width
    file.push_back(static_cast<unsigned char>(kSizes[i]));  // height
    file.push_back(0);                                      // no palette
    file.push_back(0);                                      // reserved
    Put16(file, 1);                                         // planes
    Put16(file, 32);                                        // bits a pixel
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const Bytes& image : images) file.insert(file.end(), image.begin(), image.end());
  return file;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: make_icon <path of the .ico to write>\n", stderr);
    return 2;
  }
  const Bytes file = IconFile();
  std::ofstream out(std::filesystem::path(argv[1]), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  if (!out) {
    std::fputs("make_icon: the icon file could not be written\n", stderr);
    return 1;
  }
  return 0;
}
