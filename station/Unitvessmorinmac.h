// The main window of the station decoder and the unit-level state that all
// of its handlers share. State lives here, not in the window object, and
// starts zeroed: empty texts, null references, numbers 0.
#pragma once

#include <cstdint>
#include <string>

#include "hid/Hid.h"
#include "platform/Toolkit.h"

namespace Unitvessmorinmac {

using platform::TCloseAction;
using platform::TObject;

class TForm1 : public platform::TForm {
public:
  explicit TForm1(platform::TComponent* AOwner);

  // Controls, in declaration order.
  platform::TMemo* Memo1 = nullptr;   // upper pane: current record, log, errors
  platform::TButton* Button1 = nullptr; // "Read Data"
  platform::TTimer* Timer1 = nullptr; // request timer, 500 ms
  platform::TMemo* Memo2 = nullptr;   // lower pane: decoded lines, never cleared
  platform::TButton* Button5 = nullptr; // "Open"
  platform::TButton* Button6 = nullptr; // "Write Data"
  platform::TTimer* Timer2 = nullptr; // read timer, 100 ms

  // Methods, in declaration order.
  void decodedatawmr200();
  void Timer1Timer(TObject* Sender);
  void Button1Click(TObject* Sender);
  void FormCreate(TObject* Sender);
  void updatefenwarrowfilenow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Button3Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void openClick(TObject* Sender);
  void writeClick(TObject* Sender);
  void readdataClick(TObject* Sender);
  void FormShow(TObject* Sender);

protected:
  void DesignControls() override;
};

// --- Unit-level state ----------------------------------------------------------

extern TForm1* Form1;
extern Hid::THid* stationhid;       // the one device object; never freed
extern Hid::THidDevices hiddevices; // HID devices present at start-up
extern std::u16string datafolder;   // home folder + "/Documents/merrowick/"

// Record framing.
extern std::int32_t minrecordlength;
extern std::int32_t recordbytecount;
extern std::u16string recordtext;
extern std::u16string lastrecord;

// Clock words of the last Timer1 tick.
extern std::uint16_t nowyear;
extern std::uint16_t nowhour;
extern std::uint16_t nowmin;
extern std::uint16_t nowsec;

// I/O result of the last output file; nothing reads it.
extern std::int32_t ioresultcode;

// Reading slots of the live-data line.
struct TWindRec {
  double speed = 0.0;      // knots
  double fieldslot1 = 0.0;
  std::int16_t fieldslot3 = 0;
};
struct TFieldRec16 {
  double fieldslot16 = 0.0;
  std::int16_t fieldslot17 = 0;
};
extern TWindRec windrec;
extern double temperatures[2];      // degrees Celsius; [1] is the temperature
extern std::int16_t humidities[2];  // percent; [1] is the relative humidity
extern TFieldRec16 fieldrec16;
extern std::int32_t fieldslot15;
extern std::int32_t fieldslot18;
extern std::u16string labeltext;

extern double fieldslot6, fieldslot7, fieldslot8, fieldslot9, fieldslot10, fieldslot11, fieldslot14;
extern double fieldslot19, fieldslot20, fieldslot21, fieldslot22, fieldslot23, fieldslot24, fieldslot25;
extern double fieldslot71, fieldslot77, fieldslot78, fieldslot79;
extern double fieldslot110, fieldslot111, fieldslot112, fieldslot113, fieldslot119, fieldslot120;
extern double fieldslot126, fieldslot127, fieldslot128, fieldslot130, fieldslot131, fieldslot132;
extern double fieldslot135, fieldslot136, fieldslot137, fieldslot138, fieldslot141;
extern double fieldslot155, fieldslot156, fieldslot158, fieldslot161, fieldslot162, fieldslot163, fieldslot164;

extern std::int32_t fieldslot26, fieldslot27, fieldslot28;
extern std::int32_t fieldslot37, fieldslot38, fieldslot39, fieldslot40, fieldslot41, fieldslot42, fieldslot43;
extern std::int32_t fieldslot121, fieldslot122, fieldslot123, fieldslot124, fieldslot125;

// Derived values kept between runs of the live-data writer.
extern double dewpoint;
extern double temperaturemax;
extern double temperaturemin;
extern double humidexmax;
extern double humidexmin;

// --- Free functions ----------------------------------------------------------------

// Hexadecimal digits to an integer; spaces skipped, nothing validated.
std::int32_t HexStrToInt(const std::u16string& S);

// Dew point in degrees Celsius (Magnus formula); 50.0 outside -60 < T < 65
// and 0 < RH < 110.
double newdew_point(double T, double RH);

} // namespace Unitvessmorinmac
