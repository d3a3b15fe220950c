// The window's design, creation and close.
#include "station/Unitvessmorinmac.h"

namespace Unitvessmorinmac {

TForm1::TForm1(platform::TComponent* AOwner) : platform::TForm(AOwner) {}

void TForm1::DesignControls() {}
void TForm1::FormCreate(TObject*) {}
void TForm1::FormClose(TObject*, TCloseAction&) {}
void TForm1::Button1Click(TObject*) {}
void TForm1::Button3Click(TObject*) {}
void TForm1::Button4Click(TObject*) {}

} // namespace Unitvessmorinmac
