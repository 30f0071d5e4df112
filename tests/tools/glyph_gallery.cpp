// glyph_gallery [DIR]: draws every note value and accidental on both staves of each display
// group and saves the screens as PNG files in DIR (default: a fresh folder under the temporary
// directory), for looking at them. Prints each file it writes; exit code 1 when one could not be
// written.
#include <cstdio>
#include <string>

#include "notation/glyphs.h"
#include "notation/notation_screen.h"
#include "notation/ordering.h"
#include "notation/score.h"
#include "notation/staff.h"
#include "platform/graphics/rgb.h"
#include "platform/host/png_writer.h"

namespace hv {
namespace {

using test::NotationScreen;

std::string galleryDir;
bool allWritten = true;

void Save(const std::string& name) {
  pc::RgbImage image;
  pc::RenderGraphics(pc::Gfx(), image);
  std::string error;
  const std::string path = galleryDir + "/" + name + ".png";
  if (pc::WritePng(path, image, error)) {
    std::printf("gallery: %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "gallery: %s: %s\n", path.c_str(), error.c_str());
    allWritten = false;
  }
}

// Notes of every value with both stems and every accidental, on both staves.
void DrawEverything() {
  DrawEmptyStaves(1);
  // Stems down on 12 and 24, up on 18 and 30.
  for (int position : {12, 18, 24, 30}) {
    const int start = position == 12 || position == 24 ? 140 : 265;
    for (int code = WHOLE_NOTE; code <= SIXTEENTH_NOTE; ++code)
      PlaceIcon(position, ToDevX(start + 25 * (code - WHOLE_NOTE)), code);
  }
  // Accidentals before quarter notes, on a line and in a space.
  for (int code = DOUBLE_SHARP; code <= DOUBLE_FLAT; ++code) {
    const int x = 395 + 34 * (code - DOUBLE_SHARP);
    for (int position : {15, 28}) {
      PlaceIcon(position, ToDevX(x), code);
      PlaceIcon(position, ToDevX(x + 14), QUARTER_NOTE);
    }
  }
}

// Ledger lines, beams and accidentals next to notes.
void DrawLedgersAndBeams() {
  DrawEmptyStaves(1);
  PlaceIcon(21, ToDevX(160), QUARTER_NOTE);
  PlaceIcon(21, ToDevX(190), WHOLE_NOTE);
  PlaceIcon(20, ToDevX(210), SHARP);
  PlaceIcon(20, ToDevX(222), EIGHTH_NOTE);
  PlaceIcon(33, ToDevX(160), HALF_NOTE);
  PlaceIcon(33, ToDevX(190), SIXTEENTH_NOTE);
  PlaceIcon(10, ToDevX(250), FLAT);
  PlaceIcon(10, ToDevX(262), SIXTEENTH_NOTE);
  PlaceIcon(32, ToDevX(250), DOUBLE_FLAT);
  PlaceIcon(32, ToDevX(262), EIGHTH_NOTE);
  pc::Graphics& g = pc::Gfx();
  g.SetColor(DrawColor[8]);
  g.SetFillStyle(pc::FillPattern::Solid, DrawColor[8]);
  const double beamed[][2] = {{300, 131}, {325, 122}, {350, 127}, {375, 140}};
  for (const auto& n : beamed) DrawNote(n[0], n[1], 3, STEM_UP);
  DrawBeam(beamed[0][0], beamed[0][1], beamed[1][0], beamed[1][1]);
  DrawBeam(beamed[2][0], beamed[2][1], beamed[3][0], beamed[3][1]);
  for (const auto& n : beamed) DrawNote(n[0], n[1] + 70, 3, STEM_UP);
  DrawBeam(beamed[0][0], beamed[0][1] + 70, beamed[3][0], beamed[3][1] + 70);
}

struct GalleryCase {
  pc::Adapter adapter;
  const char* name;
};

void DrawGallery() {
  const GalleryCase cases[] = {{pc::Adapter::Vga, "vga"},
                               {pc::Adapter::Ega, "ega"},
                               {pc::Adapter::Cga, "cga"},
                               {pc::Adapter::Herc, "herc"}};
  for (const GalleryCase& c : cases) {
    NotationScreen screen(c.adapter);
    DrawEverything();
    Save(std::string(c.name) + "-glyphs");
    ClearScoreBuffer();
    DrawLedgersAndBeams();
    Save(std::string(c.name) + "-ledgers");
    ClearScoreBuffer();
    DrawEmptyStaves(2);
    DrawKeySignature(7, 2);
    Save(std::string(c.name) + "-trebles-fsharp");
    ClearScoreBuffer();
    DrawEmptyStaves(3);
    DrawKeySignature(2, 1);
    Save(std::string(c.name) + "-basses-dflat");
  }
}

}  // namespace
}  // namespace hv

int main(int argc, char** argv) {
  hv::galleryDir = argc > 1 ? std::string(argv[1]) : hv::test::MakeTempDir("glyph-gallery");
  if (hv::galleryDir.empty()) return 1;
  hv::DrawGallery();
  return hv::allWritten ? 0 : 1;
}
