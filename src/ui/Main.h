#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/ProcedureCatalogue.h"
#include "lock/EditLock.h"
#include "settings/SettingsSection.h"
#include "shared/Dialogs.h"
#include "shared/LockView.h"
#include "shared/ProcedureView.h"
#include "shared/RunIndicators.h"
#include "ui/BackgroundCopy.h"
#include "ui/FormPlacement.h"
#include "ui/controls/AnimatedImage.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/FilenameEdit.h"
#include "ui/controls/FlatButton.h"
#include "ui/controls/Selector.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Window.h"
#include "win/Handles.h"

namespace kalvendo {

using UniqueAccelerators = UniqueHandleOf<HACCEL, ::DestroyAcceleratorTable>;

// The program's one window, frmMain. Its methods named after a control and an event are the
// event handlers; each control raises its own (the control table in MainControls.cpp says which).
// Every picture button has a key that works as its click (the control table says which).
// An error that escapes a handler ends it there and is shown by the default error handling, the
// application's error box (Window's boundary catches it). A copy runs on a thread of its own
// (BackgroundCopy); the window's code, its part of the run included, runs on the window's thread.
class TfrmMain : public Window<TfrmMain>,
                 public ProcedureView,
                 public RunIndicators,
                 public LockView {
 public:
  TfrmMain(std::wstring registryPath, std::wstring initialPassword, Dialogs& dialogs);
  ~TfrmMain() override;

  // Creates the window, hidden, with every control in its initial state, at the screen's scale;
  // creation runs FormCreate. False when the window cannot be created.
  bool Create(HINSTANCE instance);
  // The same at the scale of a screen of `dpi` pixels per inch (tests, which have one screen).
  bool Create(HINSTANCE instance, int dpi);
  // The first showing: restores the placement, runs FormShow and shows the window, in the
  // stored shown state or else as `showCommand` asks.
  void Show(int showCommand);

  // The next message for the message loop, as GetMessageW gives it; false for WM_QUIT. While a
  // copy runs, keys and clicks are not taken: they wait for the run's one pass over waiting
  // messages, or to be thrown away when it ends, while everything else (drawing, what the system
  // and the run send) goes on.
  bool NextMessage(MSG& message);
  // Handles one message of the message loop, with keyboard navigation between the controls and
  // the buttons' keys.
  void Dispatch(MSG& message);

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
  // For the copy run and the lock alike.
  void DiscardInput() override;
  void ProcessWaitingMessages() override;

  // The lock's view.
  void SetCaption(const std::wstring& caption) override;
  void DisableUnlock() override;
  void ShowWaitCursor() override;
  void RestoreCursor() override;

 private:
  friend class Window<TfrmMain>;
  // Tests and benchmarks look inside: a control by its name, the animation, the status text
  // (Wine cannot read back a simple status bar's text), the window's two fields, whether a copy
  // runs.
  friend struct TfrmMainInside;
  struct Key;
  struct ControlRow;
  class ControlFactory;
  // The controls as designed, one row each, with the handler each one's event raises.
  static std::span<const ControlRow> Controls();

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // A button's key pressed in the window: acts as the button's click. False for any other
  // message, which is left to the dialog manager.
  bool PressKeyOfButton(MSG& message);
  // Shows an error that escaped a handler, or a control's message, in the application's box.
  void OnEscapedError(const std::exception_ptr& error) noexcept;
  // Runs `work` on the window's thread and waits for it: at once on that thread, else through a
  // message to the window. An error it raises is raised again on the calling thread.
  void OnWindowThread(const std::function<void()>& work);
  // The copy's thread has ended its run.
  void OnCopyRunEnded();
  // Waits until a copy that runs is over, taking the messages it sends meanwhile.
  void WaitForTheRun();
  // A control by its name in the control table; null for an unknown name.
  HWND Control(std::wstring_view name) const;
  // Makes the controls from the control table, in their initial states and focus order.
  void CreateControls();
  // The window moved to a screen of `dpi` pixels per inch: the fonts, pictures and icons made
  // anew, every control laid out again from the design, and the window moved to `suggested`
  // (screen pixels), where the system wants it.
  void OnDpiChanged(int dpi, const RECT& suggested);
  // The fonts at the window's scale.
  void MakeFonts();
  // The window's icons at its scale, as the title bar and the task switcher show them.
  void SetIcons();
  // The control that had the keyboard focus when the window was last deactivated, and where the
  // focus goes when the window gets it back.
  void RememberFocus();
  HWND FocusTarget() const;
  void OnClose();
  void OnDestroy();
  void SavePlacement(bool destroying);
  LRESULT OnControlColour(HDC dc, HWND control);
  HWND Item(int id) const { return ::GetDlgItem(window_, id); }

  // Runs `work`, showing an error that escapes it as the default error handling does; true when
  // it ended without one. For what must go on after an error: the showing and the closing.
  template <typename Work>
  bool Guarded(Work&& work);

  int Scale(int designed) const;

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

  std::wstring initialPassword_;
  Dialogs& dialogs_;
  SettingsSection section_;

  int dpi_ = 96;
  UniqueFont font_;
  UniqueFont selectorFont_;
  // Icons made for a scale other than the one the window started at; the class's until then.
  UniqueIcon bigIcon_;
  UniqueIcon smallIcon_;

  // The controls with behaviour of their own; the labels are plain.
  Selector cobProcedura_;
  FilenameEdit fneFajl_;
  FilenameEdit fneKopiratiU_;
  CheckBox chkPrepisiAkoPostoji_;
  CheckBox chkKreirajDirektorijum_;
  FlatButton sbZapamti_;
  FlatButton sbNova_;
  FlatButton sbIzmena_;
  FlatButton sbUnLock_;
  FlatButton sbClose_;
  FlatButton sbCopy_;
  AnimatedImage anmKopiranje_;
  StatusBar sbMain_;
  HWND tooltips_ = nullptr;
  // The buttons' keys, made from the control table with the controls.
  UniqueAccelerators buttonKeys_;

  std::optional<FormPlacement> placement_;
  ProcedureCatalogue catalogue_;
  std::optional<EditLock> lock_;

  bool placementRestoreFailed_ = false;
  bool placementSaved_ = false;
  HWND focusedControl_ = nullptr;
  // The copy that runs; none between runs.
  std::unique_ptr<BackgroundCopy> copyRun_;
  // Whether Copy is usable once no run holds it: a procedure is selected.
  bool copyUsable_ = false;
  bool closePending_ = false;
  // The cursor that the wait cursor replaced; a shared system cursor, never destroyed.
  HCURSOR cursorBeforeWait_ = nullptr;
};

}  // namespace kalvendo
