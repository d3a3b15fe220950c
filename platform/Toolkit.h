// The window toolkit: application object, form, memo, push button and timer.
// Implemented on Qt 6 Widgets in toolkit/; no Qt type shows in this header.
//
// Ownership follows the component model: a component created with an owner
// is destroyed by that owner (in reverse order of creation). Controls created
// with a form as owner sit on that form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TObject {
public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class TComponent : public TObject {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const std::u16string& Name() const { return FName; }
  void SetName(std::u16string Name) { FName = std::move(Name); }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const { return FComponents.at(Index); }

private:
  void RemoveComponent(TComponent* Child);
  TComponent* FOwner;
  std::u16string FName;
  std::vector<TComponent*> FComponents;
};

class TForm;

// A visual control on a form. Positions and sizes are in the toolkit's units
// (device-independent pixels) relative to the form's client area.
class TControl : public TComponent {
public:
  ~TControl() override;
  void SetBounds(int Left, int Top, int Width, int Height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // Keyboard focus order among the form's controls: lower first.
  void SetTabOrder(int TabOrder);
  int TabOrder() const { return FTabOrder; }

  struct Impl;
  Impl* GetImpl() const { return FImpl.get(); }

protected:
  TControl(TForm* AOwner, std::unique_ptr<Impl> Implementation);

private:
  std::unique_ptr<Impl> FImpl;
  int FTabOrder = -1;
};

// The lines of a memo.
class TStrings {
public:
  virtual ~TStrings() = default;
  virtual void Add(const std::u16string& S) = 0;
  virtual void Clear() = 0;
  virtual int Count() const = 0;
  virtual std::u16string Get(int Index) const = 0;
};

// Scrolling settings of a memo. AutoShowing true shows the scroll bars only
// while the pane scrolls; false keeps both shown.
class TAniCalculations {
public:
  virtual ~TAniCalculations() = default;
  virtual void SetAutoShowing(bool Value) = 0;
  virtual bool AutoShowing() const = 0;
};

// Multi-line read-only text pane built for very long lives: lines sit in a
// compact store and only the visible ones are painted. No word wrap. The user
// can scroll, select lines and copy them.
class TMemo : public TControl {
public:
  explicit TMemo(TForm* AOwner);
  ~TMemo() override;

  TStrings* const Lines;
  TAniCalculations* const AniCalculations;

  // Counted: lines added between the outermost BeginUpdate and its matching
  // EndUpdate show when that EndUpdate runs.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const;
  // How many lines the view presents now (lags Lines->Count() while updating).
  int DisplayedLineCount() const;
  // Whether each scroll bar is shown now.
  bool HorizontalScrollBarShown() const;
  bool VerticalScrollBarShown() const;
  bool WordWrap() const { return false; }
};

class TButton : public TControl {
public:
  explicit TButton(TForm* AOwner);
  ~TButton() override;
  void SetText(const std::u16string& Text);
  std::u16string Text() const;
  TNotifyEvent OnClick;
  // Clicks the button as the user would (through the toolkit's own button).
  void Click();
};

// Periodic timer on the user-interface thread. Switching it on starts a
// fresh period.
class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  void SetInterval(int Milliseconds);
  int Interval() const;
  void SetEnabled(bool Enabled);
  bool Enabled() const;
  TNotifyEvent OnTimer;

  struct Impl;

private:
  std::unique_ptr<Impl> FImpl;
};

enum class TFormBorderStyle { None, Single, Sizeable };
enum class TFormPosition { Designed, Default, DefaultPosOnly, DefaultSizeOnly, ScreenCenter };

class TForm : public TComponent {
public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  void SetCaption(const std::u16string& Caption);
  std::u16string Caption() const;
  void SetClientSize(int Width, int Height);
  int ClientWidth() const;
  int ClientHeight() const;
  void SetBorderStyle(TFormBorderStyle Style);
  TFormBorderStyle BorderStyle() const;
  void SetPosition(TFormPosition Position);
  TFormPosition Position() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;

  // Builds the form from its design (DesignControls), then runs OnCreate.
  void Build();
  // Shows the form; the first show runs OnShow.
  void Show();
  bool Visible() const;
  // As the user's close button: runs OnClose once with caHide; a main form
  // then ends the application.
  void Close();
  // Renders the form as it is now into a PNG file; true on success.
  bool SaveToPng(const std::u16string& FileName) const;

  struct Impl;
  Impl* GetImpl() const { return FImpl.get(); }

protected:
  // Creates the controls and binds the events of the form's design.
  virtual void DesignControls() {}

private:
  std::unique_ptr<Impl> FImpl;
};

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // Sets up the toolkit (the process's one Qt application object).
  void Initialize();

  // Registers a window class with the variable that is to receive its
  // instance; the window is created when the application runs.
  template <class TFormClass>
  void CreateForm(TFormClass*& Reference) {
    RegisterForm([this, &Reference]() -> TForm* {
      auto* Form = new TFormClass(this);
      Reference = Form; // stored at once, before the design is built
      try {
        Form->Build();
      } catch (...) {
        Reference = nullptr;
        delete Form;
        throw;
      }
      return Form;
    });
  }

  // Creates the registered windows, makes the first the main window and
  // shows it, then runs the event loop. When the main window closes or the
  // platform asks the program to quit (SIGINT, SIGTERM), terminates: timers
  // stop, the windows are destroyed and the process exits with status 0.
  // An exception while the windows are created leaves Run.
  void Run();
  // The way out: stops all timers, destroys the windows and the toolkit,
  // flushes the standard streams and ends the process with status 0.
  void Terminate();
  TForm* MainForm() const { return FMainForm; }

  // Used by Run, and by tests and tools that drive the window themselves.
  void CreateForms();
  void ProcessMessages();
  void ProcessMessagesFor(int Milliseconds);
  void DestroyForms();
  bool Terminated() const { return FTerminated; }

private:
  friend class TForm;
  friend class FormWidget;
  // The main form has closed: the event loop ends (Terminated() is true).
  void MainFormClosed();
  void RegisterForm(std::function<TForm*()> Factory);
  std::vector<std::function<TForm*()>> FFactories;
  TForm* FMainForm = nullptr;
  bool FTerminated = false;
};

// The process's application object.
extern TApplication* Application;

} // namespace platform
