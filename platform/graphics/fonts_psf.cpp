// PC Screen Font files (PSF1 and PSF2, optionally gzip-compressed) and CP437 ordering.
#include <zlib.h>

#include <cstring>

#include "platform/graphics/fonts.h"

namespace hv::pc {
namespace {

// Indexed by the CP437 byte, so the order of the entries is the data: 0x9B gives U+00A2.
// Cp437CodePoint and the glyph search in BuildCp437Font both read this table.
constexpr char32_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Limit on the size after decompression, since a small gzip file can expand to far more than its
// size on disk.
constexpr size_t kMaxFontFile = 8u << 20;

// The whole file, decompressed when it is gzip data (gzread passes plain files through).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  data.clear();
  uint8_t chunk[16384];
  bool ok = true;
  for (;;) {
    // gzread returns the number of bytes delivered, 0 at the end of the data and a negative number
    // on an error, so the sign has to be tested before the count is used.
    int n = gzread(f, chunk, sizeof chunk);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    data.insert(data.end(), chunk, chunk + n);
    // Tested after each chunk is appended, so data can pass the limit by at most one chunk before
    // the read is given up.
    if (data.size() > kMaxFontFile) {
      ok = false;
      break;
    }
  }
  // Every way out of the loop is a break, so the file is closed here on success and on failure
  // alike.
  gzclose(f);
  return ok;
}

// Builds the value low byte first, whatever the byte order of the host. The bytes 72 B5 4A 86 give
// 0x864AB572, the PSF2 signature tested in LoadPsfFont. Each byte is widened before its shift
// because a shift by 24 could run into the sign bit of an int.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// PSF1 table: 16-bit code points per glyph, 0xFFFF ends a glyph, 0xFFFE starts the
// glyph's multi-character sequences (not used here).
void ReadPsf1Table(const std::vector<uint8_t>& d, size_t pos, int count, GlyphUnicodeTable& t) {
  // Advances only at an end mark, so a glyph without code points still takes its place and the
  // later lists stay aligned with their glyphs.
  int glyph = 0;
  bool inSequences = false;
  // The table may end early: glyphs not reached keep empty lists. The test against count keeps
  // t[glyph] inside the table, which the caller must have sized to count entries.
  while (pos + 1 < d.size() && glyph < count) {
    unsigned v = d[pos] | d[pos + 1] << 8;
    pos += 2;
    if (v == 0xFFFF) {
      ++glyph;
      inSequences = false;
    } else if (v == 0xFFFE) {
      inSequences = true;
    } else if (!inSequences) {
      t[glyph].push_back(static_cast<char32_t>(v));
    }
  }
}

// PSF2 table: UTF-8 per glyph, 0xFF ends a glyph, 0xFE starts its sequences.
void ReadPsf2Table(const std::vector<uint8_t>& d, size_t pos, int count, GlyphUnicodeTable& t) {
  int glyph = 0;
  bool inSequences = false;
  while (pos < d.size() && glyph < count) {
    uint8_t b = d[pos];
    if (b == 0xFF) {
      ++glyph;
      inSequences = false;
      ++pos;
      continue;
    }
    if (b == 0xFE) {
      inSequences = true;
      ++pos;
      continue;
    }
    // The length follows from the high bits of the first byte: 0x41 gives 1, 0xC3 gives 2, 0xE2
    // gives 3 and 0xF0 gives 4. A continuation byte such as 0x98 matches no case and gives 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // differs: damaged-input-refused
    if (len == 0 || pos + len > d.size()) {
      ++pos;  // a stray byte: skip it
      continue;
    }
    // The mask drops the length bits of the first byte and the loop adds six bits per following
    // byte. For E2 98 BA the mask is 0x0F: 2, then 0x98, then 0x263A.
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int i = 1; i < len; ++i) cp = cp << 6 | (d[pos + i] & 0x3F);
    // Sequence members are decoded as well, although they are not stored, because the position has
    // to move past them to reach the glyph's end mark.
    pos += len;
    if (!inSequences) t[glyph].push_back(cp);
  }
}

}  // namespace

char32_t Cp437CodePoint(uint8_t ch) {
  return kCp437[ch];
}

// Both headers are reduced to the same few values (count, height, glyph size, start of the
// bitmaps), and the rest of the method is shared. The results are built in locals and moved out at
// the end, so a failed load leaves `out` and `unicode` as they were.
bool LoadPsfFont(const std::string& path, BitmapFont& out, GlyphUnicodeTable* unicode) {
  std::vector<uint8_t> d;
  if (!ReadWholeFile(path, d)) return false;
  int count = 0, height = 0, width = 8;
  size_t glyphBytes = 0, start = 0;
  bool hasTable = false;
  bool psf2 = false;
  // A PSF1 header is four bytes: two signature bytes, the mode and the height. The width is fixed
  // at 8, so a glyph takes one byte per row.
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    uint8_t mode = d[2];
    height = d[3];
    count = (mode & 0x01) ? 512 : 256;
    hasTable = (mode & 0x06) != 0;
    glyphBytes = static_cast<size_t>(height);
    start = 4;
  } else if (d.size() >= 32 && Le32(d.data()) == 0x864AB572u) {
    uint32_t headerSize = Le32(&d[8]);
    uint32_t flags = Le32(&d[12]);
    uint32_t length = Le32(&d[16]);
    uint32_t charSize = Le32(&d[20]);
    uint32_t h = Le32(&d[24]);
    uint32_t w = Le32(&d[28]);
    // With a width of at most 8 a row is one byte, so charSize must equal the height;
    // BitmapFont::Glyph relies on that when it steps by height. The limits on length and height
    // also keep the total at 4 MiB or less and the casts to int in range.
    if (w == 0 || w > 8 || h == 0 || h > 64 || length == 0 || length > 65536 || charSize != h ||
        headerSize < 32 || headerSize > d.size()) {
      return false;
    }
    count = static_cast<int>(length);
    height = static_cast<int>(h);
    width = static_cast<int>(w);
    hasTable = (flags & 1) != 0;
    glyphBytes = charSize;
    start = headerSize;
    psf2 = true;
  } else {
    return false;
  }
  // Matters for PSF1, whose height byte has not been checked yet: 0 or anything above 64 is
  // refused.
  if (height <= 0 || height > 64) return false;
  size_t total = glyphBytes * static_cast<size_t>(count);
  // The bitmaps must lie wholly inside the file, or the iterators passed to assign below would run
  // past the end of the data.
  if (start + total > d.size()) return false;

  BitmapFont font;
  font.width = width;
  font.height = height;
  font.glyphCount = count;
  font.rows.assign(d.begin() + static_cast<std::ptrdiff_t>(start),
                   d.begin() + static_cast<std::ptrdiff_t>(start + total));
  if (unicode != nullptr) {
    // One list per glyph is made even when the file has no table, so callers can index by glyph
    // number in both cases.
    GlyphUnicodeTable table(static_cast<size_t>(count));
    if (hasTable) {
      if (psf2) {
        ReadPsf2Table(d, start + total, count, table);
      } else {
        ReadPsf1Table(d, start + total, count, table);
      }
    }
    *unicode = std::move(table);
  }
  out = std::move(font);
  return true;
}

// The first source sets the size of the result and must be usable, otherwise an empty font comes
// back. Callers detect that with Empty().
BitmapFont BuildCp437Font(const std::vector<GlyphSource>& sources) {
  BitmapFont result;
  if (sources.empty() || sources[0].font == nullptr || sources[0].font->Empty()) return result;
  const BitmapFont& first = *sources[0].font;
  const int h = first.height;
  result.width = first.width;
  result.height = h;
  result.glyphCount = 256;
  result.rows.assign(static_cast<size_t>(256) * h, 0);
  for (int ch = 0; ch < 256; ++ch) {
    // The fallback when no table lists the character. If the first font has no glyph of that
    // number either, the pointer stays null and the character keeps the zeroed rows, a blank.
    const uint8_t* glyph = ch < first.glyphCount ? first.Glyph(static_cast<uint8_t>(ch)) : nullptr;
    const char32_t want = kCp437[ch];
    bool found = false;
    for (const GlyphSource& src : sources) {
      if (found) break;
      if (src.font == nullptr || src.unicode == nullptr || src.font->height != h) continue;
      const GlyphUnicodeTable& table = *src.unicode;
      // Bounded by the table and by the glyph count, because the two come from separate objects
      // and may differ in length.
      for (size_t g = 0; g < table.size() && static_cast<int>(g) < src.font->glyphCount; ++g) {
        bool match = false;
        for (char32_t cp : table[g]) match = match || cp == want;
        if (match) {
          // Computed from g directly because Glyph() takes a byte: in a 512-glyph font, glyph 300
          // would turn into glyph 44.
          glyph = src.font->rows.data() + g * static_cast<size_t>(h);
          found = true;
          break;
        }
      }
    }
    if (glyph != nullptr) std::memcpy(result.rows.data() + static_cast<size_t>(ch) * h, glyph, h);
  }
  return result;
}

}  // namespace hv::pc
