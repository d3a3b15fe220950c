// Runs the application with one form, as the program does. The first
// argument picks what the form does:
//   wait              shows, prints "shown", and waits for the event loop to end
//   close-on-show     closes itself from its show event, before the loop runs
//   close-from-timer  closes itself from a timer tick, inside the loop
// The form prints "close" each time its close event runs.
#include <cstdio>
#include <cstring>

#include "platform/Toolkit.h"

using namespace platform;

namespace {

bool CloseOnShow = false;
bool CloseFromTimer = false;

class TRunnerForm : public TForm {
public:
  using TForm::TForm;

protected:
  void DesignControls() override {
    SetCaption(u"runner");
    SetClientSize(200, 100);
    auto* Tick = new TTimer(this);
    Tick->SetInterval(20);
    Tick->SetEnabled(true);
    Tick->OnTimer = [this](TObject*) {
      if (CloseFromTimer) Close();
    };
    OnShow = [](TObject* Sender) {
      std::puts("shown");
      std::fflush(stdout);
      if (CloseOnShow) static_cast<TForm*>(Sender)->Close();
    };
    OnClose = [](TObject*, TCloseAction&) {
      std::puts("close");
      std::fflush(stdout);
    };
  }
};

TRunnerForm* RunnerForm = nullptr;

} // namespace

int main(int argc, char** argv) {
  CloseOnShow = argc > 1 && std::strcmp(argv[1], "close-on-show") == 0;
  CloseFromTimer = argc > 1 && std::strcmp(argv[1], "close-from-timer") == 0;
  Application->Initialize();
  Application->CreateForm(RunnerForm);
  Application->Run();
  // Run does not come back on the way out; this is the wrong way.
  std::puts("returned");
  return 3;
}
