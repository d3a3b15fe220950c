// The window's design, creation and close.
#include "station/Unitvessmorinmac.h"

#include "platform/SysUtils.h"

namespace Unitvessmorinmac {

using platform::TButton;
using platform::TMemo;
using platform::TTimer;

TForm1::TForm1(platform::TComponent* AOwner) : platform::TForm(AOwner) {}

// The window as designed. Controls are created in the design's order, which
// differs from the order of the fields they land in; every position and size
// is relative to the client area, and nothing is aligned or anchored.
void TForm1::DesignControls() {
  SetName(u"Form1");
  SetCaption(u"Vessmorin vers 1.7");
  SetClientSize(924, 480);
  SetBorderStyle(platform::TFormBorderStyle::Sizeable);
  SetPosition(platform::TFormPosition::DefaultPosOnly);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

  Memo1 = new TMemo(this);
  Memo1->SetName(u"Memo1");
  Memo1->SetBounds(16, 40, 897, 153);
  Memo1->SetTabOrder(1);

  // "Read Data" runs the same handler as the read timer.
  Button1 = new TButton(this);
  Button1->SetName(u"Button1");
  Button1->SetBounds(120, 8, 80, 22);
  Button1->SetText(u"Read Data");
  Button1->SetTabOrder(2);
  Button1->OnClick = [this](TObject* Sender) { readdataClick(Sender); };

  Memo2 = new TMemo(this);
  Memo2->SetName(u"Memo2");
  Memo2->SetBounds(16, 208, 897, 248);
  Memo2->SetTabOrder(5);

  Timer1 = new TTimer(this);
  Timer1->SetName(u"Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(500);
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };

  Button5 = new TButton(this);
  Button5->SetName(u"Button5");
  Button5->SetBounds(24, 8, 80, 22);
  Button5->SetText(u"Open");
  Button5->SetTabOrder(12);
  Button5->OnClick = [this](TObject* Sender) { openClick(Sender); };

  Button6 = new TButton(this);
  Button6->SetName(u"Button6");
  Button6->SetBounds(216, 8, 80, 22);
  Button6->SetText(u"Write Data");
  Button6->SetTabOrder(16);
  Button6->OnClick = [this](TObject* Sender) { writeClick(Sender); };

  Timer2 = new TTimer(this);
  Timer2->SetName(u"Timer2");
  Timer2->SetEnabled(false);
  Timer2->SetInterval(100);
  Timer2->OnTimer = [this](TObject* Sender) { readdataClick(Sender); };
}

// Creates the one device object and lists the HID devices once. Nothing is
// caught: when the library cannot be loaded or initialised, or the listing
// fails, the window is never built and the program ends.
void TForm1::FormCreate(TObject*) {
  minrecordlength = 0;
  stationhid = new Hid::THid;
  hiddevices = stationhid->Enumerate(0, 0);
  Memo1->AniCalculations->SetAutoShowing(false);
  Memo2->AniCalculations->SetAutoShowing(false);
  // Taken as it is: the folder is neither checked nor created here.
  datafolder = platform::GetHomeFolder() + u"/Documents/merrowick/";
}

// Closing releases nothing: the station stays open and the library
// initialised until the process ends.
void TForm1::FormClose(TObject*, TCloseAction&) {}

void TForm1::Button1Click(TObject*) {}
void TForm1::Button3Click(TObject*) {}
void TForm1::Button4Click(TObject*) {}

} // namespace Unitvessmorinmac
