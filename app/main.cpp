// The program: initialise the application, register the main window, run.
#include "station/Unitvessmorinmac.h"

int main() { return 0; }
