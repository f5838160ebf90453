#include "unattended/EventLog.h"

#include <windows.h>

#include <string>

#include "Events.h"

namespace kalvendo {

namespace {

constexpr wchar_t kSource[] = L"Kalvendo";

// The event source's handle, given back once the event is written.
class EventSource {
 public:
  EventSource() : handle_(::RegisterEventSourceW(nullptr, kSource)) {}
  ~EventSource() {
    if (handle_) ::DeregisterEventSource(handle_);
  }
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;

  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::optional<RunEvent> EventOf(ExitCode code) {
  switch (code) {
    case ExitCode::kSourceMissing:
    case ExitCode::kDestinationExists:
    case ExitCode::kFolderMissing:
    case ExitCode::kCopyFailed:
    case ExitCode::kNoSuchProcedure:
    case ExitCode::kStoreError:
      return RunEvent{EVENTLOG_ERROR_TYPE, KALVENDO_EVENT_NOT_COPIED};
    case ExitCode::kLogNotWritten:
      return RunEvent{EVENTLOG_WARNING_TYPE, KALVENDO_EVENT_LOG_NOT_WRITTEN};
    case ExitCode::kDone:
    case ExitCode::kWrongArguments:
    case ExitCode::kNotStarted:
      return std::nullopt;
  }
  return std::nullopt;
}

void ReportRun(ExitCode code, std::wstring_view word, std::wstring_view procedure,
               std::wstring_view message) {
  const auto event = EventOf(code);
  if (!event) return;
  const EventSource source;
  if (!source.Get()) return;
  const std::wstring strings[] = {std::wstring(word), std::wstring(procedure),
                                  std::wstring(message)};
  const wchar_t* pointers[] = {strings[0].c_str(), strings[1].c_str(), strings[2].c_str()};
  ::ReportEventW(source.Get(), event->type, 0, event->id, nullptr,
                 static_cast<WORD>(std::size(pointers)), 0, pointers, nullptr);
}

}  // namespace kalvendo
