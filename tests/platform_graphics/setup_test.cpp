// Adapters, detection, initialisation and modes.
#include <fstream>

#include "gfx_support.h"

namespace hv::pc::test {
namespace {

// One row of what auto-detection must produce. maxX and maxY are last coordinates, not sizes, so a
// 640 x 480 screen is written 639, 479.
struct DetectCase {
  const char* name;
  int driver;
  int mode;
  int maxX, maxY, maxColor;
  bool monoText;
};

class DetectTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectTest, DetectsDriverModeAndGeometry) {
  const DetectCase& c = GetParam();
  auto adapter = AdapterFromName(c.name);
  // Stops the test here on failure, because the next lines dereference the optional and an empty
  // one has no value to read.
  ASSERT_TRUE(adapter.has_value());
  EXPECT_EQ(InfoFor(*adapter).monochromeText, c.monoText);
  auto g = OpenGraphics(*adapter);
  EXPECT_TRUE(g->IsGraphicsMode());
  EXPECT_EQ(g->Driver(), c.driver);
  EXPECT_EQ(g->GetGraphMode(), c.mode);
  EXPECT_EQ(g->GetMaxX(), c.maxX);
  EXPECT_EQ(g->GetMaxY(), c.maxY);
  EXPECT_EQ(g->GetMaxColor(), c.maxColor);
  // The buffer holds one element per pixel whatever the colour depth: VGA gives 640 * 480 =
  // 307200, and two-colour CGA still gives 640 * 200 = 128000 rather than packed bits.
  EXPECT_EQ(g->Pixels().size(), static_cast<size_t>((c.maxX + 1) * (c.maxY + 1)));
}

// The lambda at the end turns each row's name into the test's suffix. GoogleTest needs these
// suffixes to be unique and made of letters, digits or underscores, so a new row must keep to
// that.
INSTANTIATE_TEST_SUITE_P(Adapters, DetectTest,
                         ::testing::Values(DetectCase{"vga", kVga, 2, 639, 479, 15, false},
                                           DetectCase{"ega", kEga, 1, 639, 349, 15, false},
                                           DetectCase{"ega64", kEga64, 1, 639, 349, 3, false},
                                           DetectCase{"egamono", kEgaMono, 3, 639, 349, 1, true},
                                           DetectCase{"cga", kCga, 4, 639, 199, 1, false},
                                           DetectCase{"mcga", kMcga, 5, 639, 479, 1, false},
                                           DetectCase{"herc", kHercMono, 0, 719, 347, 1, true},
                                           DetectCase{"att400", kAtt400, 5, 639, 399, 1, false},
                                           DetectCase{"ibm8514", kIbm8514, 1, 1023, 767, 255,
                                                      false},
                                           DetectCase{"pc3270", kPc3270, 0, 719, 349, 1, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// An unknown name gives an empty optional rather than some default adapter, so callers must check
// before they dereference.
TEST(AdapterNames, UnknownNameIsRefused) {
  EXPECT_FALSE(AdapterFromName("svga").has_value());
  EXPECT_FALSE(AdapterFromName("").has_value());
}

// Width and height are sizes here, unlike the last coordinates in DetectCase: VGA mode 2 is 640 x
// 480 in this table and 639, 479 in the other.
struct ModeCase {
  int driver, mode, width, height, maxColor;
};

TEST(Geometry, ModesOfEachDriver) {
  const ModeCase cases[] = {
      {kCga, 0, 320, 200, 3},       {kCga, 3, 320, 200, 3},        {kCga, 4, 640, 200, 1},
      {kMcga, 2, 320, 200, 3},      {kMcga, 4, 640, 200, 1},       {kMcga, 5, 640, 480, 1},
      {kEga, 0, 640, 200, 15},      {kEga, 1, 640, 350, 15},       {kEga64, 0, 640, 200, 15},
      {kEga64, 1, 640, 350, 3},     {kEgaMono, 3, 640, 350, 1},    {kHercMono, 0, 720, 348, 1},
      {kAtt400, 1, 320, 200, 3},    {kAtt400, 4, 640, 200, 1},     {kAtt400, 5, 640, 400, 1},
      {kVga, 0, 640, 200, 15},      {kVga, 1, 640, 350, 15},       {kVga, 2, 640, 480, 15},
      {kIbm8514, 0, 640, 480, 255}, {kIbm8514, 1, 1024, 768, 255}, {kPc3270, 0, 720, 350, 1},
  };
  for (const ModeCase& c : cases) {
    // A fresh zeroed struct per row keeps a value left by the previous row from satisfying this
    // one.
    ModeGeometry m{};
    // The rows share these lines, so driver and mode are streamed into the message to tell which
    // row failed.
    ASSERT_TRUE(GeometryFor(c.driver, c.mode, m)) << c.driver << "/" << c.mode;
    EXPECT_EQ(m.width, c.width) << c.driver << "/" << c.mode;
    EXPECT_EQ(m.height, c.height) << c.driver << "/" << c.mode;
    EXPECT_EQ(m.maxColor, c.maxColor) << c.driver << "/" << c.mode;
  }
  ModeGeometry m{};
  // The first four are the mode just above the highest one accepted in the table, for instance CGA
  // 5 after 4. EGA mono differs: its mode is 3, so the lower number 0 is refused too.
  EXPECT_FALSE(GeometryFor(kCga, 5, m));
  EXPECT_FALSE(GeometryFor(kEga, 2, m));
  EXPECT_FALSE(GeometryFor(kVga, 3, m));
  EXPECT_FALSE(GeometryFor(kHercMono, 1, m));
  EXPECT_FALSE(GeometryFor(kEgaMono, 0, m));
}

// Runs its tests for the adapters whose driver must be found on disk. A new adapter belongs in the
// list below just when its AdapterInfo says the driver is not built in.
class NeedsDriverFile : public ::testing::TestWithParam<Adapter> {};

TEST_P(NeedsDriverFile, FailsWithGraphicsErrorWithoutTheFile) {
  TempDir empty;
  Graphics g(GetParam(), SystemFonts());
  // Both variables go in by reference and are overwritten. kDetect asks InitGraph to choose, and
  // afterwards driver holds either the driver found or the error code.
  int driver = kDetect, mode = 0;
  g.InitGraph(driver, mode, empty.Path().string());
  EXPECT_EQ(driver, kGrError);
  EXPECT_FALSE(g.IsGraphicsMode());
  // Saved in a variable because two checks need the value and GraphResult hands it out once.
  int result = g.GraphResult();
  EXPECT_EQ(result, kGrError);
  EXPECT_EQ(Graphics::GraphErrorMsg(result), "Graphics error");
  EXPECT_EQ(g.GraphResult(), kGrOk);  // the result is reset once read
}

TEST_P(NeedsDriverFile, SucceedsWithTheFileInThePath) {
  TempDir dir;
  const AdapterInfo& info = InfoFor(GetParam());
  // With a built-in driver InitGraph would succeed without any file, and the test would prove
  // nothing about the search.
  ASSERT_FALSE(info.builtInDriver);
  // DOS names are found whatever their case.
  std::string lower = info.driverFile;
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // One byte of content is enough for the driver to count as present. The unnamed stream closes at
  // the end of the statement, so the file is complete before InitGraph looks for it.
  std::ofstream(dir.Path() / lower) << "x";
  Graphics g(GetParam(), SystemFonts());
  int driver = kDetect, mode = 0;
  g.InitGraph(driver, mode, dir.Path().string());
  EXPECT_EQ(g.GraphResult(), kGrOk);
  EXPECT_EQ(driver, info.driver);
  EXPECT_EQ(mode, info.detectedMode);
  EXPECT_TRUE(g.IsGraphicsMode());
}

// Tries the same folder twice on one object, first without the file and then with it, so the
// success can come from nothing but the file in the current folder.
TEST_P(NeedsDriverFile, LooksInTheCurrentFolderWhenThePathIsEmpty) {
  TempDir dir;
  const AdapterInfo& info = InfoFor(GetParam());
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  Graphics g(GetParam(), SystemFonts());
  int driver = kDetect, mode = 0;
  g.InitGraph(driver, mode, "");
  EXPECT_EQ(g.GraphResult(), kGrError);
  std::ofstream(dir.Path() / info.driverFile) << "x";
  // The failed attempt overwrote driver with the error code, so detection has to be asked for
  // again.
  driver = kDetect;
  g.InitGraph(driver, mode, "");
  EXPECT_EQ(g.GraphResult(), kGrOk);
  // The working folder belongs to the whole process. It goes back before dir is destroyed and
  // before later tests run; the checks above are EXPECTs, so a failed one still reaches this line.
  std::filesystem::current_path(old);
}

INSTANTIATE_TEST_SUITE_P(Adapters, NeedsDriverFile,
                         ::testing::Values(Adapter::Att400, Adapter::Ibm8514, Adapter::Pc3270));

// The path given is an empty folder, so a driver found here cannot have come from a file in it.
TEST(InitGraph, BuiltInDriversNeedNoFile) {
  TempDir empty;
  for (Adapter a : {Adapter::Vga, Adapter::Ega, Adapter::Ega64, Adapter::EgaMono, Adapter::Cga,
                    Adapter::Mcga, Adapter::Herc}) {
    Graphics g(a, SystemFonts());
    int driver = kDetect, mode = 0;
    g.InitGraph(driver, mode, empty.Path().string());
    EXPECT_EQ(g.GraphResult(), kGrOk);
    EXPECT_EQ(driver, InfoFor(a).driver);
  }
}

// Three attempts on one object show that a refused InitGraph leaves it usable. Each GraphResult
// call also resets the result, so the next check cannot see an old error.
TEST(InitGraph, RefusesAnInvalidModeAndAForeignDriver) {
  Graphics g(Adapter::Vga, SystemFonts());
  // VGA modes run from 0 to 2, so the driver is acceptable and the mode alone causes the refusal.
  int driver = kVga, mode = 7;
  g.InitGraph(driver, mode, "");
  EXPECT_EQ(g.GraphResult(), kGrInvalidMode);
  EXPECT_FALSE(g.IsGraphicsMode());
  // Driver and mode are a valid pair by themselves (720 x 348), so what fails is the match with
  // the VGA adapter.
  driver = kHercMono;
  mode = 0;
  g.InitGraph(driver, mode, "");
  EXPECT_EQ(g.GraphResult(), kGrNotDetected);
  // A VGA runs the EGA driver.
  driver = kEga;
  mode = 1;
  g.InitGraph(driver, mode, "");
  EXPECT_EQ(g.GraphResult(), kGrOk);
  // EGA mode 1 has 350 lines, so the last is 349; 479 would mean the VGA's own mode had been set
  // instead.
  EXPECT_EQ(g.GetMaxY(), 349);
}

// Changes palette, colour, viewport and pixels first, then checks which of them a new mode resets:
// colour returns to 15 and the viewport to the full width, while palette entry 3 stays 42.
TEST(SetGraphMode, ClearsTheScreenAndResetsStateButKeepsThePalette) {
  auto g = OpenGraphics(Adapter::Vga);
  g->SetPalette(3, 42);
  g->SetColor(5);
  g->SetViewPort(10, 10, 100, 100, true);
  g->Bar(0, 0, 20, 20);
  g->RestoreCrtMode();
  EXPECT_FALSE(g->IsGraphicsMode());
  g->SetGraphMode(2);
  EXPECT_TRUE(g->IsGraphicsMode());
  EXPECT_EQ(CountNonZero(*g), 0);
  EXPECT_EQ(g->GetColor(), 15);
  EXPECT_EQ(g->GetViewSettings().x2, 639);
  EXPECT_EQ(g->Palette()[3], 42);
  // A refused mode reports the error and leaves the current mode in force.
  g->SetGraphMode(9);
  EXPECT_EQ(g->GraphResult(), kGrInvalidMode);
  EXPECT_EQ(g->GetGraphMode(), 2);
}

TEST(SetGraphMode, ForcingTheTwoColourModeOfMcga) {
  auto g = OpenGraphics(Adapter::Mcga);
  // Detection picks the 480-line mode, so the 200 lines checked below must come from the explicit
  // change to mode 4.
  ASSERT_EQ(g->GetGraphMode(), 5);
  g->RestoreCrtMode();
  g->SetGraphMode(4);
  EXPECT_EQ(g->GetMaxX(), 639);
  EXPECT_EQ(g->GetMaxY(), 199);
  EXPECT_EQ(g->GetMaxColor(), 1);
}

TEST(ErrorText, GenericErrorAndOthers) {
  EXPECT_EQ(Graphics::GraphErrorMsg(kGrError), "Graphics error");
  EXPECT_EQ(Graphics::GraphErrorMsg(kGrOk), "No error");
  EXPECT_NE(Graphics::GraphErrorMsg(kGrInvalidMode), Graphics::GraphErrorMsg(kGrError));
  // Even a code with no meaning of its own gets some text, so callers can print the result without
  // a check.
  EXPECT_FALSE(Graphics::GraphErrorMsg(-99).empty());
}

// Colours wrap to the mode's range instead of being clamped. With 16 colours 18 becomes 18 - 16 =
// 2, with two colours 14 becomes 0 and 15 becomes 1, and with four colours 6 becomes 2.
TEST(Colours, DrawingColourIsLimitedToTheMode) {
  auto vga = OpenGraphics(Adapter::Vga);
  vga->SetColor(18);
  EXPECT_EQ(vga->GetColor(), 2);
  vga->PutPixel(0, 0, 17);
  EXPECT_EQ(vga->GetPixel(0, 0), 1);
  auto cga = OpenGraphics(Adapter::Cga);
  cga->SetColor(14);
  EXPECT_EQ(cga->GetColor(), 0);
  cga->SetColor(15);
  EXPECT_EQ(cga->GetColor(), 1);
  auto ega64 = OpenGraphics(Adapter::Ega64);
  ega64->SetColor(6);
  EXPECT_EQ(ega64->GetColor(), 2);
}

TEST(Colours, SixteenColourPaletteDefaultsAndBackground) {
  auto g = OpenGraphics(Adapter::Ega);
  // Default hardware colours by index. They are not simply 0 to 15: colour 6 maps to 20, and
  // colours 8 to 15 map to 56 to 63.
  const std::array<uint8_t, 16> expected = {0,  1,  2,  3,  4,  5,  20, 7,
                                            56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(g->Palette(), expected);
  uint64_t before = g->Revision();
  // The background is changed through palette entry 0, which takes the hardware value of colour 6,
  // namely 20. GetBkColor still answers with the index 6.
  g->SetBkColor(6);
  EXPECT_EQ(g->Palette()[0], 20);
  EXPECT_EQ(g->GetBkColor(), 6);
  // No pixel changed, yet the revision must rise, or a viewer that redraws on a new revision would
  // miss the palette change.
  EXPECT_GT(g->Revision(), before);
  EXPECT_EQ(CountNonZero(*g), 0);  // the pixels stay colour 0
  // Entries run from 0 to 15, so 16 is the first index outside the palette.
  g->SetPalette(16, 3);
  EXPECT_EQ(g->GraphResult(), kGrError);
}

// The expected ratios fit a 4:3 screen: height * 4 / (width * 3). EGA gives 1400 / 1920 = 0.729,
// CGA 800 / 1920 = 0.4167 and Hercules 1392 / 2160 = 0.644, while VGA has square pixels.
TEST(Colours, CircleAspectFollowsTheMode) {
  int xa = 0, ya = 0;
  OpenGraphics(Adapter::Vga)->GetAspectRatio(xa, ya);
  EXPECT_EQ(xa, ya);
  OpenGraphics(Adapter::Ega)->GetAspectRatio(xa, ya);
  // The conversion to double comes before the division; dividing the two integers would give 0.
  EXPECT_NEAR(double(xa) / ya, 0.73, 0.01);
  OpenGraphics(Adapter::Cga)->GetAspectRatio(xa, ya);
  EXPECT_NEAR(double(xa) / ya, 0.4167, 0.01);
  OpenGraphics(Adapter::Herc)->GetAspectRatio(xa, ya);
  EXPECT_NEAR(double(xa) / ya, 0.644, 0.01);
}

}  // namespace
}  // namespace hv::pc::test
