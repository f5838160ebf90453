#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/Dialogs.h"
#include "catalogue/ProcedureCatalogue.h"
#include "catalogue/ProcedureView.h"
#include "catalogue/SettingsSection.h"
#include "copy/RunIndicators.h"
#include "lock/EditLock.h"
#include "lock/LockView.h"
#include "ui/AnimatedImage.h"
#include "ui/FilenameEdit.h"
#include "ui/FlatButton.h"
#include "ui/FormPlacement.h"
#include "win/Handles.h"

namespace kalvendo {

// The program's one window, frmMain. Its methods named after a control and an event are the
// event handlers; each runs inside the default error handling, which shows an escaping error in
// the application's error box and ends the handler there.
class TfrmMain : public ProcedureView, public RunIndicators, public LockView {
 public:
  TfrmMain(std::wstring registryPath, std::wstring initialPassword, Dialogs& dialogs);
  ~TfrmMain() override;
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  // Creates the window, hidden, with every control in its initial state; creation runs
  // FormCreate. False when the window cannot be created.
  bool Create(HINSTANCE instance);
  // The first showing: restores the placement, runs FormShow and shows the window, in the
  // stored shown state or else as `showCommand` asks.
  void Show(int showCommand);

  HWND Handle() const noexcept { return window_; }
  // Handles one message of the message loop, with keyboard navigation between the controls.
  void Dispatch(MSG& message);

  // A control by its name ("sbCopy", "fneFajl", ...); null for an unknown name.
  HWND Control(std::wstring_view name) const;
  const AnimatedImage& Animation() const noexcept { return anmKopiranje_; }
  std::wstring StatusText() const { return statusText_; }

  std::int16_t ProcedureCount() const noexcept { return catalogue_.ProcedureCount(); }
  std::int16_t EditAllowed() const noexcept { return lock_->EditAllowed(); }

  // Event handlers.
  void FormCreate();
  void FormShow();
  void cobProceduraCloseUp();
  void sbZapamtiClick();
  void sbNovaClick();
  void sbIzmenaClick();
  void sbUnLockClick();
  void sbCopyClick();
  void sbCloseClick();
  void fneFajlAfterDialog();
  void fneKopiratiUAfterDialog();
  void chkPrepisiAkoPostojiClick();

  // The procedure view.
  void ClearSelector() override;
  void AppendSelectorLine(const std::wstring& line) override;
  int SelectedPosition() const override;
  void SelectPosition(int position) override;
  std::wstring SelectedLineText() const override;
  std::wstring SourcePath() const override;
  std::wstring DestinationPath() const override;
  void SetSourcePath(const std::wstring& path) override;
  void SetDestinationPath(const std::wstring& path) override;
  bool Overwrite() const override;
  void SetOverwrite(bool on) override;
  bool CreateFolder() const override;
  void SetCreateFolder(bool on) override;
  void DisableSave() override;

  // The run indicators.
  void EnableCopy() override;
  void DisableCopy() override;
  void StartAnimation() override;
  void StopAnimation() override;
  void SetStatusText(const std::wstring& text) override;
  void ClearStatusText() override;
  void DiscardInput() override;
  void ProcessWaitingMessages() override;

  // The lock's view.
  void SetCaption(const std::wstring& caption) override;
  void DisableUnlock() override;
  void ShowWaitCursor() override;
  void RestoreCursor() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void OnCommand(int id, int code);
  // The control that had the keyboard focus when the window was last deactivated, and where the
  // focus goes when the window gets it back.
  void RememberFocus();
  HWND FocusTarget() const;
  void OnClose();
  void OnDestroy();
  void SavePlacement(bool destroying);
  // Sets a box and raises its change event when the state changes.
  void SetBox(HWND box, bool on);
  void OnSelectorCommand(int code);
  // Turns the selector's redrawing back on after ClearSelector turned it off.
  void EndSelectorFill();
  FilenameEdit& PathField(int id);
  FlatButton& PictureButton(int id);
  LRESULT OnControlColour(HDC dc, HWND control);

  // Runs a handler inside the default error handling; true when it ended without an error.
  template <typename Handler>
  bool Guarded(Handler&& handler);

  int Scale(int designed) const;

  std::wstring initialPassword_;
  Dialogs& dialogs_;
  SettingsSection section_;

  HWND window_ = nullptr;
  int dpi_ = 96;
  UniqueFont font_;
  UniqueFont selectorFont_;
  UniqueIcon bigIcon_;
  UniqueIcon smallIcon_;

  HWND cobProcedura_ = nullptr;
  FilenameEdit fneFajl_;
  FilenameEdit fneKopiratiU_;
  HWND chkPrepisiAkoPostoji_ = nullptr;
  HWND chkKreirajDirektorijum_ = nullptr;
  FlatButton sbZapamti_;
  FlatButton sbNova_;
  FlatButton sbIzmena_;
  FlatButton sbUnLock_;
  FlatButton sbClose_;
  FlatButton sbCopy_;
  AnimatedImage anmKopiranje_;
  HWND sbMain_ = nullptr;
  HWND tooltips_ = nullptr;
  std::wstring statusText_;

  std::optional<FormPlacement> placement_;
  ProcedureCatalogue catalogue_;
  std::optional<EditLock> lock_;

  // The selector's position whose procedure the fields show, and whether its list is open.
  std::optional<int> shownPosition_;
  bool listOpen_ = false;
  bool selectorFilling_ = false;

  bool placementRestoreFailed_ = false;
  bool placementSaved_ = false;
  HWND focusedControl_ = nullptr;
  bool copyRunning_ = false;
  // Whether Copy is usable once no run holds it: a procedure is selected.
  bool copyUsable_ = false;
  bool closePending_ = false;
  // The cursor that the wait cursor replaced; a shared system cursor, never destroyed.
  HCURSOR cursorBeforeWait_ = nullptr;
};

}  // namespace kalvendo
