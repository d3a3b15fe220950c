// Component ownership and the application object: the process's one
// QApplication, the registered forms, the event loop and the way out.
#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/toolkit/ToolkitImpl.h"

namespace platform {

// --- TComponent ---------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner != nullptr) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
  // Owned components go first, the last created first. Each one unhooks
  // itself from this list in its own destructor.
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::RemoveComponent(TComponent* Child) {
  auto It = std::find(FComponents.rbegin(), FComponents.rend(), Child);
  if (It != FComponents.rend()) FComponents.erase(std::next(It).base());
}

// --- Application --------------------------------------------------------------

namespace {

// The process's QApplication; created by Initialize, destroyed on the way out.
QApplication* QtApp = nullptr;
// Whether Run's event loop is running. Only that loop is ended when the main
// form closes: QCoreApplication::exit would also make every later local
// event loop (ProcessMessagesFor) return at once.
bool MainLoopRunning = false;

// Qt keeps pointers to argc and argv for the life of the application object.
int QtArgc = 1;
char QtArgv0[] = "vessmorin";
char* QtArgv[] = {QtArgv0, nullptr};

QtMessageHandler PreviousMessageHandler = nullptr;
// Read by the message filter on whichever thread logs.
std::atomic<bool> CreatingQtApp = false;

// Headless runs (the offscreen platform plugin, no desktop session) make Qt
// warn about what such a run does not have: window-manager features the
// plugin lacks, and, while the platform is set up, a session without a
// runtime folder. Those warnings are noise; every other message goes on to
// Qt's own handler.
void FilterQtMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type == QtWarningMsg) {
    if (Message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (CreatingQtApp && Message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  }
  if (PreviousMessageHandler != nullptr) PreviousMessageHandler(Type, Context, Message);
}

// SIGINT and SIGTERM: the handler writes one byte into a pipe; a socket
// notifier on the pipe's read end ends the event loop on the UI thread.
int SignalPipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int) {
  const int SavedErrno = errno;
  const char Byte = 'q';
  [[maybe_unused]] ssize_t Written = ::write(SignalPipe[1], &Byte, 1);
  errno = SavedErrno;
}

void InstallQuitSignals() {
  if (SignalPipe[0] >= 0) return;
  if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* Notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QtApp);
  QObject::connect(Notifier, &QSocketNotifier::activated, [] {
    char Buffer[16];
    while (::read(SignalPipe[0], Buffer, sizeof Buffer) > 0) {
    }
    // No handler of the program runs once the quit has been asked for.
    StopAllTimers();
    QCoreApplication::exit(0);
  });
  struct sigaction Action;
  std::memset(&Action, 0, sizeof Action);
  Action.sa_handler = OnQuitSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  // A signal that the program was started with ignored stays ignored, as a
  // background job's SIGINT is.
  for (const int Signal : {SIGINT, SIGTERM}) {
    struct sigaction Old;
    if (::sigaction(Signal, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN) continue;
    ::sigaction(Signal, &Action, nullptr);
  }
}

// The application object lives for the whole process and is never
// destroyed: at static destruction Qt has already torn down global state
// that a QApplication or a widget needs on its way out. Forms and the
// QApplication left at exit stay reachable and are reclaimed with the
// process; the program's own way out (Terminate) frees them in order.
union TApplicationStorage {
  TApplicationStorage() { new (&Object) TApplication(); }
  ~TApplicationStorage() {}
  TApplication Object;
};
TApplicationStorage TheApplication;

} // namespace

// The address is a constant, so Application is valid even during static
// initialisation.
TApplication* Application = &TheApplication.Object;

void ReportHandlerException(const char* What) noexcept {
  std::fputs("Unhandled exception in an event handler: ", stderr);
  std::fputs(What, stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { DestroyForms(); }

void TApplication::Initialize() {
  if (QtApp != nullptr) return;
  PreviousMessageHandler = qInstallMessageHandler(FilterQtMessages);
  CreatingQtApp = true;
  QtApp = new QApplication(QtArgc, QtArgv);
  CreatingQtApp = false;
  QCoreApplication::setApplicationName(QStringLiteral("vessmorin"));
  // The application ends when its main form closes, not when the last
  // visible window goes.
  QtApp->setQuitOnLastWindowClosed(false);
}

void TApplication::RegisterForm(std::function<TForm*()> Factory) { FFactories.push_back(std::move(Factory)); }

void TApplication::CreateForms() {
  Initialize();
  FTerminated = false;
  // Taken out first, so that a failing factory leaves nothing registered.
  std::vector<std::function<TForm*()>> Factories = std::move(FFactories);
  FFactories.clear();
  TForm* First = nullptr;
  for (auto& Factory : Factories) {
    TForm* Form = Factory();
    if (First == nullptr) First = Form;
  }
  if (First == nullptr) return;
  FMainForm = First;
  FMainForm->Show();
}

void TApplication::Run() {
  // The quit signals are caught from before the forms exist: one that comes
  // while they are created ends the loop as soon as it starts.
  Initialize();
  InstallQuitSignals();
  CreateForms();
  if (!FTerminated) {
    MainLoopRunning = true;
    QCoreApplication::exec();
    MainLoopRunning = false;
  }
  Terminate();
}

void TApplication::Terminate() {
  FTerminated = true;
  StopAllTimers();
  DestroyForms();
  delete QtApp;
  QtApp = nullptr;
  std::fflush(nullptr);
  std::exit(0);
}

// Nothing of the program runs after the main form's close event: its timers
// stop before the event loop gets another turn.
void TApplication::MainFormClosed() {
  FTerminated = true;
  StopAllTimers();
  if (MainLoopRunning) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
  if (QtApp == nullptr) return;
  // Two passes: Qt widgets answer some events with queued follow-ups (a
  // scroll area shows or hides its scroll bars that way), which belong to
  // the same round of messages.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::ProcessMessagesFor(int Milliseconds) {
  if (QtApp == nullptr) return;
  QEventLoop Loop;
  QTimer::singleShot(std::max(0, Milliseconds), Qt::PreciseTimer, &Loop, &QEventLoop::quit);
  Loop.exec();
}

void TApplication::DestroyForms() {
  FMainForm = nullptr;
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

} // namespace platform
