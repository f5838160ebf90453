#include "ui/controls/Accessible.h"

#include <ole2.h>
#include <oleacc.h>

#include <atomic>
#include <memory>
#include <utility>

#include "ui/controls/ChildWindow.h"
#include "ui/controls/SystemCalls.h"
#include "win/ScopeExit.h"

namespace kalvendo {

namespace {

// The interfaces' identifiers, as the platform defines them. The toolchain's IID_IAccessible is
// taken from an import library, whose symbol is not the identifier's bytes.
constexpr IID kUnknownInterface = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kDispatchInterface = {
    0x00020400, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kOleWindowInterface = {
    0x00000114, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kAccessibleInterface = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The default actions' names, as Windows gives them to its own buttons and check boxes.
constexpr wchar_t kPress[] = L"Press";
constexpr wchar_t kCheck[] = L"Check";
constexpr wchar_t kUncheck[] = L"Uncheck";

// Another process's calls reach an object of this thread through the thread's message loop
// once the thread is in a single-threaded apartment, so that they run between its messages as
// every other handler does. The thread stays in it for the rest of the run.
void EnterApartment() {
  static const HRESULT entered = late::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  static const ScopeExit leave([] {
    if (SUCCEEDED(entered)) late::CoUninitialize();
  });
}

struct Releaser {
  void operator()(IUnknown* object) const noexcept { object->Release(); }
};
using StandardObject = std::unique_ptr<IAccessible, Releaser>;

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

HRESULT ReturnText(const std::wstring& text, BSTR* result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (text.empty()) return S_FALSE;
  *result = late::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *result ? S_OK : E_OUTOFMEMORY;
}

// Reads a control's text for another process: nothing may escape into the system's code that
// carried the call.
HRESULT ReturnTextOf(HWND control, BSTR* result) noexcept {
  try {
    return ReturnText(WindowText(control), result);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT ReturnNumber(LONG number, VARIANT* result) {
  if (!result) return E_POINTER;
  result->vt = VT_I4;
  result->lVal = number;
  return S_OK;
}

// A control is usable when it and its window are enabled: a modal box disables the window.
bool Usable(HWND control) {
  return ::IsWindowEnabled(control) && ::IsWindowEnabled(::GetAncestor(control, GA_ROOT));
}

// The object a screen reader sees for one control: the facts it was given, and for everything
// else the system's standard object of the control.
class AccessibleControl final : public IAccessible, public IOleWindow {
 public:
  AccessibleControl(HWND control, StandardObject standard, AccessibleFacts facts)
      : control_(control), standard_(std::move(standard)), facts_(std::move(facts)) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    if (id == kUnknownInterface || id == kDispatchInterface || id == kAccessibleInterface) {
      *object = static_cast<IAccessible*>(this);
    } else if (id == kOleWindowInterface) {
      *object = static_cast<IOleWindow*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: the object is reached through IAccessible only.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IOleWindow: the window the object belongs to.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = control_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IAccessible: what the facts say of the control itself.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!IsSelf(child)) return standard_->get_accName(child, name);
    return facts_.name.empty() ? ReturnTextOf(control_, name) : ReturnText(facts_.name, name);
  }

  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child)) return standard_->get_accRole(child, role);
    switch (facts_.kind) {
      case AccessibleFacts::Kind::kComboBox:
        return ReturnNumber(ROLE_SYSTEM_COMBOBOX, role);
      case AccessibleFacts::Kind::kPushButton:
        return ReturnNumber(ROLE_SYSTEM_PUSHBUTTON, role);
      case AccessibleFacts::Kind::kCheckBox:
        return ReturnNumber(ROLE_SYSTEM_CHECKBUTTON, role);
      case AccessibleFacts::Kind::kStatusBar:
        return ReturnNumber(ROLE_SYSTEM_STATUSBAR, role);
      case AccessibleFacts::Kind::kAsIs:
        break;
    }
    return standard_->get_accRole(child, role);
  }

  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!IsSelf(child) || facts_.kind == AccessibleFacts::Kind::kAsIs ||
        facts_.kind == AccessibleFacts::Kind::kComboBox) {
      return standard_->get_accState(child, state);
    }
    LONG bits = 0;
    if (!::IsWindowVisible(control_)) bits |= STATE_SYSTEM_INVISIBLE;
    if (!::IsWindowEnabled(control_)) {
      bits |= STATE_SYSTEM_UNAVAILABLE;
    } else if (facts_.focusable) {
      bits |= STATE_SYSTEM_FOCUSABLE;
    }
    if (facts_.focusable && ::GetFocus() == control_) bits |= STATE_SYSTEM_FOCUSED;
    if (Checked()) bits |= STATE_SYSTEM_CHECKED;
    return ReturnNumber(bits, state);
  }

  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    if (!IsSelf(child) || facts_.shortcut.empty()) {
      return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    return ReturnText(facts_.shortcut, shortcut);
  }

  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!IsSelf(child) || !Pressable()) return standard_->get_accDefaultAction(child, action);
    const wchar_t* name = kPress;
    if (facts_.kind == AccessibleFacts::Kind::kCheckBox) name = Checked() ? kUncheck : kCheck;
    return ReturnText(name, action);
  }

  // A click, as the mouse gives it: posted, so that a command that opens a box does not hold
  // the screen reader's call until the box is closed; refused while the control is unusable.
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!IsSelf(child) || !Pressable()) return standard_->accDoDefaultAction(child);
    if (!Usable(control_)) return E_FAIL;
    return ::PostMessageW(control_, BM_CLICK, 0, 0) ? S_OK : E_FAIL;
  }

  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    if (!IsSelf(child)) return standard_->accLocation(left, top, width, height, child);
    if (!left || !top || !width || !height) return E_POINTER;
    RECT rect{};
    ::GetWindowRect(control_, &rect);
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
  }

  // IAccessible: everything else is the system's.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (IsSelf(child) && facts_.kind == AccessibleFacts::Kind::kComboBox) {
      return ReturnTextOf(control_, value);
    }
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return standard_->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  ~AccessibleControl() = default;

  bool Pressable() const {
    return facts_.kind == AccessibleFacts::Kind::kPushButton ||
           facts_.kind == AccessibleFacts::Kind::kCheckBox;
  }

  bool Checked() const {
    return facts_.kind == AccessibleFacts::Kind::kCheckBox &&
           ::SendMessageW(control_, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  std::atomic<ULONG> references_ = 1;
  HWND control_;
  StandardObject standard_;
  AccessibleFacts facts_;
};

}  // namespace

std::optional<LRESULT> AnswerGetObject(HWND control, WPARAM wParam, LPARAM lParam,
                                       const AccessibleFacts& facts) {
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return std::nullopt;
  EnterApartment();
  IAccessible* standard = nullptr;
  if (FAILED(late::CreateStdAccessibleObject(control, OBJID_CLIENT, kAccessibleInterface,
                                             reinterpret_cast<void**>(&standard)))) {
    return std::nullopt;
  }
  auto* object = new AccessibleControl(control, StandardObject(standard), facts);
  const LRESULT result =
      late::LresultFromObject(kAccessibleInterface, wParam, static_cast<IAccessible*>(object));
  object->Release();
  return result;
}

}  // namespace kalvendo
