#include "ui/FormPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ui/PlacementText.h"
#include "ui/controls/Layout.h"

namespace kalvendo {

namespace {

constexpr wchar_t kFormVersion[] = L"FormVersion";
constexpr wchar_t kFlags[] = L"Flags";
constexpr wchar_t kShowCmd[] = L"ShowCmd";
constexpr wchar_t kPixelsPerInch[] = L"PixelsPerInch";
constexpr wchar_t kMinMaxPos[] = L"MinMaxPos";
constexpr wchar_t kNormPos[] = L"NormPos";
constexpr wchar_t kVisible[] = L"Visible";

// The name of a position text kept for the current screen size: "NormPos(1920x1080)".
std::wstring ScreenName(const wchar_t* name) {
  return name + (L"(" + std::to_wstring(::GetSystemMetrics(SM_CXSCREEN)) + L"x" +
                 std::to_wstring(::GetSystemMetrics(SM_CYSCREEN)) + L")");
}

// The text kept for the current screen size, else the plain one. The plain value is read only
// when the screen's own is missing, so that a broken plain value cannot fail a good restore.
std::wstring LoadPositionText(const SectionReader& reader, const wchar_t* name) {
  if (auto text = reader.FindText(ScreenName(name))) return *std::move(text);
  return reader.LoadText(name, L"");
}

// No window has a width or height beyond the range of int: such edges count as malformed.
bool HasRepresentableSize(const std::array<int, 4>& edges) {
  const auto fits = [](std::int64_t length) {
    return length >= std::numeric_limits<int>::min() && length <= std::numeric_limits<int>::max();
  };
  return fits(std::int64_t{edges[2]} - edges[0]) && fits(std::int64_t{edges[3]} - edges[1]);
}

// The normal rectangle where the user can reach the window: as it is when the window, at least
// as large as the system lets a sizeable window be, has its top edge and a smallest window's
// width and height inside the work area of the nearest monitor; otherwise moved the shortest way
// onto that work area, and cut to its size when larger. 64-bit arithmetic, as stored edges may
// lie anywhere in the range of int.
RECT WithinReach(const RECT& normal) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromRect(&normal, MONITOR_DEFAULTTONEAREST), &monitor);
  // A placement is in workspace coordinates: they start at the work area's top left corner
  // where screen coordinates start at the monitor's.
  const std::int64_t areaLeft = monitor.rcMonitor.left;
  const std::int64_t areaTop = monitor.rcMonitor.top;
  const std::int64_t areaRight = areaLeft + (monitor.rcWork.right - monitor.rcWork.left);
  const std::int64_t areaBottom = areaTop + (monitor.rcWork.bottom - monitor.rcWork.top);

  const std::int64_t smallestWidth = ::GetSystemMetrics(SM_CXMINTRACK);
  const std::int64_t smallestHeight = ::GetSystemMetrics(SM_CYMINTRACK);
  const std::int64_t left = normal.left;
  const std::int64_t top = normal.top;
  const std::int64_t width = std::max(std::int64_t{normal.right} - left, smallestWidth);
  const std::int64_t height = std::max(std::int64_t{normal.bottom} - top, smallestHeight);
  const std::int64_t shownWidth = std::min(left + width, areaRight) - std::max(left, areaLeft);
  const std::int64_t shownHeight = std::min(top + height, areaBottom) - top;
  if (top >= areaTop && shownWidth >= smallestWidth && shownHeight >= smallestHeight) {
    return normal;
  }

  const std::int64_t fittedWidth = std::min(width, areaRight - areaLeft);
  const std::int64_t fittedHeight = std::min(height, areaBottom - areaTop);
  const std::int64_t fittedLeft = std::clamp(left, areaLeft, areaRight - fittedWidth);
  const std::int64_t fittedTop = std::clamp(top, areaTop, areaBottom - fittedHeight);
  return {static_cast<LONG>(fittedLeft), static_cast<LONG>(fittedTop),
          static_cast<LONG>(fittedLeft + fittedWidth), static_cast<LONG>(fittedTop + fittedHeight)};
}

void StorePositionText(const SectionWriter& writer, const wchar_t* name,
                       const std::array<int, 4>& numbers) {
  const std::wstring text = PositionsText(numbers);
  writer.StoreText(ScreenName(name), text);
  writer.StoreText(name, text);
}

}  // namespace

std::optional<int> FormPlacement::Restore() {
  const SectionReader reader = section_.OpenForReading();
  if (reader.LoadNumber(kFormVersion, 0) < 0) return std::nullopt;

  const std::wstring minMax = LoadPositionText(reader, kMinMaxPos);
  const std::wstring normal = LoadPositionText(reader, kNormPos);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  ::GetWindowPlacement(window_, &placement);
  // The positions were kept at the scale of the screen the window was on; they are taken only
  // where the screen they name still has that scale.
  const RECT& current = placement.rcNormalPosition;
  const auto edges =
      ParsePositions(normal, {current.left, current.top, current.right, current.bottom});
  const RECT stored = HasRepresentableSize(edges) && edges[0] < edges[2]
                          ? RECT{edges[0], edges[1], edges[2], edges[3]}
                          : current;
  const int pixelsPerInch = MonitorDpi(stored);
  if ((!minMax.empty() || !normal.empty()) &&
      reader.LoadNumber(kPixelsPerInch, pixelsPerInch) == pixelsPerInch) {
    placement.flags =
        static_cast<UINT>(reader.LoadNumber(kFlags, static_cast<int>(placement.flags)));
    const auto positions = ParsePositions(minMax, {0, 0, 0, 0});
    placement.ptMinPosition = {positions[0], positions[1]};
    placement.ptMaxPosition = {positions[2], positions[3]};
    if (edges[0] < edges[2]) {
      placement.rcNormalPosition = WithinReach(stored);
      // The window is not shown yet; showing it is the caller's part. Placed on a screen of
      // another scale than the one it was made at, the window takes that scale and the size
      // the system suggests for it; placed once more, it takes the stored size at that scale.
      placement.showCmd = SW_HIDE;
      ::SetWindowPlacement(window_, &placement);
      ::SetWindowPlacement(window_, &placement);
    }
  }

  switch (reader.LoadNumber(kShowCmd, SW_SHOWNORMAL)) {
    case SW_SHOWMAXIMIZED:
      return SW_SHOWMAXIMIZED;
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
      return SW_SHOWMINIMIZED;
    default:
      return SW_SHOWNORMAL;
  }
}

void FormPlacement::Save(bool destroying) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  ::GetWindowPlacement(window_, &placement);
  const int showCmd = ::IsIconic(window_)   ? SW_SHOWMINIMIZED
                      : ::IsZoomed(window_) ? SW_SHOWMAXIMIZED
                                            : SW_SHOWNORMAL;
  const RECT& normal = placement.rcNormalPosition;

  const SectionWriter writer = section_.OpenForWriting();
  writer.StoreNumber(kFormVersion, 0);
  writer.StoreNumber(kFlags, static_cast<int>(placement.flags));
  writer.StoreNumber(kShowCmd, showCmd);
  writer.StoreNumber(kPixelsPerInch, WindowDpi(window_));
  StorePositionText(writer, kMinMaxPos,
                    {placement.ptMinPosition.x, placement.ptMinPosition.y,
                     placement.ptMaxPosition.x, placement.ptMaxPosition.y});
  StorePositionText(writer, kNormPos, {normal.left, normal.top, normal.right, normal.bottom});
  writer.StoreText(kVisible, destroying ? L"1" : L"0");
}

}  // namespace kalvendo
