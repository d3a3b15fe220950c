// Forms and the common part of controls. Controls sit at absolute positions
// in the form's client area (no layouts), so they keep their places and
// sizes when the window is resized.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

#include "platform/toolkit/ToolkitImpl.h"

namespace platform {

// --- FormWidget ---------------------------------------------------------------

FormWidget::FormWidget(TForm* Form) : QWidget(nullptr), FForm(Form) {}

// Every way of closing (the window's close button, TForm::Close) comes here.
void FormWidget::closeEvent(QCloseEvent* Event) {
  // OnClose starts from caHide and may change it. caNone keeps the window open, and caMinimize
  // minimizes it instead of closing, by ignoring the event. caHide and caFree both go on to accept
  // the event, which hides the widget; this function deletes nothing.
  TCloseAction Action = TCloseAction::caHide;
  if (FForm->OnClose) FForm->OnClose(FForm, Action);
  switch (Action) {
  case TCloseAction::caNone:
    Event->ignore();
    return;
  case TCloseAction::caMinimize:
    Event->ignore();
    showMinimized();
    return;
  case TCloseAction::caHide:
  case TCloseAction::caFree:
    break;
  }
  Event->accept();
  // Only the main form's close ends the application, through MainFormClosed; closing any other
  // form just hides it.
  if (Application->MainForm() == FForm) Application->MainFormClosed();
}

// --- TForm --------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TComponent(AOwner), FImpl(std::make_unique<Impl>(this)) {
  // Sizes the new widget to the default client size kept in Impl, so the widget and the stored
  // size agree before any SetClientSize.
  FImpl->Widget->resize(FImpl->ClientWidth, FImpl->ClientHeight);
}

TForm::~TForm() {
  // The controls hold child widgets of this form's widget: they go first,
  // each deleting its own widget.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  // Clears the application's main-form pointer, so a later MainForm() comparison in closeEvent
  // never matches a deleted form.
  if (Application->FMainForm == this) Application->FMainForm = nullptr;
}

void TForm::SetCaption(const std::u16string& Caption) { FImpl->Widget->setWindowTitle(ToQString(Caption)); }

std::u16string TForm::Caption() const { return FromQString(FImpl->Widget->windowTitle()); }

// The size is stored as well as applied, so that a later SetBorderStyle can apply it again.
void TForm::SetClientSize(int Width, int Height) {
  FImpl->ClientWidth = Width;
  FImpl->ClientHeight = Height;
  if (FImpl->BorderStyle == TFormBorderStyle::Sizeable) {
    FImpl->Widget->resize(Width, Height);
  } else {
    // Non-sizeable styles pin the minimum and maximum to this size, so the user cannot resize the
    // window.
    FImpl->Widget->setFixedSize(Width, Height);
  }
}

// These read the widget, not the stored size, so a user's resize of a Sizeable form shows up here.
int TForm::ClientWidth() const { return FImpl->Widget->width(); }
int TForm::ClientHeight() const { return FImpl->Widget->height(); }

void TForm::SetBorderStyle(TFormBorderStyle Style) {
  FImpl->BorderStyle = Style;
  QWidget* W = FImpl->Widget;
  W->setWindowFlag(Qt::FramelessWindowHint, Style == TFormBorderStyle::None);
  if (Style == TFormBorderStyle::Sizeable) {
    // Lifting both limits undoes an earlier setFixedSize from a non-sizeable style.
    W->setMinimumSize(0, 0);
    W->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    W->resize(FImpl->ClientWidth, FImpl->ClientHeight);
  } else {
    W->setFixedSize(FImpl->ClientWidth, FImpl->ClientHeight);
  }
}

TFormBorderStyle TForm::BorderStyle() const { return FImpl->BorderStyle; }

// Position is read only by Show, and only before the first show, so setting it afterwards moves
// nothing.
void TForm::SetPosition(TFormPosition Position) { FImpl->Position = Position; }

TFormPosition TForm::Position() const { return FImpl->Position; }

void TForm::Build() {
  // Controls are built first, so OnCreate can use them.
  DesignControls();
  if (OnCreate) OnCreate(this);
}

void TForm::Show() {
  QWidget* W = FImpl->Widget;
  if (!FImpl->ShownOnce && FImpl->Position == TFormPosition::ScreenCenter) {
    if (QScreen* Screen = QGuiApplication::primaryScreen()) {
      QRect Area = Screen->availableGeometry();
      // Example: an available area of 1920x1040 at the origin has its centre at (959, 519); a
      // 400x300 form moves to (759, 369).
      W->move(Area.center() - QPoint(W->width() / 2, W->height() / 2));
    }
  }
  W->show();
  // OnShow runs only after the first show; later Show calls only show the widget again.
  if (!FImpl->ShownOnce) {
    FImpl->ShownOnce = true;
    if (OnShow) OnShow(this);
  }
}

bool TForm::Visible() const { return FImpl->Widget->isVisible(); }

// Goes through closeEvent, so OnClose and the main-form rule apply just as to the window's close
// button.
void TForm::Close() { FImpl->Widget->close(); }

bool TForm::SaveToPng(const std::u16string& FileName) const {
  QPixmap Picture = FImpl->Widget->grab();
  // An empty grab returns false without writing a file; otherwise the result is whether the PNG
  // could be saved.
  return !Picture.isNull() && Picture.save(ToQString(FileName), "PNG");
}

// --- TControl -----------------------------------------------------------------

TControl::TControl(TForm* AOwner, std::unique_ptr<Impl> Implementation)
    : TComponent(AOwner), FImpl(std::move(Implementation)) {
  // A control without a form gets no parent widget and is not shown.
  if (AOwner != nullptr) {
    FImpl->Widget->setParent(AOwner->GetImpl()->Widget);
    FImpl->Widget->show(); // shown whenever its form is
  }
}

TControl::~TControl() = default;

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
  FImpl->Widget->setGeometry(Left, Top, Width, Height);
}

int TControl::Left() const { return FImpl->Widget->x(); }
int TControl::Top() const { return FImpl->Widget->y(); }
int TControl::Width() const { return FImpl->Widget->width(); }
int TControl::Height() const { return FImpl->Widget->height(); }

void TControl::SetTabOrder(int TabOrder) {
  FTabOrder = TabOrder;
  TComponent* Form = Owner();
  if (Form == nullptr) return;
  // Rebuild the form's focus chain: ascending tab order, creation order
  // among equals; controls without a tab order keep their places after.
  std::vector<TControl*> Controls;
  for (int I = 0; I < Form->ComponentCount(); ++I) {
    // Only controls with a tab order of zero or more join the chain; negative values mean none.
    if (auto* C = dynamic_cast<TControl*>(Form->Components(I)); C != nullptr && C->FTabOrder >= 0) {
      Controls.push_back(C);
    }
  }
  // Example: A(2), B(0), C(2), created in that order, become the chain B, A, C, since the stable
  // sort keeps A before C.
  std::stable_sort(Controls.begin(), Controls.end(),
                   [](const TControl* A, const TControl* B) { return A->FTabOrder < B->FTabOrder; });
  for (std::size_t I = 1; I < Controls.size(); ++I) {
    QWidget::setTabOrder(Controls[I - 1]->FImpl->Widget, Controls[I]->FImpl->Widget);
  }
}

} // namespace platform
