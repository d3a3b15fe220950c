// The live-data line fenwarrow.txt: 176 items in a fixed order, each followed
// by one space, written whole as the file's one line.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "station/Unitvessmorinmac.h"
#include "station/WeatherDerivations.h"

namespace Unitvessmorinmac {

namespace {

// Appends items to the line, each in its text form and followed by a space.
class TLine {
public:
  // Fixed-point text, width W and D decimals, of each value in turn.
  void Fixed(std::initializer_list<double> Values, int W, int D) {
    for (double Value : Values) Item(platform::FixedPointText(Value, W, D));
  }
  // Integer text of each value in turn.
  void Int(std::initializer_list<std::int64_t> Values) {
    for (std::int64_t Value : Values) Item(platform::IntToAnsi(Value));
  }
  // Integer text with a "0" in front below 10.
  void TwoDigit(std::uint16_t Value) { Item((Value < 10 ? "0" : "") + platform::IntToAnsi(Value)); }
  // The literal Text, Count times.
  void Literal(std::string_view Text, int Count = 1) {
    for (int I = 0; I < Count; ++I) Item(Text);
  }
  void Item(std::string_view Text) {
    FText += Text;
    FText += ' ';
  }
  const std::string& Text() const { return FText; }

private:
  std::string FText;
};

std::string SpacesToUnderscores(std::string Text) {
  std::replace(Text.begin(), Text.end(), ' ', '_');
  return Text;
}

} // namespace

void TForm1::updatefenwarrowfilenow(TObject*) {
  const double T = temperatures[1];
  const double WindChill = windchill(T, windrec.speed);

  TLine L;
  L.Literal("12345");                                                           // 0
  L.Fixed({windrec.fieldslot1, windrec.speed}, 2, 1);                           // 1, 2
  L.Int({windrec.fieldslot3});                                                  // 3
  L.Fixed({T}, 2, 1);                                                           // 4
  L.Int({humidities[1]});                                                       // 5
  L.Fixed({fieldslot6, fieldslot7, fieldslot8, fieldslot9}, 2, 1);              // 6 to 9
  L.Fixed({fieldslot10, fieldslot11}, 2, 3);                                    // 10, 11
  L.Fixed({temperatures[0]}, 2, 1);                                             // 12
  L.Int({humidities[0]});                                                       // 13
  L.Fixed({fieldslot14}, 2, 1);                                                 // 14
  fieldslot15 = 0;
  L.Int({fieldslot15});                                                         // 15
  fieldrec16.fieldslot16 = 0.0;
  L.Fixed({fieldrec16.fieldslot16}, 2, 1);                                      // 16
  fieldrec16.fieldslot17 = 0;
  L.Int({fieldrec16.fieldslot17});                                              // 17
  fieldslot18 = 1;
  L.Int({fieldslot18});                                                         // 18
  L.Fixed({fieldslot19, fieldslot20, fieldslot21, fieldslot22, fieldslot23, fieldslot24, fieldslot25}, 2, 1); // 19 to 25
  L.Int({fieldslot26, fieldslot27, fieldslot28});                               // 26 to 28
  L.TwoDigit(nowhour);                                                          // 29
  L.TwoDigit(nowmin);                                                           // 30
  L.TwoDigit(nowsec);                                                           // 31
  // 32: the label and the locale's time text of the first clock reading, each
  // with its spaces turned into "_" so that the item stays one word.
  const std::string TimeText = platform::LongTimeText(platform::Now());
  L.Item(SpacesToUnderscores(platform::ToAnsi(labeltext)) + "-" + SpacesToUnderscores(TimeText));
  L.Int({0});                                                                   // 33
  // The date snapshot is the second clock reading, taken while item 34 is
  // built; a run across midnight can thus pair an old time with a new date.
  const platform::TDateTime Date = platform::Now();
  L.Int({0});                                                                   // 34
  L.Int({Date.Day, Date.Month});                                                // 35, 36
  L.Int({fieldslot37, fieldslot38, fieldslot39, fieldslot40, fieldslot41, fieldslot42, fieldslot43}); // 37 to 43
  L.Fixed({WindChill}, 2, 1);                                                   // 44

  dewpoint = newdew_point(T, humidities[1]);
  UpdateRunningExtremes(humidex(T, dewpoint), T);

  L.Fixed({T, temperaturemax, temperaturemin}, 2, 1);                           // 45 to 47
  L.Int({fieldslot15});                                                         // 48
  L.Literal("---");                                                             // 49
  L.Fixed({0.0}, 2, 1);                                                         // 50
  L.Literal("0", 20);                                                           // 51 to 70
  L.Fixed({fieldslot71, dewpoint, DewPointSpread(T, dewpoint)}, 2, 1);          // 71 to 73
  L.Item(platform::IntToAnsi(Date.Day) + "/" + platform::IntToAnsi(Date.Month) + "/" +
         platform::IntToAnsi(Date.Year));                                       // 74
  L.Fixed({humidexmax, humidexmin, fieldslot77, fieldslot78, fieldslot79}, 2, 1); // 75 to 79
  L.Literal("0", 30);                                                           // 80 to 109
  L.Fixed({fieldslot110, fieldslot111, fieldslot112, fieldslot113}, 2, 1);      // 110 to 113
  L.Literal("0");                                                               // 114
  L.Literal("--");                                                              // 115
  L.Int({windrec.fieldslot3});                                                  // 116
  L.Literal("0", 2);                                                            // 117, 118
  L.Fixed({fieldslot119, fieldslot120}, 1, 1);                                  // 119, 120
  L.Int({fieldslot121, fieldslot122, fieldslot123, fieldslot124, fieldslot125}); // 121 to 125
  L.Fixed({fieldslot126, fieldslot127, fieldslot128}, 1, 1);                    // 126 to 128
  L.Fixed({0.0, fieldslot130, fieldslot131}, 2, 1);                             // 129 to 131
  L.Fixed({fieldslot132}, 1, 0);                                                // 132
  L.Literal("00:00:00", 2);                                                     // 133, 134
  L.Fixed({fieldslot135, fieldslot136, fieldslot137, fieldslot138}, 1, 1);      // 135 to 138
  L.Literal("0");                                                               // 139
  L.Int({nowyear});                                                             // 140
  L.Fixed({fieldslot141}, 2, 1);                                                // 141
  L.Literal("1", 3);                                                            // 142 to 144
  L.Literal("0", 10);                                                           // 145 to 154
  L.Fixed({fieldslot155, fieldslot156, 0.0, fieldslot158}, 2, 1);               // 155 to 158
  L.Fixed({0.0, 0.0}, 1, 5);                                                    // 159, 160
  L.Fixed({fieldslot161}, 2, 1);                                                // 161
  L.Fixed({fieldslot162, fieldslot163}, 2, 0);                                  // 162, 163
  L.Fixed({fieldslot164}, 2, 1);                                                // 164
  L.Literal("--");                                                              // 165
  L.Literal("0", 7);                                                            // 166 to 172
  L.Literal("---", 2);                                                          // 173, 174
  L.Literal("!!Cwmr300!!");                                                     // 175

  // Created or truncated, written and closed without raising; the outcome is
  // only recorded.
  ioresultcode = platform::WriteOneLineFile(datafolder + u"fenwarrow.txt", L.Text());
}

} // namespace Unitvessmorinmac
