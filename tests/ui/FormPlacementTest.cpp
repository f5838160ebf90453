#include "ui/FormPlacement.h"

#include <windows.h>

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

TEST_F(PlacementTest, StoredMaximizedStateOpensMaximized) {
  key_.SetText(L"NormPos", L"50,60,750,360");
  key_.SetText(L"ShowCmd", L"3");
  Open();
  EXPECT_TRUE(::IsZoomed(form_->Handle()));
  ::ShowWindow(form_->Handle(), SW_RESTORE);
  EXPECT_EQ(WindowRect(form_->Handle()).left, 50);
}

TEST_F(PlacementTest, PlainPositionServesAnotherScreenSize) {
  key_.SetText(L"NormPos(1x1)", L"10,10,500,300");
  key_.SetText(L"NormPos", L"50,60,750,360");
  Open();
  const RECT rect = WindowRect(form_->Handle());
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.top, 60);
  EXPECT_EQ(rect.right, 750);
}

TEST_F(PlacementTest, ScreenSpecificPositionIsPreferred) {
  key_.SetText(ScreenName(L"NormPos"), L"40,40,600,300");
  key_.SetText(L"NormPos", L"50,60,750,360");
  Open();
  EXPECT_EQ(WindowRect(form_->Handle()).left, 40);
}

TEST_F(PlacementTest, AnotherPixelsPerInchKeepsTheDesignedPositionButNotTheState) {
  key_.SetText(L"PixelsPerInch", L"144");
  key_.SetText(L"NormPos", L"50,60,750,360");
  key_.SetText(L"ShowCmd", L"3");
  Open();
  EXPECT_TRUE(::IsZoomed(form_->Handle()));
  ::ShowWindow(form_->Handle(), SW_RESTORE);
  const RECT rect = WindowRect(form_->Handle());
  EXPECT_EQ(rect.left, 325);
  EXPECT_EQ(rect.top, 146);
}

TEST_F(PlacementTest, MalformedNumbersFallBackToTheCurrentEdges) {
  key_.SetText(L"NormPos", L"10,abc");
  key_.SetText(L"MinMaxPos", L"junk");
  Open();
  const RECT rect = WindowRect(form_->Handle());
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 146);
  EXPECT_EQ(rect.right, 325 + 704);
  EXPECT_EQ(rect.bottom, 146 + 237);
}

TEST_F(PlacementTest, RectangleWithoutWidthIsIgnored) {
  key_.SetText(L"NormPos", L"500,60,400,360");
  Open();
  EXPECT_EQ(WindowRect(form_->Handle()).left, 325);
}

TEST_F(PlacementTest, NegativeFormVersionRestoresNothing) {
  key_.SetText(L"FormVersion", L"-1");
  key_.SetText(L"NormPos", L"50,60,750,360");
  key_.SetText(L"ShowCmd", L"3");
  Open();
  EXPECT_FALSE(::IsZoomed(form_->Handle()));
  EXPECT_EQ(WindowRect(form_->Handle()).left, 325);
}

TEST_F(PlacementTest, FailedRestoreIsShownStillListsAndSavesNothing) {
  key_.SetDword(L"NormPos", 5);
  key_.SetText(L"BrojProcedura", L"1");
  key_.SetText(L"Procedura1", L"Prva");
  Open();
  EXPECT_EQ(dialogs_.shown,
            std::vector<Shown>{Shown::ApplicationError(L"Invalid data type for 'NormPos'")});
  EXPECT_EQ(form_->ProcedureCount(), 1);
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
