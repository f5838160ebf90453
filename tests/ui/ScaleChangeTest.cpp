// The window moved to a screen of another scale (WM_DPICHANGED, as Windows sends it to a
// per-monitor aware window) looks exactly as a window started on that screen: every control's
// place and font, and every pixel of its client area as drawn.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowFixture.h"
#include "win/Handles.h"

namespace kalvendo::test {
namespace {

// What the screen shows of one child window: its class, place in the client area, font and
// whether it is shown.
struct ChildFace {
  std::wstring windowClass;
  RECT rect;
  LONG fontHeight;
  std::wstring fontFace;
  bool visible;
};

std::wstring Describe(const ChildFace& face) {
  return face.windowClass + L" at " + std::to_wstring(face.rect.left) + L"," +
         std::to_wstring(face.rect.top) + L" " + std::to_wstring(face.rect.right - face.rect.left) +
         L"x" + std::to_wstring(face.rect.bottom - face.rect.top) + L", font " +
         std::to_wstring(face.fontHeight) + L" " + face.fontFace +
         (face.visible ? L", shown" : L", hidden");
}

bool operator==(const ChildFace& a, const ChildFace& b) {
  return a.windowClass == b.windowClass && ::EqualRect(&a.rect, &b.rect) &&
         a.fontHeight == b.fontHeight && a.fontFace == b.fontFace && a.visible == b.visible;
}

// The window's children in their z-order, described as the screen shows them.
std::vector<ChildFace> FacesOf(HWND window) {
  std::vector<ChildFace> faces;
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ChildFace face{};
    wchar_t name[64] = {};
    ::GetClassNameW(child, name, 64);
    face.windowClass = name;
    ::GetWindowRect(child, &face.rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&face.rect), 2);
    if (const auto font = reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0))) {
      LOGFONTW description{};
      ::GetObjectW(font, sizeof(description), &description);
      face.fontHeight = description.lfHeight;
      face.fontFace = description.lfFaceName;
    }
    face.visible = ::IsWindowVisible(child) != FALSE;
    faces.push_back(face);
  }
  return faces;
}

// The client area's pixels as drawn, read back from the window's surface: what Wine hands to the X
// server, which clips it to the screen.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// `drawnAgain`: the window is drawn anew first, else as it has drawn itself so far.
// The client area's pixels as the window's surface holds them now.
Picture Capture(HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  Picture picture{client.right, client.bottom, {}};
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  const WindowDc drawn(window);
  const UniqueDc memory(::CreateCompatibleDC(drawn.Get()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const UniqueBitmap bitmap(
      ::CreateDIBSection(drawn.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  {
    const SelectedObject selected(memory.get(), bitmap.get());
    ::BitBlt(memory.get(), 0, 0, picture.width, picture.height, drawn.Get(), 0, 0, SRCCOPY);
  }
  const auto* first = static_cast<const std::uint32_t*>(bits);
  std::copy(first, first + picture.pixels.size(), picture.pixels.begin());
  return picture;
}

// The client area as the window shows it once it has taken its waiting messages (a move or a new
// size reaches a window through the display, later on a busy machine) and drawn what they left to
// draw: captured until it has stayed the same for a fifth of a second, three seconds at most.
// `drawnAgain` has all of it drawn anew first; without, what the window kept from before stays as
// it was. No control has the focus meanwhile: whether the selector shows its line highlighted
// depends on which test's window the display made active, which tests run beside each other.
Picture PictureOf(HWND window, bool drawnAgain = true) {
  ::SetFocus(nullptr);
  ::RedrawWindow(window, nullptr, nullptr,
                 (drawnAgain ? RDW_INVALIDATE | RDW_ERASE : 0) | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Picture picture = Capture(window);
  int unchanged = 0;
  for (int attempt = 0; attempt < 150 && unchanged < 10; ++attempt) {
    ::Sleep(20);
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    // A window made active again gives its control the focus back.
    ::SetFocus(nullptr);
    ::RedrawWindow(window, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    Picture again = Capture(window);
    const bool same = again.width == picture.width && again.height == picture.height &&
                      again.pixels == picture.pixels;
    unchanged = same ? unchanged + 1 : 0;
    picture = std::move(again);
  }
  return picture;
}

struct Look {
  RECT window;
  std::vector<ChildFace> children;
  Picture picture;
};

class ScaleChangeTest : public MainWindowTest {
 protected:
  void SetUp() override {}

  Look LookOfWindow() const {
    Look look;
    ::GetWindowRect(form_->Handle(), &look.window);
    look.children = FacesOf(form_->Handle());
    look.picture = PictureOf(form_->Handle());
    return look;
  }

  // Opens the window as on a screen of `dpi` pixels per inch, where the placement of the window
  // closed before, kept for another scale, is not restored.
  void OpenAt(int dpi) {
    key_.SetText(L"PixelsPerInch", L"0");
    Open(dpi);
  }

  // The window as it looks when started as on a screen of `dpi` pixels per inch.
  Look StartedAt(int dpi) {
    OpenAt(dpi);
    Look look = LookOfWindow();
    Destroy();
    return look;
  }

  // Moves the window to a screen of `dpi` pixels per inch, to the rectangle the system suggests.
  void ChangeTo(int dpi, const RECT& suggested) const {
    ::SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
  }

  static void ExpectSameLook(const Look& expected, const Look& actual, int dpi) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " pixels per inch");
    ASSERT_EQ(expected.children.size(), actual.children.size()) << "another number of controls";
    for (std::size_t i = 0; i < expected.children.size(); ++i) {
      EXPECT_TRUE(expected.children[i] == actual.children[i])
          << "child " << i << " is " << testing::PrintToString(Describe(actual.children[i]))
          << ", started there it is " << testing::PrintToString(Describe(expected.children[i]));
    }
    ASSERT_EQ(expected.picture.width, actual.picture.width) << "another client width";
    ASSERT_EQ(expected.picture.height, actual.picture.height) << "another client height";
    std::size_t differing = 0;
    RECT where{expected.picture.width, expected.picture.height, 0, 0};
    for (std::size_t i = 0; i < expected.picture.pixels.size(); ++i) {
      if (expected.picture.pixels[i] == actual.picture.pixels[i]) continue;
      ++differing;
      const auto x = static_cast<LONG>(i % static_cast<std::size_t>(expected.picture.width));
      const auto y = static_cast<LONG>(i / static_cast<std::size_t>(expected.picture.width));
      where = {std::min(where.left, x), std::min(where.top, y), std::max(where.right, x + 1),
               std::max(where.bottom, y + 1)};
    }
    EXPECT_EQ(differing, 0u) << "pixels of the client area differ from a window started there, "
                             << "within " << where.left << "," << where.top << " to " << where.right
                             << "," << where.bottom;
  }
};

TEST_F(ScaleChangeTest, AWindowMovedToAnotherScaleLooksAsOneStartedThere) {
  const Look at96 = StartedAt(96);
  const Look at144 = StartedAt(144);
  const Look at192 = StartedAt(192);
  // A larger scale gives larger controls: the comparison is not between alike windows.
  ASSERT_GT(at144.window.right - at144.window.left, at96.window.right - at96.window.left);
  ASSERT_GT(at192.picture.height, at144.picture.height);
  // What lies off the screen is not drawn, and would compare equal unseen.
  ASSERT_LE(at192.window.right, ::GetSystemMetrics(SM_CXSCREEN))
      << "the screen is too narrow for the window at 192 pixels per inch: test on 1920 x 1200";
  ASSERT_LE(at192.window.bottom, ::GetSystemMetrics(SM_CYSCREEN))
      << "the screen is too low for the window at 192 pixels per inch: test on 1920 x 1200";

  OpenAt(96);
  ChangeTo(144, at144.window);
  ExpectSameLook(at144, LookOfWindow(), 144);
  ChangeTo(192, at192.window);
  ExpectSameLook(at192, LookOfWindow(), 192);
  ChangeTo(96, at96.window);
  ExpectSameLook(at96, LookOfWindow(), 96);
}

TEST_F(ScaleChangeTest, AWidenedWindowShowsWhatOneOpenedThatWideShows) {
  // The status bar follows the bottom edge at the full width: nothing of it, its size grip above
  // all, stays drawn where the edge was.
  OpenAt(96);
  RECT window;
  ::GetWindowRect(form_->Handle(), &window);
  const int height = window.bottom - window.top;
  const int wide = window.right - window.left + 200;
  ::SetWindowPos(form_->Handle(), nullptr, 0, 0, wide, height, SWP_NOMOVE | SWP_NOZORDER);
  const Picture widened = PictureOf(form_->Handle(), false);
  const Picture drawnAgain = PictureOf(form_->Handle());
  ASSERT_EQ(widened.pixels.size(), drawnAgain.pixels.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < widened.pixels.size(); ++i) {
    if (widened.pixels[i] != drawnAgain.pixels[i]) ++differing;
  }
  EXPECT_EQ(differing, 0u) << "pixels left from before the window was widened";
}

TEST_F(ScaleChangeTest, AtEveryScaleTheControlsStandAtTheirDesignedPlaceInOneFace) {
  // A label whose text needs more room at a scale grows to the right, under the control beside it;
  // the selector stays where the design puts it, times the scale. Labels, boxes and selector draw
  // in one face.
  const struct {
    const wchar_t* name;
    RECT designed;  // left, top, right, bottom at 96 pixels per inch
  } controls[] = {
      {L"cobProcedura", {72, 15, 513, 43}}, {L"lblProcedura", {16, 24, 0, 0}},
      {L"lblFajl", {16, 51, 0, 0}},         {L"Label1", {16, 105, 0, 0}},
      {L"fneFajl", {16, 67, 681, 88}},      {L"chkPrepisiAkoPostoji", {16, 156, 0, 0}},
  };
  for (const int dpi : {96, 144, 192}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " pixels per inch");
    OpenAt(dpi);
    const auto scaled = [dpi](LONG length) { return ::MulDiv(length, dpi, 96); };
    std::set<std::wstring> faces;
    for (const auto& [name, designed] : controls) {
      const RECT rect = ClientRectOf(Control(name));
      EXPECT_EQ(rect.left, scaled(designed.left)) << testing::PrintToString(std::wstring(name));
      EXPECT_EQ(rect.top, scaled(designed.top)) << testing::PrintToString(std::wstring(name));
      if (designed.right) {
        EXPECT_EQ(rect.right, scaled(designed.right)) << testing::PrintToString(std::wstring(name));
      }
      LOGFONTW font{};
      ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Control(name), WM_GETFONT, 0, 0)),
                   sizeof(font), &font);
      faces.insert(font.lfFaceName);
    }
    EXPECT_EQ(faces.size(), 1u) << "faces: " << testing::PrintToString(faces);
    Destroy();
  }
}

}  // namespace
}  // namespace kalvendo::test
