#include "ui/FormPlacement.h"
#include "ui/PlacementText.h"

#include <windows.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowFixture.h"

namespace kalvendo::test {
namespace {

TEST(PlacementText, ReadsFourNumbersSeparatedByCommasOrBlanks) {
  const std::array<int, 4> d{-1, -2, -3, -4};
  const std::pair<const wchar_t*, std::array<int, 4>> cases[] = {
      {L"1,2,3,4", {1, 2, 3, 4}},
      {L"1 2 3 4", {1, 2, 3, 4}},
      {L" 1, 2,,3  4 ", {1, 2, 3, 4}},
      {L"1,x,3,4", {1, -2, 3, 4}},
      {L"1,2", {1, 2, -3, -4}},
      {L"", {-1, -2, -3, -4}},
      {L"$10,0x10,-5,+7", {16, 16, -5, 7}},
      {L"1,2,3,4,5", {1, 2, 3, 4}},
      {L"\t1,2,3,4", {-1, 2, 3, 4}},
  };
  for (const auto& [text, numbers] : cases) {
    EXPECT_EQ(ParsePositions(text, d), numbers) << testing::PrintToString(std::wstring(text));
  }
  EXPECT_EQ(PositionsText({-32000, -32000, -1, 0}), L"-32000,-32000,-1,0");
}

std::wstring ScreenName(const wchar_t* name) {
  return name + (L"(" + std::to_wstring(::GetSystemMetrics(SM_CXSCREEN)) + L"x" +
                 std::to_wstring(::GetSystemMetrics(SM_CYSCREEN)) + L")");
}

RECT WindowRect(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  return rect;
}

RECT WorkArea() {
  RECT area;
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// A stored "NormPos" text.
std::wstring Edges(const RECT& rect) {
  return std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top) + L"," +
         std::to_wstring(rect.right) + L"," + std::to_wstring(rect.bottom);
}

class PlacementTest : public MainWindowTest {
 protected:
  void SetUp() override {}  // each test seeds the store before it opens the window
};

TEST_F(PlacementTest, CloseStoresThePlacementAndTheNextRunRestoresIt) {
  Open();
  ::SetWindowPos(form_->Handle(), nullptr, 100, 120, 800, 300, SWP_NOZORDER);
  CloseWindow();

  EXPECT_EQ(key_.GetText(L"FormVersion"), L"0");
  EXPECT_EQ(key_.GetText(L"ShowCmd"), L"1");
  EXPECT_EQ(key_.GetText(L"PixelsPerInch"), L"96");
  EXPECT_EQ(key_.GetText(L"NormPos"), L"100,120,900,420");
  EXPECT_EQ(key_.GetText(ScreenName(L"NormPos")), L"100,120,900,420");
  EXPECT_TRUE(key_.Has(L"Flags"));
  EXPECT_TRUE(key_.Has(L"MinMaxPos"));
  EXPECT_TRUE(key_.Has(ScreenName(L"MinMaxPos")));
  EXPECT_EQ(key_.GetText(L"Visible"), L"0");

  Open();
  const RECT rect = WindowRect(form_->Handle());
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 120);
  EXPECT_EQ(rect.right, 900);
  EXPECT_EQ(rect.bottom, 420);
}

enum class State { kNormal, kMaximized, kMinimized };

// A stored placement and how the window opens: its normal rectangle and its shown state.
// `broken` names values stored as a number, which fails every read of them as a text.
struct RestoreCase {
  const char* name;
  std::vector<std::pair<std::wstring, std::wstring>> stored;
  RECT expected;
  State state;
  std::vector<std::wstring> broken = {};
};
void PrintTo(const RestoreCase& row, std::ostream* out) { *out << row.name; }

class RestoreTest : public PlacementTest, public testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTest, OpensWhereTheStoreSaysAndWithinReach) {
  for (const auto& [name, text] : GetParam().stored) key_.SetText(name, text);
  for (const std::wstring& name : GetParam().broken) key_.SetDword(name, 5);
  Open();
  EXPECT_EQ(dialogs_.shown, std::vector<Shown>{});
  EXPECT_EQ(::IsZoomed(form_->Handle()) != FALSE, GetParam().state == State::kMaximized);
  EXPECT_EQ(::IsIconic(form_->Handle()) != FALSE, GetParam().state == State::kMinimized);
  ::ShowWindow(form_->Handle(), SW_RESTORE);
  const RECT rect = WindowRect(form_->Handle());
  const RECT& expected = GetParam().expected;
  EXPECT_EQ(rect.left, expected.left);
  EXPECT_EQ(rect.top, expected.top);
  EXPECT_EQ(rect.right, expected.right);
  EXPECT_EQ(rect.bottom, expected.bottom);

  // The caption can be grabbed: the top edge and at least a smallest window lie on the work area.
  const RECT area = WorkArea();
  RECT shown;
  ASSERT_TRUE(::IntersectRect(&shown, &rect, &area));
  EXPECT_EQ(shown.top, rect.top);
  EXPECT_GE(shown.right - shown.left, ::GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_GE(shown.bottom - shown.top, ::GetSystemMetrics(SM_CYMINTRACK));
}

const RECT kDesigned{325, 146, 325 + 704, 146 + 237};

// A window of the smallest size the system allows, in the work area's bottom right corner.
RECT SmallestInTheCorner() {
  const RECT area = WorkArea();
  return {area.right - ::GetSystemMetrics(SM_CXMINTRACK),
          area.bottom - ::GetSystemMetrics(SM_CYMINTRACK), area.right, area.bottom};
}

// Hanging over the work area's bottom right corner with 280 x 124 pixels on it.
RECT PartlyOff() {
  const RECT area = WorkArea();
  return {area.right - 280, area.bottom - 124, area.right + 420, area.bottom + 176};
}

// A window of 700 x 300 at the given top left corner.
RECT Window700x300(LONG left, LONG top) { return {left, top, left + 700, top + 300}; }

// The same window with a strip of 10 pixels on the work area past one of its edges, and where it
// comes back: moved the shortest way onto the work area.
struct Sliver {
  RECT stored;
  RECT restored;
};
Sliver SliverAtTheLeft() {
  const RECT area = WorkArea();
  return {Window700x300(area.left - 690, 100), Window700x300(area.left, 100)};
}
Sliver SliverAtTheRight() {
  const RECT area = WorkArea();
  return {Window700x300(area.right - 10, 100), Window700x300(area.right - 700, 100)};
}
Sliver SliverAtTheBottom() {
  const RECT area = WorkArea();
  return {Window700x300(100, area.bottom - 10), Window700x300(100, area.bottom - 300)};
}

INSTANTIATE_TEST_SUITE_P(
    Stores, RestoreTest,
    testing::Values(
        RestoreCase{"Nothing", {}, kDesigned, State::kNormal},
        RestoreCase{"Maximized",
                    {{L"NormPos", L"50,60,750,360"}, {L"ShowCmd", L"3"}},
                    {50, 60, 750, 360},
                    State::kMaximized},
        RestoreCase{"Minimized", {{L"ShowCmd", L"7"}}, kDesigned, State::kMinimized},
        RestoreCase{"PlainNameServesAnotherScreenSize",
                    {{L"NormPos(1x1)", L"10,10,500,300"}, {L"NormPos", L"50,60,750,360"}},
                    {50, 60, 750, 360},
                    State::kNormal},
        RestoreCase{"ScreenSizeNameIsPreferred",
                    {{ScreenName(L"NormPos"), L"40,40,600,300"}, {L"NormPos", L"50,60,750,360"}},
                    {40, 40, 600, 300},
                    State::kNormal},
        RestoreCase{
            "AnotherPixelsPerInchKeepsOnlyTheState",
            {{L"PixelsPerInch", L"144"}, {L"NormPos", L"50,60,750,360"}, {L"ShowCmd", L"3"}},
            kDesigned,
            State::kMaximized},
        RestoreCase{"MalformedNumbersTakeTheCurrentEdges",
                    {{L"NormPos", L"10,abc"}, {L"MinMaxPos", L"junk"}},
                    {10, 146, 325 + 704, 146 + 237},
                    State::kNormal},
        RestoreCase{"RectangleWithoutWidthIsIgnored",
                    {{L"NormPos", L"500,60,400,360"}},
                    kDesigned,
                    State::kNormal},
        RestoreCase{"NegativeFormVersionRestoresNothing",
                    {{L"FormVersion", L"-1"}, {L"NormPos", L"50,60,750,360"}, {L"ShowCmd", L"3"}},
                    kDesigned,
                    State::kNormal},
        RestoreCase{"BrokenPlainValuesAreNotReadBesideTheScreenSizeOnes",
                    {{ScreenName(L"NormPos"), L"40,40,600,300"},
                     {ScreenName(L"MinMaxPos"), L"-1,-1,-1,-1"}},
                    {40, 40, 600, 300},
                    State::kNormal,
                    {L"NormPos", L"MinMaxPos"}},
        RestoreCase{"SizeBeyondTheRangeOfIntTakesTheCurrentEdges",
                    {{L"NormPos", L"-2147483648,-2147483648,2147483647,2147483647"}},
                    kDesigned,
                    State::kNormal},
        RestoreCase{"PixelAtTheEndOfTheRangeOfIntComesIntoTheNearestCorner",
                    {{L"NormPos", L"2147483646,2147483646,2147483647,2147483647"}},
                    SmallestInTheCorner(),
                    State::kNormal},
        RestoreCase{"OffTheScreenComesBackWithItsSize",
                    {{L"NormPos", L"-5000,100,-4300,400"}, {L"ShowCmd", L"3"}},
                    {0, 100, 700, 400},
                    State::kMaximized},
        RestoreCase{"PartlyOffTheScreenStays",
                    {{L"NormPos", Edges(PartlyOff())}},
                    PartlyOff(),
                    State::kNormal},
        RestoreCase{"NegativeTopComesDownOntoTheWorkArea",
                    {{L"NormPos", L"100,-50,800,250"}},
                    {100, 0, 800, 300},
                    State::kNormal},
        RestoreCase{"SliverAtTheLeftComesBack",
                    {{L"NormPos", Edges(SliverAtTheLeft().stored)}},
                    SliverAtTheLeft().restored,
                    State::kNormal},
        RestoreCase{"SliverAtTheRightComesBack",
                    {{L"NormPos", Edges(SliverAtTheRight().stored)}},
                    SliverAtTheRight().restored,
                    State::kNormal},
        RestoreCase{"SliverAtTheBottomComesBack",
                    {{L"NormPos", Edges(SliverAtTheBottom().stored)}},
                    SliverAtTheBottom().restored,
                    State::kNormal}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(PlacementTest, FailedRestoreIsShownStillListsAndSavesNothing) {
  key_.SetDword(L"NormPos", 5);
  key_.SetText(L"BrojProcedura", L"1");
  key_.SetText(L"Procedura1", L"Prva");
  Open();
  EXPECT_EQ(dialogs_.shown,
            std::vector<Shown>{Shown::ApplicationError(L"Invalid data type for 'NormPos'")});
  EXPECT_EQ(TfrmMainInside::ProcedureCount(*form_), 1);
  const DWORD values = key_.ValueCount();
  CloseWindow();
  EXPECT_EQ(key_.ValueCount(), values);
  EXPECT_FALSE(key_.Has(L"Visible"));
}

TEST_F(PlacementTest, DestroyedWithoutACloseMarksThePlacementVisible) {
  Open();
  Destroy();
  EXPECT_EQ(key_.GetText(L"Visible"), L"1");
  EXPECT_EQ(key_.GetText(L"FormVersion"), L"0");
}

}  // namespace
}  // namespace kalvendo::test
