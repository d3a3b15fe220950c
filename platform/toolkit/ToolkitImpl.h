// Private parts of the toolkit: the Qt objects behind the components of
// platform/Toolkit.h. Only the toolkit's own sources (and the toolkit's
// tests, which drive the real widgets) include this header.
#pragma once

#include <QString>
#include <QWidget>

#include <exception>
#include <string>

#include "platform/Toolkit.h"

class QCloseEvent;

namespace platform {

inline QString ToQString(const std::u16string& Text) { return QString::fromStdU16String(Text); }
inline std::u16string FromQString(const QString& Text) { return Text.toStdU16String(); }

// The top-level window of a form. Its whole area is the form's client area;
// the frame belongs to the window manager.
class FormWidget final : public QWidget {
public:
  explicit FormWidget(TForm* Form);

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  TForm* FForm;
};

struct TForm::Impl {
  explicit Impl(TForm* Form) : Widget(new FormWidget(Form)) {}
  ~Impl() { delete Widget; }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  FormWidget* Widget;
  TFormBorderStyle BorderStyle = TFormBorderStyle::Sizeable;
  TFormPosition Position = TFormPosition::DefaultPosOnly;
  bool ShownOnce = false;
  int ClientWidth = 640;
  int ClientHeight = 480;
};

// A control's widget, created by the control's class and parented to the
// form's client area by TControl. The control owns it: its destructor
// deletes the widget, which unhooks it from the form's widget first, so Qt
// never deletes it a second time (a form deletes its controls before its own
// widget).
struct TControl::Impl {
  explicit Impl(QWidget* W) : Widget(W) {}
  virtual ~Impl() { delete Widget; }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  QWidget* Widget;
};

// Stops every live timer (the first step of terminating the application).
void StopAllTimers();

// Runs a handler of the user's code from inside Qt's event delivery. An
// exception must not cross Qt's event loop: it is reported on the standard
// error stream and the loop goes on, as an unhandled exception in an event
// handler would be reported by the application object.
template <class F>
void RunHandler(F&& Handler) noexcept;

void ReportHandlerException(const char* What) noexcept;

template <class F>
void RunHandler(F&& Handler) noexcept {
  try {
    Handler();
  } catch (const std::exception& E) {
    ReportHandlerException(E.what());
  } catch (...) {
    ReportHandlerException("unknown exception");
  }
}

} // namespace platform
