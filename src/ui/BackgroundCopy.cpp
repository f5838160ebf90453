#include "ui/BackgroundCopy.h"

#include <utility>

namespace kalvendo {

// The window's indicators and boxes, each call carried over to the window's thread.
class BackgroundCopy::OnTheWindowThread : public RunIndicators, public Dialogs {
 public:
  OnTheWindowThread(RunIndicators& indicators, Dialogs& dialogs, OnWindowThread onWindowThread)
      : indicators_(indicators), dialogs_(dialogs), there_(std::move(onWindowThread)) {}

  void EnableCopy() override {
    there_([this] { indicators_.EnableCopy(); });
  }
  void DisableCopy() override {
    there_([this] { indicators_.DisableCopy(); });
  }
  void StartAnimation() override {
    there_([this] { indicators_.StartAnimation(); });
  }
  void StopAnimation() override {
    there_([this] { indicators_.StopAnimation(); });
  }
  void SetStatusText(const std::wstring& text) override {
    there_([this, &text] { indicators_.SetStatusText(text); });
  }
  void ClearStatusText() override {
    there_([this] { indicators_.ClearStatusText(); });
  }
  void DiscardInput() override {
    there_([this] { indicators_.DiscardInput(); });
  }
  void ProcessWaitingMessages() override {
    there_([this] { indicators_.ProcessWaitingMessages(); });
  }

  void ShowError(const std::wstring& text) override {
    there_([this, &text] { dialogs_.ShowError(text); });
  }
  void ShowInformation(const std::wstring& text) override {
    there_([this, &text] { dialogs_.ShowInformation(text); });
  }
  bool Confirm(const std::wstring& text) override {
    bool yes = false;
    there_([this, &text, &yes] { yes = dialogs_.Confirm(text); });
    return yes;
  }
  std::wstring Prompt(const std::wstring& caption, const std::wstring& promptLine,
                      const std::wstring& defaultText, bool masked) override {
    std::wstring entry = defaultText;
    there_([&] { entry = dialogs_.Prompt(caption, promptLine, defaultText, masked); });
    return entry;
  }
  void ShowApplicationError(const std::wstring& text) override {
    there_([this, &text] { dialogs_.ShowApplicationError(text); });
  }

 private:
  RunIndicators& indicators_;
  Dialogs& dialogs_;
  OnWindowThread there_;
};

BackgroundCopy::BackgroundCopy(CopyRequest request, RunIndicators& indicators, Dialogs& dialogs,
                               OnWindowThread onWindowThread, std::function<void()> ended)
    : request_(std::move(request)),
      seams_(std::make_unique<OnTheWindowThread>(indicators, dialogs, std::move(onWindowThread))),
      ended_(std::move(ended)),
      over_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      work_(::CreateThreadpoolWork(&BackgroundCopy::Run, this, nullptr)) {}

BackgroundCopy::~BackgroundCopy() {
  if (work_) ::WaitForThreadpoolWorkCallbacks(work_.get(), FALSE);
}

bool BackgroundCopy::Start() {
  if (!work_ || !over_) {
    RunHere();
    return false;
  }
  ::SubmitThreadpoolWork(work_.get());
  return true;
}

bool BackgroundCopy::Over() const {
  return !over_ || ::WaitForSingleObject(over_.get(), 0) == WAIT_OBJECT_0;
}

void CALLBACK BackgroundCopy::Run(PTP_CALLBACK_INSTANCE, void* context, PTP_WORK) {
  static_cast<BackgroundCopy*>(context)->RunHere();
}

void BackgroundCopy::RunHere() {
  // RunCopy catches every error itself and shows its own box.
  RunCopy(request_, *seams_, *seams_);
  if (over_) ::SetEvent(over_.get());
  ended_();
}

}  // namespace kalvendo
